#include <gtest/gtest.h>

#include <memory>

#include "tallis/search/SearchEngine.h"

using namespace tallis;

namespace {

std::u16string gramText(const std::u16string& s, bool wrap) {
  std::vector<Gram> grams;
  makeGrams(s.data(), s.size(), wrap, 1000, grams);
  std::u16string out;
  for (const Gram& g : grams) {
    if (!out.empty()) out += u' ';
    out += g[0];
    out += g[1];
  }
  return out;
}

// A key store over a few records of its own.
class KeyStore : public ::testing::Test, public KeyStoreOwner {
 protected:
  void add(const std::u16string& name, int32_t weight = 0) {
    records.push_back(std::make_unique<ContactIndexRecord>(static_cast<int32_t>(records.size()) + 1, name, weight, 0,
                                                           true, true));
    records.back()->slot = static_cast<int32_t>(records.size()) - 1;
    setSlot(records.back()->slot, &records.back()->record());
    records.back()->buildCharIndexes();
    ASSERT_EQ(store.addContactKeys(*records.back(), 0), 1);
  }
  // (person id, kind, score) of every candidate handed out.
  std::vector<std::tuple<int, int, int>> query(const std::u16string& keyword, int maxCount = 100) {
    std::vector<std::tuple<int, int, int>> out;
    store.query(keyword, maxCount, 50, false, false);
    std::vector<ISearchResult*> results;
    store.fetchResults(results, 1000);
    for (ISearchResult* r : results) {
      auto* s = static_cast<SearchResult*>(r);
      out.emplace_back(s->personId(), s->getKeyKind(), s->score());
      delete r;
    }
    return out;
  }

  SearchEngine store{0, this};
  std::vector<std::unique_ptr<ContactIndexRecord>> records;
};

}  // namespace

TEST(KeyStoreGrams, MakesGrams) {
  EXPECT_EQ(gramText(u"zhang san", true), u"$z zh ha an ng zs gs sa an sz");
  EXPECT_EQ(gramText(u"zs", false), u"$z zs");
  EXPECT_EQ(gramText(u"zs", true), u"$z zs sz");
  EXPECT_EQ(gramText(u"a", true), u"$a");
  std::vector<Gram> grams;
  EXPECT_FALSE(makeGrams(u"abcdef", 6, false, 3, grams));
  EXPECT_EQ(grams.size(), 3u);
}

TEST_F(KeyStore, ScoresCandidatesByGramsAndLength) {
  add(u"zhang san");
  auto found = query(u"zs");
  // The initials key first: 2*2 / (4 + 0.4 - 4) = 10; then the full key: 4 / 1.8.
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0], std::make_tuple(1, 2, 10000));
  EXPECT_EQ(found[1], std::make_tuple(1, 0, 2222));
  EXPECT_EQ(store.gramCount(), 2);
}

TEST_F(KeyStore, WeightBonusForShortKeywords) {
  add(u"zhang san", 0);
  add(u"zhang si", 5);
  auto found = query(u"z");
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(std::get<0>(found[0]), 2);  // 15 - 5 points ahead
  EXPECT_GE(std::get<2>(found[0]), 10000);
}

TEST_F(KeyStore, OneCharacterFindsEveryPosition) {
  add(u"ab cd");
  add(u"xyz");
  auto found = query(u"d");
  ASSERT_FALSE(found.empty());
  for (auto& f : found) EXPECT_EQ(std::get<0>(f), 1);
}

TEST_F(KeyStore, LongKeywordsUseNineGramsAndShortKeysAreNotHandedOut) {
  add(u"abcdefghijkl");
  auto found = query(u"abcdefghijkl");
  EXPECT_EQ(store.gramCount(), 9);
  ASSERT_FALSE(found.empty());
  // The initials key "a" shares a gram but is shorter than the keyword.
  for (auto& f : found) EXPECT_EQ(std::get<1>(f), 0);
}

TEST_F(KeyStore, NoGramFoundMeansNoCandidates) {
  add(u"zhang san");
  EXPECT_EQ(store.query(u"qq", 100, 50, false, false), 0);
  EXPECT_EQ(store.query(u"", 100, 50, false, false), 0);
}
