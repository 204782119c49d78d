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

// A phone id given a second number keeps both; deleting it takes out both, also after
// the index was rebuilt around them.
TEST(PhoneSearch, DeletesEveryNumberOfAPhoneId) {
    for (bool rebuilt : {false, true}) {
        PhoneSearch index;
        index.addNumber(2, 7, u"10086");
        index.addNumber(3, 8, u"10010");
        index.addNumber(2, 7, u"13800138000");
        if (rebuilt) {
            for (long i = 0; i < 3000; ++i) index.addNumber(100 + i, 9, phoneU16(std::to_string(15000000000L + i)));
            for (long i = 0; i < 3000; ++i) index.deleteNumber(100 + i);
            ASSERT_LT(index.entryCount(), 3003u);  // rebuilt: the deleted entries are gone
        }
        EXPECT_EQ(query(index, "10086"), std::vector<long>{7}) << rebuilt;
        EXPECT_EQ(query(index, "13800138000"), std::vector<long>{7}) << rebuilt;
        index.deleteNumber(2);
        EXPECT_TRUE(query(index, "10086").empty()) << rebuilt;
        EXPECT_TRUE(query(index, "13800138000").empty()) << rebuilt;
        EXPECT_EQ(query(index, "10010"), std::vector<long>{8}) << rebuilt;
        EXPECT_EQ(1u, index.liveEntryCount()) << rebuilt;
    }
}

// Positions are not limited to 16 bits and deleted entries are reclaimed.
TEST(PhoneSearch, GrowsPastSixteenBitPositions) {
    PhoneSearch index;
    for (long i = 0; i < 40000; ++i) index.addNumber(i + 2, i, phoneU16(std::to_string(13000000000L + i)));
    // Every number, those whose digits start a new block of the kept digits among them.
    for (long i = 0; i < 40000; ++i) ASSERT_EQ(query(index, std::to_string(13000000000L + i)), std::vector<long>{i});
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

// Every ending of every number, at each length, against a plain scan of the numbers by
// the same rules: 1 when some number (deleted or not) ends in the query's digits; the
// live numbers of exactly those digits below seven, of that ending from seven on, in
// adding order. Short and long numbers, shared endings, country codes, a number on two
// contacts and numbers deleted after loading.
TEST(PhoneSearch, AnswersAsAScanOfTheNumbers) {
    struct Number {
        long phone, contact;
        std::string text;
    };
    const std::vector<Number> numbers = {
        {2, 10, "10086"},
        {3, 11, "+86 138 0013 8000"},
        {4, 12, "138-0013-8000"},
        {5, 13, "0086 138 0013 8000"},
        {6, 14, "8000"},
        {7, 15, "38000"},
        {8, 16, "+1 (415) 555-0100"},
        {9, 17, "555-0100"},
        {10, 18, "5"},
        {11, 19, "911"},
        {12, 20, "+44 20 7946 0958"},
        {13, 21, "020 7946 0958"},
        {14, 22, "10086"},
        {15, 10, "95588"},
        {16, 23, "0013 8000"},
        {17, 24, "1-800-FLOWERS"},
        {18, 25, "123456789012345678901234567890123456789012345"},
        {19, 26, "0"},
        {20, 27, "00"},
    };
    const std::vector<long> deleted = {4, 14, 10};
    auto digitsOf = [](const std::string& text) {
        std::string out;
        for (char c : text)
            if (int d = phoneKeypadDigit(static_cast<char16_t>(c)); d >= 0) out += static_cast<char>('0' + d);
        return out;
    };
    PhoneSearch index;
    for (const auto& n : numbers) ASSERT_EQ(1, index.addNumber(n.phone, n.contact, phoneU16(n.text)));
    for (long phone : deleted) index.deleteNumber(phone);

    auto endsWith = [](const std::string& s, const std::string& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    std::vector<std::string> queries = {"7", "99", "0000", "10087", "4155550100", "2079460958"};
    for (const auto& n : numbers) {
        const std::string d = digitsOf(n.text);
        for (size_t k = 1; k <= d.size(); ++k) {
            queries.push_back(d.substr(d.size() - k));
            queries.push_back("9" + d.substr(d.size() - k));  // one digit more than some number has
        }
        queries.push_back(n.text);
    }
    for (const auto& q : queries) {
        for (int length : {4, 7, 9, 40}) {
            std::string path = digitsOf(q);
            path = path.substr(path.size() - std::min<size_t>(path.size(), static_cast<size_t>(length)));
            int reached = 0;
            std::vector<long> want;
            for (const auto& n : numbers) {
                const std::string d = digitsOf(n.text);
                if (!endsWith(d, path)) continue;
                reached = 1;
                const bool live = std::find(deleted.begin(), deleted.end(), n.phone) == deleted.end();
                if (live && (path.size() >= 7 || d.size() == path.size())) want.push_back(n.contact);
            }
            std::vector<long> got;
            EXPECT_EQ(reached, index.queryNumber(phoneU16(q), length, got)) << q << " " << length;
            EXPECT_EQ(want, got) << q << " " << length;
            std::vector<int16_t> reversed;
            for (auto it = path.rbegin(); it != path.rend(); ++it) reversed.push_back(static_cast<int16_t>(*it - '0'));
            EXPECT_EQ(reached == 1, index.findNode(reversed.data(), static_cast<int>(reversed.size())) >= 0)
                << q << " " << length;
        }
    }
}
