#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "tallis/search/DenseIdTable.h"

using tallis::DenseIdTable;

// Runs of ids from zero up, ids far off and negative ones, erased and added again, ids
// held apart that the array later reaches: every step against a plain map.
TEST(DenseIdTable, AgreesWithAMap) {
    DenseIdTable<int32_t> table(-1);
    std::map<int32_t, int32_t> model;
    auto check = [&] {
        ASSERT_EQ(model.size(), table.size());
        std::map<int32_t, int32_t> seen;
        table.forEach([&](int32_t id, int32_t value) { EXPECT_TRUE(seen.emplace(id, value).second) << id; });
        ASSERT_EQ(model, seen);
        for (const auto& [id, value] : model) ASSERT_NE(nullptr, table.find(id)) << id;
    };
    auto add = [&](int32_t id, int32_t value) {
        auto [at, added] = table.tryEmplace(id, value);
        auto [it, modelAdded] = model.emplace(id, value);
        ASSERT_EQ(modelAdded, added) << id;
        ASSERT_EQ(it->second, *at) << id;
    };
    // Far ids first, held apart until a run of near ids reaches them.
    for (int32_t id : {INT32_MIN, -1, 6000, 9000, INT32_MAX, 100000}) add(id, id / 2 + 1);
    check();
    for (int32_t id = 0; id < 20000; ++id) add(id, id * 3);
    check();
    add(6000, 1);  // held: kept, not replaced
    std::mt19937 rng(11);
    for (int round = 0; round < 4000; ++round) {
        const int32_t id = static_cast<int32_t>(rng() % 60000) - 100;
        if (rng() % 3 == 0) {
            EXPECT_EQ(model.erase(id) == 1, table.erase(id)) << id;
            EXPECT_EQ(nullptr, table.find(id));
        } else {
            add(id, round);
        }
    }
    check();
    EXPECT_EQ(nullptr, table.find(-2));
    EXPECT_FALSE(table.erase(-2));
    table.clear();
    EXPECT_EQ(0u, table.size());
    EXPECT_EQ(nullptr, table.find(5));
    EXPECT_EQ(nullptr, table.find(INT32_MIN));
}
