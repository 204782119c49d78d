#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tallis/search/PhoneSearch.h"

using namespace tallis;

namespace {

std::u16string phoneU16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::vector<long> query(const PhoneSearch& index, const std::string& number, int length = 7) {
    std::vector<long> ids;
    index.queryNumber(phoneU16(number), length, ids);
    return ids;
}

}  // namespace

TEST(PhoneSearch, FindsNumbersByTheirEnding) {
    PhoneSearch index;
    EXPECT_EQ(1, index.addNumber(2, 100, u"+86 138-0013-8000"));
    EXPECT_EQ(1, index.addNumber(3, 200, u"10086"));
    EXPECT_EQ(1, index.addNumber(4, 300, u"1-800-FLOWERS"));
    EXPECT_EQ(1, index.addNumber(5, 400, u"138 0013 8000"));
    struct {
        std::string query;
        int length;
        std::vector<long> ids;
    } rows[] = {
        {"13800138000", 7, {100, 400}},  // last seven digits: endings
        {"0138000", 7, {100, 400}},
        {"13800138000", 9, {100, 400}},
        {"8613800138000", 13, {100}},
        {"10086", 7, {200}},  // fewer than seven: the whole number
        {"1-0086", 7, {200}},
        {"0086", 7, {}},
        {"110086", 7, {}},
        {"3569377", 7, {300}},
        {"FLOWERS", 7, {300}},
        {"flowers", 7, {300}},
        {"10086", 0, {}},
        {"10086", -3, {}},
        {"+-()", 7, {}},
    };
    for (const auto& r : rows) EXPECT_EQ(query(index, r.query, r.length), r.ids) << r.query << " " << r.length;
    std::vector<long> ids;
    EXPECT_EQ(1, index.queryNumber(u"0086", 7, ids));  // the node exists
    EXPECT_EQ(0, index.queryNumber(u"99999", 7, ids));
    std::vector<long> longer;
    EXPECT_EQ(1, index.queryNumber(u"00138000", 8, longer));  // past seven digits, the earlier ones count
    EXPECT_EQ(longer, (std::vector<long>{100, 400}));
    EXPECT_EQ(0, index.queryNumber(u"90138000", 8, longer));
    EXPECT_EQ(0, index.queryNumber(u"", 7, ids));
    EXPECT_TRUE(ids.empty());
}

TEST(PhoneSearch, RejectsNumbersWithoutDigitsOrTooLong) {
    PhoneSearch index;
    EXPECT_EQ(0, index.addNumber(2, 1, u"+-() #*"));
    EXPECT_EQ(1, index.addNumber(3, 2, phoneU16(std::string(54, '5'))));
    EXPECT_EQ(0, index.addNumber(4, 3, phoneU16(std::string(55, '5'))));
    EXPECT_EQ(query(index, std::string(54, '5'), 54), std::vector<long>{2});
    // Queries are matched on their last 40 digits.
    EXPECT_EQ(query(index, "1" + std::string(40, '5'), 100), std::vector<long>{2});
}

TEST(PhoneSearch, DeleteAndReAdd) {
    PhoneSearch index;
    index.addNumber(2, 7, u"13800138000");
    index.addNumber(3, 7, u"+8613800138000");
    EXPECT_EQ(query(index, "13800138000"), (std::vector<long>{7, 7}));  // once per matching number
    EXPECT_EQ(1, index.deleteNumber(2));
    EXPECT_EQ(query(index, "13800138000"), std::vector<long>{7});
    index.deleteNumber(3);
    EXPECT_TRUE(query(index, "13800138000").empty());
    std::vector<long> ids;
    EXPECT_EQ(1, index.queryNumber(u"8613800138000", 13, ids));  // the deleted number's path stays
    EXPECT_TRUE(ids.empty());
    index.addNumber(4, 7, u"13800138000");
    EXPECT_EQ(query(index, "13800138000"), std::vector<long>{7});
    EXPECT_EQ(1, index.deleteNumber(99));
}

// Positions are not limited to 16 bits and deleted entries are reclaimed.
TEST(PhoneSearch, GrowsPastSixteenBitPositions) {
    PhoneSearch index;
    for (long i = 0; i < 40000; ++i) index.addNumber(i + 2, i, phoneU16(std::to_string(13000000000L + i)));
    EXPECT_EQ(query(index, "13000039999"), std::vector<long>{39999});
    EXPECT_EQ(query(index, "13000000000"), std::vector<long>{0});
    for (long round = 0; round < 2; ++round)
        for (long i = 0; i < 40000; ++i) {
            long phoneId = 2 + i + 40000 * round;
            index.deleteNumber(phoneId);
            index.addNumber(phoneId + 40000, i, phoneU16(std::to_string(13000000000L + i)));
        }
    EXPECT_LE(index.entryCount(), 2 * index.liveEntryCount() + 1024);
    EXPECT_EQ(query(index, "13000039999"), std::vector<long>{39999});
    EXPECT_EQ(query(index, "13000012345"), std::vector<long>{12345});
}

// Phone ids far apart and of both signs, deleted in a shuffled order: each deletion
// finds its own number (and only it), before and after the index is rebuilt.
TEST(PhoneSearch, DeletesEachPhoneIdInAnyOrder) {
    PhoneSearch index;
    constexpr long kCount = 3000;
    auto idOf = [](long i) { return (i % 2 ? -1 : 1) * (i * 4096 + 7); };
    auto numberOf = [](long i) { return std::to_string(13100000000L + i); };
    for (long i = 0; i < kCount; ++i) index.addNumber(idOf(i), i, phoneU16(numberOf(i)));
    std::vector<long> order(kCount);
    std::iota(order.begin(), order.end(), 0L);
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    for (size_t k = 0; k < order.size(); ++k) {
        index.deleteNumber(idOf(order[k]));
        EXPECT_TRUE(query(index, numberOf(order[k])).empty()) << order[k];
        if (k + 1 < order.size() && k % 7 == 0) {
            EXPECT_EQ(query(index, numberOf(order[k + 1])), std::vector<long>{order[k + 1]});
        }
    }
    EXPECT_EQ(0u, index.liveEntryCount());
}
