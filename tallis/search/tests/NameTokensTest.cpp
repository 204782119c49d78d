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
        t.keys.emplace_back(token.key());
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

// A record's tokens read their letters and digits from text the record holds: they stay
// right when the record moves (a list of records that grows moves them) and when its name
// is cut again.
TEST(NameTokens, TokensKeepTheirTextWhenTheRecordMoves) {
    auto renderings = [](const ContactIndexRecord& record) {
        std::vector<std::u16string> out;
        for (int mode = 0; mode < 2; ++mode)
            for (const auto& token : record.tokens()) out.emplace_back(token.rendering(mode, 0));
        return out;
    };
    const std::vector<std::u16string> expected = {u"li", u"4", u"zhang", u"54", u"4", u"94264"};
    std::vector<ContactIndexRecord> records;
    records.emplace_back(1, u"Li 4 \u5F20", 0, 0, true, true);  // text short enough to sit in a string
    records.back().buildCharIndexes();
    for (int32_t id = 2; id < 40; ++id) records.emplace_back(id, u"x", 0, 0, true, true);
    EXPECT_EQ(expected, renderings(records[0]));
    ContactIndexRecord moved = std::move(records[0]);
    records.clear();
    EXPECT_EQ(expected, renderings(moved));
    moved.clearCharIndexes();
    moved.ensureCharIndexes();
    EXPECT_EQ(expected, renderings(moved));
}

// A load reserves the key store's room from each record's measure, taken before its tokens
// are cut: it must agree with the keys the tokens make. Names cover one, two and three
// polyphones (曾 单 解), a character without a reading, combining accents inside a word
// and alone, digits beside letters, separators only, and an empty name.
TEST(NameTokens, KeysMeasuredWithoutTokensAsTheTokensMakeThem) {
    const std::u16string names[] = {
        u"Li Lei 3",
        u"Zhang3",
        u"\u66FE",
        u"\u66FE\u5355",
        u"\u5355\u66FE\u89E3 Li",
        u"\u5F20\u4E64\u4E09",
        u"e\u0301lise Mu\u0308ller",
        u"ab \u0301\u0301 cd",
        u"ab\u00B7cd 12x",
        u"!! ,,",
        u"",
        std::u16string(300, u'a'),
    };
    for (const auto& name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        ContactIndexRecord record(1, name, 0, 0, true, true);
        const ContactIndexRecord::KeyMeasure measured = record.measureKeys();
        record.buildCharIndexes();
        const int polyphones = record.polyphoneCount();
        EXPECT_EQ(polyphones >= 2 ? 4 : polyphones == 1 ? 2 : 1, measured.variants);
        size_t keys = 0;
        ContactIndexRecord::KeyScratch scratch;
        record.forEachKey(SIZE_MAX, scratch, [&](std::u16string_view, int) { ++keys; });
        EXPECT_EQ(4u * static_cast<size_t>(measured.variants), keys);
        for (int variant = 0; variant < measured.variants; ++variant) {
            size_t words = 0, letters = 0;
            record.forEachRendering(0, variant, [&](size_t, std::u16string_view text) {
                words += text.empty() ? 0 : 1;
                letters += text.size();
            });
            EXPECT_EQ(words, measured.words[static_cast<size_t>(variant)]) << variant;
            EXPECT_EQ(letters, measured.letters[static_cast<size_t>(variant)]) << variant;
        }
    }
}
