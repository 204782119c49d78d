#include <gtest/gtest.h>

#include "tallis/search/ContactIndexRecord.h"

using namespace tallis;

namespace {

struct Tokens {
    std::vector<std::u16string> keys;
    std::vector<std::pair<int, int>> spans;
};

Tokens tokensOf(const std::u16string& name) {
    ContactIndexRecord record(1, name, 0, 0, true, true);
    record.buildCharIndexes();
    Tokens t;
    for (const auto& token : record.tokens()) {
        t.keys.push_back(token.key());
        t.spans.push_back({token.start(), token.length()});
    }
    return t;
}

KeyList keysOf(const std::u16string& name, unsigned kinds = 0) {
    ContactIndexRecord record(1, name, 0, 0, true, true);
    record.buildCharIndexes();
    KeyList keys;
    record.getKeys(keys, kinds);
    return keys;
}

}  // namespace

TEST(NameTokens, CutsNames) {
    struct {
        std::u16string name;
        std::vector<std::u16string> keys;
    } rows[] = {
        {u"Li Lei 3", {u"li", u"lei", u"3"}},
        {u"Zhang3", {u"zhang", u"3"}},
        {u"\u00C9LISE", {u"elise"}},  // accents folded: typed plain
        {u"ab-cd", {u"ab", u"cd"}},
        {u"ab\u00B7cd", {u"abcd"}},  // not a separator: dropped without a split
        {u"\u5F20\u4E09", {u"zhang", u"san"}},
        {u"\u5F20\u4E64\u4E09", {u"zhang", u"san"}},  // no reading: no token
        {u"!! ,,", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(tokensOf(r.name).keys, r.keys);
    EXPECT_EQ(tokensOf(u"Zhang3").spans, (std::vector<std::pair<int, int>>{{0, 5}, {5, 1}}));
    EXPECT_EQ(tokensOf(u"\u5F20\u4E64\u4E09").spans, (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}}));
}

TEST(NameTokens, BulkKeys) {
    EXPECT_EQ(keysOf(u"Zhang3"), (KeyList{{u"94264 3", 1}, {u"93", 3}, {u"zhang 3", 0}, {u"z3", 2}}));
    EXPECT_EQ(keysOf(u"\u00C9LISE", 1), (KeyList{{u"35473", 1}, {u"3", 3}}));
    EXPECT_EQ(keysOf(u"\u00C9LISE", 2), (KeyList{{u"elise", 0}, {u"e", 2}}));
    EXPECT_EQ(keysOf(u"--  "), (KeyList{{u"", 1}, {u"", 3}, {u"", 0}, {u"", 2}}));
    EXPECT_EQ(
        keysOf(u"\u66FE"),
        (KeyList{{u"2364", 1}, {u"2", 3}, {u"ceng", 0}, {u"c", 2}, {u"9364", 5}, {u"9", 7}, {u"zeng", 4}, {u"z", 6}}));
    // A letters key of 63 units is kept, one of 64 is not.
    EXPECT_EQ(2u, keysOf(std::u16string(63, u'a'), 2).size());
    EXPECT_TRUE(keysOf(std::u16string(64, u'a')).empty());
}
