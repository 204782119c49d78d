#include <gtest/gtest.h>

#include "tallis/search/ContactEngine.h"

using namespace tallis;

namespace {

constexpr int32_t B = IndexTable::kBase;

struct Hit {
    int32_t score = 0;
    bool rotated = false;
    std::vector<int16_t> hits;
    int kind = -1;
};

// The best result of a keyword against a book of one contact.
Hit best(const std::u16string& name, const std::u16string& keyword) {
    ContactEngine engine;
    engine.addContact(1, name, 0, 0, true, true);
    std::vector<ISearchResult*> results;
    engine.queryContact(keyword, results, true, false);
    Hit hit;
    if (!results.empty()) {
        auto* r = static_cast<SearchResult*>(results[0]);
        hit = {r->score(), r->isRotated(), r->getHits(), r->getKeyKind()};
    }
    for (ISearchResult* r : results) delete r;
    return hit;
}

}  // namespace

TEST(MatchScoring, ScoreTableForZhangSan) {
    const std::u16string name = u"\u5F20\u4E09";  // tokens zhang, san
    struct {
        std::u16string keyword;
        int32_t score;
        bool rotated;
        std::vector<int16_t> hits;
    } rows[] = {
        {u"zhangsan", 2 * B, false, {0, 1, 1, 1}},
        {u"zhang", B + 400 + 10 - 2, false, {0, 1}},
        {u"zhangs", B + 300 + 10 - 2, false, {0, 1, 1, 1}},
        {u"zha", B + 200 - 2, false, {0, 1}},
        {u"san", B + 200 + 10 - 2, false, {1, 1}},
        {u"zs", B + 500, false, {0, 1, 1, 1}},
        {u"zsan", B + 400 + 13 - 2 - 50, false, {0, 1, 1, 1}},
        {u"sanzhang", 1300, true, {1, 1, 0, 1}},
        {u"s", B + 200, false, {1, 1}},
        {u"z", B + 400, false, {0, 1}},
        // Keypad digits score the same way: 94264 726.
        {u"94264726", 2 * B, false, {0, 1, 1, 1}},
        {u"97", B + 500, false, {0, 1, 1, 1}},
    };
    for (const auto& r : rows) {
        Hit h = best(name, r.keyword);
        EXPECT_EQ(h.score, r.score) << std::string(r.keyword.begin(), r.keyword.end());
        EXPECT_EQ(h.rotated, r.rotated) << std::string(r.keyword.begin(), r.keyword.end());
        EXPECT_EQ(h.hits, r.hits) << std::string(r.keyword.begin(), r.keyword.end());
    }
    // szh starts at the second word and runs on to the first, mixing initials and syllables.
    Hit szh = best(name, u"szh");
    EXPECT_TRUE(szh.rotated);
    EXPECT_GE(szh.score, 1100);
    EXPECT_LT(szh.score, 1300);
    EXPECT_EQ(0, best(name, u"sx").score);
}

TEST(MatchScoring, LatinNamesAndPolyphones) {
    // A later word's prefix: covering walk from token 1.
    EXPECT_EQ(best(u"Li Lei", u"lei").score, B + 200 + 15 - 2);
    // Mixed initials and a partial syllable: l + le.
    EXPECT_GT(best(u"Li Lei", u"lle").score, B);
    // 曾 is found by both readings; kinds 4 to 7 carry the second.
    EXPECT_EQ(best(u"\u66FE", u"ceng").score, 2 * B);
    Hit zeng = best(u"\u66FE", u"zeng");
    EXPECT_EQ(zeng.score, 2 * B);
    EXPECT_EQ(4, zeng.kind);
    // With two polyphonic characters each may be read on its own.
    EXPECT_EQ(best(u"\u66FE\u5355", u"zengshan").score, 2 * B);
    EXPECT_EQ(best(u"\u66FE\u5355", u"cengdan").score, 2 * B);
    EXPECT_EQ(best(u"\u66FE\u5355", u"zengdan").score, 2 * B);
}

TEST(MatchScoring, RenameFromChineseRescoresAsLatin) {
    ContactEngine engine;
    engine.addContact(1, u"\u5F20\u4E09", 0, 0, true, true);
    engine.updateContact(1, u"Zhang San", 0, 0, true, true);
    std::vector<ISearchResult*> results;
    engine.queryContact(u"zha", results, true, false);
    ASSERT_EQ(1u, results.size());
    // A partial first word of a Latin name: B + 300 + 3 - 2, not the Chinese B + 200.
    EXPECT_EQ(static_cast<SearchResult*>(results[0])->score(), B + 300 + 3 - 2);
    EXPECT_EQ(results[0]->getHits(), (std::vector<int16_t>{0, 3}));
    for (ISearchResult* r : results) delete r;
}

TEST(MatchScoring, NamesWithoutRenderingsNeverMatch) {
    EXPECT_EQ(0, best(u"\u4E64\u4E65", u"a").score);
    EXPECT_EQ(0, best(u"--", u"a").score);
}

// Each syllable typed as a prefix: where the longest prefix of an earlier
// syllable leaves the rest unmatched, a shorter one is tried, and digits score
// as letters do.
TEST(MatchScoring, SyllablePrefixesBackOff) {
    const std::u16string baiHongJun = u"\u767D\u7EA2\u519B";  // bai hong jun
    // ba + hong: ba runs partly (3, more than one unit of a Chinese name), hong
    // whole (10), three tokens, keyword ends before the last.
    Hit letters = best(baiHongJun, u"bahong");
    EXPECT_EQ(letters.score, B + 200 + 13 - 3 - 150);
    Hit digits = best(baiHongJun, u"224664");  // 224 would read as bai
    EXPECT_EQ(digits.score, letters.score);
    EXPECT_EQ(digits.hits, letters.hits);
    EXPECT_EQ(digits.hits, (std::vector<int16_t>{0, 1, 1, 1}));

    const std::u16string linMin = u"\u6797\u654F";                          // lin min
    EXPECT_EQ(best(linMin, u"54646").score, best(linMin, u"limin").score);  // li + min
    EXPECT_EQ(best(linMin, u"limin").score, B + 400 + 13 - 2 - 300);

    // A Latin name with a particle: da + van, where d-a-v also begins David.
    const std::u16string david = u"David van Berg";
    Hit davan = best(david, u"davan");
    EXPECT_EQ(davan.score, B + 200 + 3 + 15 - 3 - 0);
    EXPECT_EQ(davan.hits, (std::vector<int16_t>{0, 2, 6, 3}));
    EXPECT_EQ(best(david, u"32826").score, davan.score);
    EXPECT_EQ(best(david, u"davanb").score, best(david, u"328262").score);

    // Still no match where no alignment exists.
    EXPECT_EQ(0, best(baiHongJun, u"224667").score);
    EXPECT_GT(best(baiHongJun, u"224665").score, B);  // ba + hon + j
    EXPECT_EQ(0, best(david, u"davx").score);
}

// A contact that another of its keys already matches keeps that result.
TEST(MatchScoring, PrefixMatchesDoNotReplaceOtherKeys) {
    ContactEngine engine;
    engine.addContact(1, u"\u5F20\u4E09", 0, 0, true, true);
    std::vector<ISearchResult*> results;
    engine.queryContact(u"zsan", results, true, false);
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(static_cast<SearchResult*>(results[0])->score(), B + 400 + 13 - 2 - 50);
    for (ISearchResult* r : results) delete r;
}
