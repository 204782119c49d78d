#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <tuple>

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
        records.push_back(std::make_unique<ContactIndexRecord>(static_cast<int32_t>(records.size()) + 1, name, weight,
                                                               0, true, true));
        records.back()->slot = static_cast<int32_t>(records.size()) - 1;
        setSlot(records.back()->slot, &records.back()->record());
        records.back()->buildCharIndexes();
        ASSERT_EQ(1, store.addContactKeys(*records.back(), 0));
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
    EXPECT_EQ(u"$z zh ha an ng zs gs sa an sz", gramText(u"zhang san", true));
    EXPECT_EQ(u"$z zs", gramText(u"zs", false));
    EXPECT_EQ(u"$z zs sz", gramText(u"zs", true));
    EXPECT_EQ(u"$a", gramText(u"a", true));
    std::vector<Gram> grams;
    EXPECT_FALSE(makeGrams(u"abcdef", 6, false, 3, grams));
    EXPECT_EQ(3u, grams.size());
}

TEST_F(KeyStore, ScoresCandidatesByGramsAndLength) {
    add(u"zhang san");
    auto found = query(u"zs");
    // The initials key first: 2*2 / (4 + 0.4 - 4) = 10; then the full key: 4 / 1.8.
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0], std::make_tuple(1, 2, 10000));
    EXPECT_EQ(found[1], std::make_tuple(1, 0, 2222));
    EXPECT_EQ(2, store.gramCount());
}

TEST_F(KeyStore, WeightBonusForShortKeywords) {
    add(u"zhang san", 0);
    add(u"zhang si", 5);
    auto found = query(u"z");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(2, std::get<0>(found[0]));  // 15 - 5 points ahead
    EXPECT_GE(std::get<2>(found[0]), 10000);
}

TEST_F(KeyStore, OneCharacterFindsEveryPosition) {
    add(u"ab cd");
    add(u"xyz");
    auto found = query(u"d");
    ASSERT_FALSE(found.empty());
    for (auto& f : found) EXPECT_EQ(1, std::get<0>(f));
}

TEST_F(KeyStore, LongKeywordsUseNineGramsAndShortKeysAreNotHandedOut) {
    add(u"abcdefghijkl");
    auto found = query(u"abcdefghijkl");
    EXPECT_EQ(9, store.gramCount());
    ASSERT_FALSE(found.empty());
    // The initials key "a" shares a gram but is shorter than the keyword.
    for (auto& f : found) EXPECT_EQ(0, std::get<1>(f));
}

TEST_F(KeyStore, NoGramFoundMeansNoCandidates) {
    add(u"zhang san");
    EXPECT_EQ(0, store.query(u"qq", 100, 50, false, false));
    EXPECT_EQ(0, store.query(u"", 100, 50, false, false));
}

namespace {

// Every gram a key is filed under: its grams with wrapping, and "$" before
// each character after the first.
std::vector<Gram> keyGrams(const std::u16string& key) {
    std::vector<Gram> grams;
    makeGrams(key.data(), key.size(), true, 5000 / 3, grams);
    Gram current{u'$', key.empty() ? u'$' : key[0]};
    for (size_t k = 1; k < key.size(); ++k) {
        if (key[k] != u' ') current = {u'$', key[k]};
        grams.push_back(current);
    }
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

// A random book whose keys are also kept as text, so that every query can be
// answered by scoring each key in turn.
class KeyStoreAgainstScan : public ::testing::Test, public KeyStoreOwner {
protected:
    struct Key {
        int32_t person;
        int kind;
        int32_t slot;
        std::u16string text;
        std::vector<Gram> grams;
    };

    void build(uint32_t seed, size_t contacts, bool weights) {
        std::mt19937 rng(seed);
        const std::u16string chinese = u"张王单解乐重长朝李明华行曾查";
        const char* syllables[] = {"ka", "ri", "mo", "len", "sa", "tor", "an", "de", "lu", "zel", "ha", "wen"};
        for (size_t i = 0; i < contacts; ++i) {
            std::u16string name;
            for (size_t t = 0, tokens = 1 + rng() % 3; t < tokens; ++t) {
                if (rng() % 2) {
                    name += chinese[rng() % chinese.size()];
                } else {
                    if (!name.empty()) name += u' ';
                    for (const char* c = syllables[rng() % 12]; *c; ++c) name += static_cast<char16_t>(*c);
                    if (rng() % 5 == 0) name += static_cast<char16_t>(u'0' + rng() % 10);
                }
            }
            const int32_t id = static_cast<int32_t>(i) + 1;
            records.push_back(std::make_unique<ContactIndexRecord>(id, name, weights && rng() % 4 == 0 ? 7 : 0, 0,
                                                                   rng() % 6 != 0, rng() % 5 != 0));
            ContactIndexRecord& record = *records.back();
            record.slot = static_cast<int32_t>(i);
            setSlot(record.slot, &record.record());
            record.buildCharIndexes();
            KeyList keys;
            record.getKeys(keys, 0);
            ASSERT_EQ(1, store.addKindKeys(record, 0));
            for (auto& [text, kind] : keys) this->keys.push_back({id, kind, record.slot, text, keyGrams(text)});
            if (rng() % 10 == 0) setSlot(record.slot, nullptr);  // deleted: its keys stay
        }
    }

    using Found = std::vector<std::tuple<int, int, int>>;

    Found fromStore(const std::u16string& keyword, int maxCount, bool requireEnabled, bool requireNumber) {
        Found out;
        store.query(keyword, maxCount, 50, requireEnabled, requireNumber);
        std::vector<ISearchResult*> results;
        store.fetchResults(results, 1 << 20);
        for (ISearchResult* r : results) {
            auto* s = static_cast<SearchResult*>(r);
            out.emplace_back(s->personId(), s->getKeyKind(), s->score());
            delete r;
        }
        return out;
    }

    // Every key that shares a gram with the keyword, scored, sorted best first (equal
    // scores in key order).
    using Scored = std::vector<std::pair<double, size_t>>;
    Scored scoreEveryKey(const std::u16string& keyword) {
        std::vector<Gram> grams;
        makeGrams(keyword.data(), keyword.size(), false, 1000 / 3, grams);
        if (grams.size() > 9) grams.resize(9);
        const double n = static_cast<double>(grams.size());
        const double bonus = keyword.size() <= 2 ? 15.0 - 5.0 * static_cast<double>(keyword.size()) : 0.0;
        std::vector<std::pair<double, size_t>> scored;
        for (size_t e = 0; e < keys.size(); ++e) {
            int h = 0;
            for (const Gram& g : grams) h += std::binary_search(keys[e].grams.begin(), keys[e].grams.end(), g) ? 1 : 0;
            if (h == 0) continue;
            const double k = static_cast<double>(keys[e].text.size());
            const double hh = std::min<double>(h, k);
            const double p = k <= 10 ? 0.2 * k : 3.0 + 0.15 * (k - 10);
            const bool weighted = slotFlags(keys[e].slot) & kWeighted;
            scored.emplace_back((weighted ? bonus : 0.0) + 2.0 * hh / (2.0 * (n - hh) + p), e);
        }
        std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first > b.first; });
        return scored;
    }

    // The scored keys filtered and cut to maxCount. Keys shorter than the keyword are left
    // out before the cut, or (shortFirst) only after it, which can leave the answer empty.
    Found fromScan(const Scored& scored, const std::u16string& keyword, int maxCount, bool requireEnabled,
                   bool requireNumber, bool shortFirst = false) {
        Found out;
        int taken = 0;
        for (auto& [score, e] : scored) {
            if (taken == maxCount) break;
            const uint8_t flags = slotFlags(keys[e].slot);
            if (!shortFirst && keys[e].text.size() < keyword.size()) continue;
            if ((requireEnabled || requireNumber) && (!(flags & kLive) || (requireEnabled && !(flags & kEnabled)) ||
                                                      (requireNumber && !(flags & kHasNumber))))
                continue;
            ++taken;
            if (keys[e].text.size() >= keyword.size())
                out.emplace_back(keys[e].person, keys[e].kind, static_cast<int>(score * 1000));
        }
        return out;
    }

    void compareQueries(uint32_t seed, int rounds) {
        std::mt19937 rng(seed);
        for (int round = 0; round < rounds; ++round) {
            // Keywords cut from keys (digits and letters) or made up; limits from a
            // few candidates to more than there are.
            const Key& from = keys[rng() % keys.size()];
            std::u16string keyword;
            const size_t length = 1 + rng() % 11;
            if (round % 3 != 2 && !from.text.empty()) {
                const size_t at = rng() % from.text.size();
                keyword = from.text.substr(round % 3 ? at : 0, length);
            }
            while (keyword.size() < length)
                keyword += static_cast<char16_t>(rng() % 2 ? u'2' + rng() % 8 : u'a' + rng() % 26);
            const int maxCount = std::vector<int>{3, 20, 100, 500, 5000}[rng() % 5];
            const bool requireEnabled = rng() % 2, requireNumber = rng() % 3 == 0;
            const Found found = fromStore(keyword, maxCount, requireEnabled, requireNumber);
            const Scored scored = scoreEveryKey(keyword);
            ASSERT_EQ(found, fromScan(scored, keyword, maxCount, requireEnabled, requireNumber))
                << "round " << round << " max " << maxCount;
            // What the cut after passing over short keys hands out comes first, unchanged.
            const Found before = fromScan(scored, keyword, maxCount, requireEnabled, requireNumber, true);
            ASSERT_LE(before.size(), found.size());
            ASSERT_TRUE(std::equal(before.begin(), before.end(), found.begin())) << "round " << round;
        }
    }

    SearchEngine store{0, this};
    std::vector<std::unique_ptr<ContactIndexRecord>> records;
    std::vector<Key> keys;
};

}  // namespace

TEST_F(KeyStoreAgainstScan, SameCandidatesAsScoringEveryKey) {
    build(8, 2500, true);
    compareQueries(3, 300);
}

TEST_F(KeyStoreAgainstScan, SameCandidatesWithoutWeights) {
    build(9, 2500, false);
    compareQueries(4, 200);
}

namespace {

// An owner that keeps the outcomes of its checks: every key matches, and a key's first
// check in a ranked walk is counted.
class KeyStoreWithMemos : public KeyStore {
protected:
    bool checksMatches() const override { return true; }
    uint64_t checksTable() const override { return 1; }
    bool matchesMemo(uint32_t, int32_t, uint32_t& memo) override {
        if (memo == 0) {
            ++firstChecks;
            memo = 2;
        }
        return true;
    }
    int firstChecks = 0;
};

}  // namespace

// Levels of equal score are walked together (here a weighted key of four units beside an
// unweighted one of two, for a keyword of two): the memos the walk writes stay with the
// kept set, so that a keyword asked again checks none of its keys again.
TEST_F(KeyStoreWithMemos, MemosOfKeysWalkedTogetherStay) {
    add(u"ab");
    add(u"abcd", 5);
    add(u"ab cd");
    add(u"abc", 5);
    const auto first = query(u"ab");
    ASSERT_FALSE(first.empty());
    EXPECT_GT(firstChecks, 0);
    firstChecks = 0;
    EXPECT_EQ(first, query(u"ab"));
    EXPECT_EQ(0, firstChecks);
}

// A bulk load files its entries list by list in batches; the lists must come out as
// filing each key's entries one by one makes them: same entries in the same order, long
// lists with their bits, starting lists of pairs and triples. Names cover polyphones
// (second readings add keys), Latin names, digits, accents and mixed names; enough of
// them that some lists pass the length at which bits are kept.
TEST(KeyStoreBulk, BatchedFilingBuildsTheSameLists) {
    const std::u16string surnames = u"王李张单解乐重长朝仇区查";
    const std::u16string given = u"伟芳娜行乐长重朝解单和发";
    const char16_t* latin[] = {u"james", u"Mary Ann",  u"O'Brien", u"zoe 2",
                               u"Lucas", u"Ethan Wen", u"Émile",   u"da silva"};
    std::vector<std::unique_ptr<ContactIndexRecord>> records;
    std::mt19937 rng(7);
    for (int i = 0; i < 1500; ++i) {
        std::u16string name;
        if (i % 2 == 0) {
            name = {surnames[rng() % surnames.size()], given[rng() % given.size()]};
        } else {
            name = latin[rng() % 8];
            if (i % 5 == 0) name += given[rng() % given.size()];
        }
        records.push_back(std::make_unique<ContactIndexRecord>(i + 1, name, 0, 0, true, true));
        records.back()->slot = i;
        records.back()->buildCharIndexes();
    }
    std::vector<ContactIndexRecord*> ordered;
    for (auto& r : records) ordered.push_back(r.get());
    // between: a contact whose keys are added one by one between the two passes (the
    // second pass's lists go on from entries it did not stage).
    auto load = [&](size_t batch, bool bulk, const ContactIndexRecord* between = nullptr) {
        auto store = std::make_unique<SearchEngine>(0, nullptr);
        store->setBulkBatch(batch);
        for (int kinds : {2, 1}) {
            if (bulk) store->reserveKindKeys(ordered, kinds);
            for (ContactIndexRecord* r : ordered) EXPECT_EQ(1, store->addKindKeys(*r, kinds));
            store->shrinkToFit();
            if (between && kinds == 2) EXPECT_EQ(1, store->addContactKeys(*between, 0));
        }
        return store;
    };
    const auto direct = load(0, false);
    EXPECT_EQ(direct->listsDigest(), load(size_t{1} << 20, true)->listsDigest());  // one batch a pass
    EXPECT_EQ(direct->listsDigest(), load(97, true)->listsDigest());               // many batches
    ContactIndexRecord added(5000, u"Zoë Wang 王李", 0, 0, true, true);
    added.slot = 5000;
    added.buildCharIndexes();
    EXPECT_EQ(load(0, false, &added)->listsDigest(), load(97, true, &added)->listsDigest());
    ordered.pop_back();
    EXPECT_NE(direct->listsDigest(), load(97, true)->listsDigest());  // the digest tells lists apart
}

// A load makes no list of triples: a pair's are made when first asked for, then keys added
// one by one are filed in them, and a batched load has them made again. However the lists
// were asked for between additions, they come out alike. A name of more words than a key
// keeps has its triples kept apart (its spelling cannot be read again). The lists of the
// "$" grams (a unit anywhere in a key) are made from the keys' units when a search that
// counts lists first asks for them, and filed key by key after.
TEST(KeyStoreBulk, ListsMadeWhenAskedForMatchThoseMadeAfterTheLoad) {
    const char16_t* names[] = {u"王伟",  u"单解乐",     u"Mary Ann", u"重长 Li",
                               u"zoe 2", u"李 Anna 仇", u"行",       u"张 ́ 3 长 b"};
    std::u16string manyWords;
    for (int i = 0; i < 600; ++i) manyWords += i % 2 ? u"zk " : u"qx ";
    std::vector<std::unique_ptr<ContactIndexRecord>> records;
    std::vector<ContactIndexRecord*> ordered;
    for (int i = 0; i < 40; ++i) {
        const std::u16string name =
            i == 7 || i == 27 ? manyWords : std::u16string(names[i % 8]) + names[(i * 3 + 1) % 8];
        records.push_back(std::make_unique<ContactIndexRecord>(i + 1, name, 0, 0, true, true));
        records.back()->slot = i;
        records.back()->buildCharIndexes();
        ordered.push_back(records.back().get());
    }
    const std::vector<ContactIndexRecord*> firstHalf(ordered.begin(), ordered.begin() + 20);
    const std::vector<ContactIndexRecord*> secondHalf(ordered.begin() + 20, ordered.end());
    auto batched = [](SearchEngine& store, const std::vector<ContactIndexRecord*>& part) {
        store.reserveContactKeys(part);
        for (ContactIndexRecord* r : part) ASSERT_EQ(1, store.addContactKeys(*r, 0, true));
        store.shrinkToFit();
    };
    SearchEngine atOnce(0, nullptr);
    batched(atOnce, ordered);
    // Asked for (the digest reads every triple's list) after the first half, then the rest
    // added one by one into the lists made.
    SearchEngine oneByOne(0, nullptr);
    batched(oneByOne, firstHalf);
    const uint64_t half = oneByOne.listsDigest();
    for (ContactIndexRecord* r : secondHalf) ASSERT_EQ(1, oneByOne.addContactKeys(*r, 0));
    // Asked for after the first half, then a batched load of the rest drops and remakes them.
    SearchEngine twoLoads(0, nullptr);
    batched(twoLoads, firstHalf);
    EXPECT_EQ(half, twoLoads.listsDigest());
    batched(twoLoads, secondHalf);
    // Some "$" grams' lists made by searches after the first half (a store without an owner
    // counts lists), the rest of the keys then added one by one, and in a batched load.
    SearchEngine searched(0, nullptr), searchedTwice(0, nullptr);
    for (SearchEngine* store : {&searched, &searchedTwice}) {
        batched(*store, firstHalf);
        for (const char16_t* keyword : {u"w", u"2", u"zo", u"a$n"})
            EXPECT_EQ(1, store->query(keyword, 20, 0, false, false));
    }
    for (ContactIndexRecord* r : secondHalf) ASSERT_EQ(1, searched.addContactKeys(*r, 0));
    batched(searchedTwice, secondHalf);
    EXPECT_EQ(atOnce.listsDigest(), searched.listsDigest());
    EXPECT_EQ(atOnce.listsDigest(), searchedTwice.listsDigest());
    EXPECT_NE(half, atOnce.listsDigest());
    EXPECT_EQ(atOnce.listsDigest(), oneByOne.listsDigest());
    EXPECT_EQ(atOnce.listsDigest(), twoLoads.listsDigest());
    // The letter keys (full and initials) of the two many-word names are found through a
    // triple of their words.
    EXPECT_EQ(4u, atOnce.startingCount(u"qxz"));
    EXPECT_EQ(4u, oneByOne.startingCount(u"qxz"));
}

// The exact check compares each key's spelling as the store keeps it, without going to the
// record: for every key it must be the record's own spelling of that rendering and reading
// variant, however the keys were added (one contact at a time, in a batched load, or as bulk
// keys) and whichever of a name's renderings shares another's words.
TEST(KeyStoreSpelling, EveryKeyIsSpelledAsItsRecordSpellsIt) {
    const char16_t* names[] = {u"单解乐",        u"重长",       u"王伟",      u"Mary Ann", u"zoe 2",
                               u"Zoë Wang 王李", u"区 查 朝",   u"O'Brien 7", u"123",      u"é",
                               u"da silva",      u"李 Anna 仇", u"行",        u"Émile 乐", u"张 ́ 3 长 b"};
    std::vector<std::unique_ptr<ContactIndexRecord>> records;
    std::vector<ContactIndexRecord*> ordered;
    for (const char16_t* name : names) {
        records.push_back(
            std::make_unique<ContactIndexRecord>(static_cast<int32_t>(records.size()) + 1, name, 0, 0, true, true));
        records.back()->slot = static_cast<int32_t>(records.size()) - 1;
        records.back()->buildCharIndexes();
        ordered.push_back(records.back().get());
    }
    auto check = [&](const SearchEngine& store, const char* how) {
        ASSERT_GT(store.itemCount(), records.size()) << how;
        PreparedKey expected;
        for (uint32_t e = 0; e < store.itemCount(); ++e) {
            int32_t person = 0, kind = 0;
            store.keyOf(e, person, kind);
            const ContactIndexRecord& record = *records[static_cast<size_t>(person) - 1];
            record.prepareKey(kind & 1, kind >> 2, expected);
            std::u16string_view key, starts, spans;
            bool hasChinese = false;
            if (!store.spelling(e, key, starts, spans, hasChinese)) {
                EXPECT_TRUE(expected.key.empty()) << how << ", key " << e;
                continue;
            }
            EXPECT_EQ(expected.key, key) << how << ", key " << e << " of " << person << " kind " << kind;
            EXPECT_EQ(expected.starts, starts) << how << ", key " << e;
            EXPECT_EQ(expected.spans, spans) << how << ", key " << e;
            EXPECT_EQ(record.hasChinese(), hasChinese) << how << ", key " << e;
        }
    };
    SearchEngine oneByOne(0, nullptr);
    for (ContactIndexRecord* r : ordered) ASSERT_EQ(1, oneByOne.addContactKeys(*r, 0));
    check(oneByOne, "one by one");
    SearchEngine batched(0, nullptr);
    batched.setBulkBatch(7);
    batched.reserveContactKeys(ordered);
    for (ContactIndexRecord* r : ordered) ASSERT_EQ(1, batched.addContactKeys(*r, 0, true));
    batched.shrinkToFit();
    check(batched, "batched");
    EXPECT_EQ(oneByOne.listsDigest(), batched.listsDigest());
    SearchEngine bulk(0, nullptr);
    for (int kinds : {0, 2, 1}) {
        bulk.reserveKindKeys(ordered, kinds);
        for (ContactIndexRecord* r : ordered) ASSERT_EQ(1, bulk.addKindKeys(*r, kinds));
        bulk.shrinkToFit();
    }
    check(bulk, "bulk");
}
