/*
 * Tests the id-to-value table first by hand on single entries, then against a std::map given the
 * same additions and removals. In the second test, ids from three patterns are added, erased in
 * shuffled order and partly added back, while a shared check compares table and map. No value
 * stored in either test equals the one its table was constructed with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "tallis/search/IdTable.h"

using tallis::IdTable;

TEST(IdTable, EmptyOneAndClear) {
    IdTable<int32_t> table(-1);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(nullptr, table.find(0));
    EXPECT_FALSE(table.erase(0));
    // A table that has never held an id reports no storage, and find and erase must already work
    // in that state.
    EXPECT_EQ(0u, table.bytes());

    // The smallest int32_t is an ordinary id here, so no key may be reserved to mark a free slot.
    auto [value, added] = table.tryEmplace(INT32_MIN, 7);
    EXPECT_TRUE(added);
    EXPECT_EQ(7, *value);
    auto [again, addedAgain] = table.tryEmplace(INT32_MIN, 9);  // kept, not replaced
    EXPECT_FALSE(addedAgain);
    EXPECT_EQ(7, *again);
    *again = 8;
    // find sees the 8 written through the pointer, so tryEmplace hands out the stored value
    // itself, not a copy.
    EXPECT_EQ(8, *table.find(INT32_MIN));
    EXPECT_EQ(1u, table.size());
    EXPECT_EQ(nullptr, table.find(0));

    EXPECT_TRUE(table.erase(INT32_MIN));
    EXPECT_FALSE(table.erase(INT32_MIN));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(nullptr, table.find(INT32_MIN));

    table.tryEmplace(5, 50);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(0u, table.bytes());
    EXPECT_EQ(nullptr, table.find(5));
    table.tryEmplace(5, 51);  // usable again after clearing
    EXPECT_EQ(51, *table.find(5));
}

// Growth and erasure in any order, checked against a map after every step. The ids
// share their low bits (multiples of 2^16) or are far apart and negative, so that
// runs of slots form and erasing must move their later slots back.
TEST(IdTable, AgreesWithAMapThroughGrowthAndErasure) {
    struct Value {
        int32_t contact;
        uint32_t group;
        bool operator==(const Value&) const = default;
    };
    for (int pattern = 0; pattern < 3; ++pattern) {
        auto idOf = [pattern](int32_t i) -> int32_t {
            if (pattern == 0) return i;
            if (pattern == 1) return i * 65536;
            // Odd i give negative ids: 1 becomes -4106, 2 becomes 8205. Up to i = 2999 no pattern
            // overflows or repeats an id.
            return (i % 2 ? -1 : 1) * (i * 4099 + 7);
        };
        IdTable<Value> table(Value{0, UINT32_MAX});
        std::map<int32_t, Value> model;
        auto agrees = [&] {
            if (table.size() != model.size()) return false;
            for (const auto& [id, value] : model)
                if (const Value* found = table.find(id); !found || !(*found == value)) return false;
            // The count catches an id visited twice, which the lookup in the model alone would let
            // through.
            size_t walked = 0;
            bool same = true;
            table.forEach([&](int32_t id, const Value& value) {
                ++walked;
                auto it = model.find(id);
                same = same && it != model.end() && it->second == value;
            });
            return same && walked == model.size();
        };
        constexpr int32_t kCount = 3000;
        for (int32_t i = 0; i < kCount; ++i) {
            table.tryEmplace(idOf(i), Value{i, static_cast<uint32_t>(i % 5)});
            model[idOf(i)] = Value{i, static_cast<uint32_t>(i % 5)};
            if (i % 500 == 0) {
                ASSERT_TRUE(agrees()) << pattern << " " << i;
            }
        }
        ASSERT_TRUE(agrees()) << pattern;
        const size_t slots = table.bytes() / (sizeof(int32_t) + sizeof(Value));
        // In whole numbers: 12000 <= slots * 3, so 3000 entries need at least 4000 slots.
        EXPECT_LE(static_cast<size_t>(kCount) * 4, slots * 3);  // at most three quarters full
        std::vector<int32_t> order(kCount);
        for (int32_t i = 0; i < kCount; ++i) order[static_cast<size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(pattern)));
        for (size_t k = 0; k < order.size(); ++k) {
            const int32_t id = idOf(order[k]);
            ASSERT_TRUE(table.erase(id));
            model.erase(id);
            ASSERT_EQ(nullptr, table.find(id));
            if (k % 97 == 0) {
                ASSERT_TRUE(agrees()) << pattern << " " << k;
            }
            // Each id comes up once in the order, so the 1000 added back stay to the end. Their
            // new values differ from the old, so a stale entry would show.
            if (k % 3 == 0) {  // some come back
                table.tryEmplace(id, Value{-order[k], 1});
                model[id] = Value{-order[k], 1};
            }
        }
        ASSERT_TRUE(agrees()) << pattern;
    }
}
