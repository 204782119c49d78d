#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "tallis/search/ContactEngine.h"

using namespace tallis;

namespace {

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Person ids of a name query, in rank order.
std::vector<int64_t> find(ContactEngine& engine, const std::u16string& keyword, bool numberFilter = false) {
    std::vector<ISearchResult*> results;
    engine.queryContact(keyword, results, true, numberFilter);
    std::vector<int64_t> ids;
    for (ISearchResult* r : results) {
        ids.push_back(r->getId());
        delete r;
    }
    return ids;
}

bool contains(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A name of two words of letters only, different for every id.
std::u16string letterName(int id) {
    auto word = [](uint32_t v) {
        std::string s;
        for (v += 1; v > 0; v /= 26) s += static_cast<char>('a' + v % 26);
        return s;
    };
    return u16(word(static_cast<uint32_t>(id)) + " " + word(static_cast<uint32_t>(id) * 2654435761u % 456976));
}

}  // namespace

TEST(IndexTable, AddDeleteAndRename) {
    ContactEngine engine;
    EXPECT_EQ(1, engine.addContact(1, u"Wang Wu", 0, 0, true, true));
    EXPECT_EQ(0, engine.addContact(1, u"Li Si", 0, 0, true, true));
    EXPECT_EQ(u"Wang Wu", engine.getContact(1)->getName());
    EXPECT_EQ(find(engine, u"wangwu"), std::vector<int64_t>{1});
    EXPECT_TRUE(find(engine, u"lisi").empty());

    EXPECT_EQ(1, engine.updateContact(1, u"Zhao Liu", 0, 0, true, true));
    EXPECT_EQ(0, engine.updateContact(1, u"Zhao Liu", 0, 0, true, true));
    EXPECT_EQ(find(engine, u"zhaoliu"), std::vector<int64_t>{1});
    EXPECT_TRUE(find(engine, u"wangwu").empty());  // the old keys stay but no longer match

    EXPECT_EQ(1, engine.deleteContact(1));
    EXPECT_EQ(0, engine.deleteContact(1));
    EXPECT_TRUE(find(engine, u"zhaoliu").empty());
    EXPECT_EQ(nullptr, engine.getContact(1));
    EXPECT_FALSE(engine.exists(1));
}

TEST(IndexTable, BulkPathAndFilters) {
    ContactEngine engine;
    engine.insertContact(1, u"Chen Yi", 0, 0, true, true);
    engine.insertContact(2, u"Chen Er", 0, 0, true, false);
    engine.insertContact(3, u"Chen San", 0, 0, false, true);
    engine.insertContact(4, u"Chen Si", 0, 7, true, true);
    EXPECT_TRUE(find(engine, u"chen").empty());  // no keys yet
    EXPECT_EQ(1, engine.buildKeys(2));
    EXPECT_EQ(0, engine.buildKeys(2));
    EXPECT_EQ(1, engine.buildKeys(1));
    EXPECT_EQ(0, engine.buildKeys(3));
    auto all = find(engine, u"chen");
    EXPECT_TRUE(contains(all, 1) && contains(all, 2) && contains(all, 4));
    EXPECT_FALSE(contains(all, 3));  // not enabled
    auto withNumber = find(engine, u"2436", true);
    EXPECT_TRUE(contains(withNumber, 1) && !contains(withNumber, 2));

    // The tag filter passes only records with tag 0.
    engine.setQuery(u"chen", 1, false, false);
    std::vector<ISearchResult*> results;
    engine.getResults(results, 2);
    for (ISearchResult* r : results) {
        EXPECT_NE(r->getId(), 4);
        delete r;
    }
}

// Bulk keys go in by contact id whatever order the contacts came in, so matches that
// score the same rank alike.
TEST(IndexTable, BulkKeysFollowIdsNotArrivalOrder) {
    auto load = [](const std::vector<int>& ids) {
        auto engine = std::make_unique<ContactEngine>();
        for (int id : ids) engine->insertContact(id, u"Li Le" + std::u16string(1, u"ikjm"[id - 1]), 0, 0, true, true);
        engine->buildKeys(2);
        engine->buildKeys(1);
        return engine;
    };
    auto inOrder = load({1, 2, 3, 4});
    auto shuffled = load({3, 1, 4, 2});
    for (const char16_t* keyword : {u"lile", u"5453", u"ll", u"55"}) {
        const auto ids = find(*inOrder, keyword);
        EXPECT_EQ(ids.size(), 4u);
        EXPECT_EQ(find(*shuffled, keyword), ids);
    }
}

TEST(IndexTable, SameNamesAndWeights) {
    ContactEngine engine;
    engine.addContact(1, u"Li Ming", 0, 0, true, true);
    engine.addContact(2, u"Li Ming", 100, 0, true, true);
    engine.addContact(-5, u"Lu Mei", 0, 0, true, true);
    auto ids = find(engine, u"l");
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ(2, ids[0]);  // weight 100: 400 points ahead for a one-unit keyword
    EXPECT_TRUE(contains(ids, -5));

    std::vector<ISearchResult*> results;
    engine.queryContact(u"l", results, true, false);
    ASSERT_EQ(3u, results.size());
    auto* first = static_cast<SearchResult*>(results[0]);
    auto* second = static_cast<SearchResult*>(results[1]);
    EXPECT_EQ(first->score(), second->score());
    EXPECT_EQ(100, first->weight());
    for (ISearchResult* r : results) delete r;
}

// Results as values are ranked apart from results as objects (a stable sort): both keep
// equal rank keys in the order they came, with few distinct keys and with many.
TEST(IndexTable, ValuesRankAsResults) {
    for (int distinctWeights : {3, 400}) {
        ContactEngine engine;
        for (int id = 1; id <= 300; ++id)
            engine.addContact(id, u"Anna Lee", id % distinctWeights, 0, true, true);  // repeats: all are listed
        for (const std::u16string keyword : {u"anna", u"a"}) {
            SCOPED_TRACE(distinctWeights);
            SearchResultValues values;
            engine.queryContactValues(keyword, values, true, false);
            std::vector<int64_t> fromValues;
            for (uint32_t at : values.order) fromValues.push_back(values.values[at].getId());
            EXPECT_GT(fromValues.size(), 128u);
            EXPECT_EQ(find(engine, keyword), fromValues);
        }
    }
}

TEST(IndexTable, CandidateLimits) {
    ContactEngine engine;
    for (int i = 0; i < 100; ++i) engine.addContact(i, u"Li", 0, 0, true, true);
    EXPECT_EQ(100, engine.indexTable().maxCandidates());
    EXPECT_EQ(100u, find(engine, u"li").size());
    for (int i = 100; i < 1000; ++i) engine.addContact(i, u"Li", 0, 0, true, true);
    EXPECT_EQ(500, engine.indexTable().maxCandidates());
    EXPECT_EQ(500u, find(engine, u"li").size());
}

TEST(IndexTable, EmptyKeyword) {
    ContactEngine engine;
    engine.addContact(1, u"Li", 0, 0, true, true);
    std::vector<ISearchResult*> results;
    EXPECT_EQ(0, engine.queryContact(u"", results, true, false));
    EXPECT_TRUE(results.empty());
}

// Keys of deleted and renamed contacts are dropped when the store is rebuilt,
// so the store never fills up and every live contact stays findable.
TEST(IndexTable, ManyRenamesAndDeletesKeepEveryContactFindable) {
    constexpr int kBook = 5000;
    constexpr int kEdits = 100000;
    ContactEngine engine;
    std::vector<int> version(kBook, 0);
    auto nameOf = [&](int id) { return letterName(id * 64 + version[id] % 64); };
    for (int id = 0; id < kBook; ++id) engine.addContact(id, nameOf(id), 0, 0, true, true);
    uint32_t seed = 12345;
    for (int edit = 0; edit < kEdits; ++edit) {
        seed = seed * 1103515245u + 12345u;
        int id = static_cast<int>((seed >> 8) % kBook);
        ++version[id];
        if (edit % 4 == 0) {
            engine.deleteContact(id);
            engine.addContact(id, nameOf(id), 0, 0, true, true);
        } else {
            engine.updateContact(id, nameOf(id), 0, 0, true, true);
        }
    }
    IndexTable& index = engine.indexTable();
    EXPECT_LE(index.storedKeyCount(), 2 * index.liveKeyCount() + 4096);
    for (int id = 0; id < kBook; ++id) {
        std::u16string name = nameOf(id);
        name.erase(std::remove(name.begin(), name.end(), u' '), name.end());
        ASSERT_TRUE(contains(find(engine, name), id)) << id;
    }
}

// A query counts each name once, however many contacts share it, while names are
// renamed, weights change and contacts come and go (and the store is rebuilt).
TEST(IndexTable, RepeatedNamesCountOnceThroughEdits) {
    const std::u16string names[] = {u"Anna Lee", u"Anne Lee", u"Anna Li", u"Ann Lee"};
    constexpr int kBook = 40;
    ContactEngine engine;
    std::map<int, int> nameOf;  // live contacts: id to name
    for (int id = 0; id < kBook; ++id) {
        nameOf[id] = id % 2;
        engine.addContact(id, names[id % 2], 0, 0, true, true);
    }
    uint32_t seed = 7;
    SearchResultValues values;
    for (int edit = 0; edit < 3000; ++edit) {
        std::set<int> live;
        for (const auto& [id, name] : nameOf) live.insert(name);
        ASSERT_EQ(static_cast<int>(live.size()), engine.queryContactValues(u"an", values, true, false)) << edit;
        ASSERT_EQ(nameOf.size(), values.count);
        seed = seed * 1103515245u + 12345u;
        const int id = static_cast<int>((seed >> 8) % kBook);
        const int name = static_cast<int>((seed >> 20) % 4);
        switch (edit % 4) {
        case 0:  // gone, or back
            if (nameOf.erase(id)) {
                engine.deleteContact(id);
            } else {
                nameOf[id] = name;
                engine.addContact(id, names[name], 0, 0, true, true);
            }
            break;
        case 1:  // the weight only
            if (nameOf.count(id)) engine.updateContact(id, names[nameOf[id]], edit, 0, true, true);
            break;
        default:
            if (nameOf.count(id)) {
                nameOf[id] = name;
                engine.updateContact(id, names[name], 0, 0, true, true);
            }
        }
    }
}

// Short keys of other contacts score best for a long keyword but are never
// handed out; they must not take the places of the one contact that fits.
TEST(IndexTable, ShortKeysOfOthersDoNotCrowdOutTheOneThatFits) {
    ContactEngine engine;
    for (int i = 0; i < 600; ++i) engine.addContact(i, u"\u5F20\u8D85", 0, 0, true, true);  // 张超
    engine.addContact(600, u"\u5F20\u8D85\u5E73", 0, 0, true, true);                        // 张超平
    EXPECT_EQ(find(engine, u"9426424267464"), std::vector<int64_t>{600});                   // zhangchaoping
    EXPECT_EQ(find(engine, u"zhangchaoping"), std::vector<int64_t>{600});
    // The short names are still found first by their own spelling.
    auto ids = find(engine, u"94264242");
    EXPECT_FALSE(contains(ids, 600) && ids.front() == 600);
}

// The candidate sets of one- and two-unit keywords made ahead (as the dial pad's engine
// does after its load) answer as sets made by the query itself, also after weights
// changed (the sets hold none: the bonus is read while walking them).
TEST(IndexTable, ShortKeywordSetsMadeAheadAnswerAsSetsMadeOnDemand) {
    const char16_t* names[] = {u"\u5F20\u4F1F", u"\u66FE\u5C0F\u660E", u"\u5355\u957F\u4E50", u"\u6B27\u9633\u5A1C",
                               u"Ann Lee",      u"Bob Wang",           u"Zhang Wei",          u"Li Ming Xing"};
    ContactEngine ahead, onDemand;
    for (int id = 0; id < 300; ++id) {
        // Each name once: the engine stops listing when names repeat.
        const std::u16string name =
            id % 2 ? letterName(id) : names[id % std::size(names)] + letterName(id).substr(0, 3);
        for (ContactEngine* e : {&ahead, &onDemand}) e->addContact(id, name, 0, 0, true, id % 5 != 0);
    }
    std::vector<std::u16string> keywords;
    for (char16_t a = u'0'; a <= u'9'; ++a) {
        keywords.push_back({a});
        for (char16_t b = u'0'; b <= u'9'; ++b) keywords.push_back({a, b});
    }
    auto compare = [&](const char* when) {
        for (const auto& k : keywords)
            for (bool numberFilter : {false, true})
                ASSERT_EQ(find(ahead, k, numberFilter), find(onDemand, k, numberFilter))
                    << when << " " << std::string(k.begin(), k.end());
    };
    IndexTable& index = ahead.indexTable();
    for (const auto& k : keywords) find(ahead, k, true);  // as the dial pad's engine makes them
    EXPECT_GT(index.keptShortEntries(), 0u);
    compare("made ahead");

    const uint64_t stamp = index.keyStamp();
    for (int id = 0; id < 300; id += 3)
        for (ContactEngine* e : {&ahead, &onDemand})
            e->updateContact(id, e->getContact(id)->getName(), 50 + id, 0, true, true);
    EXPECT_EQ(stamp, index.keyStamp());  // weights add no keys: the sets stay
    compare("after weights changed");
    ahead.addContact(1000, u"Zoe", 0, 0, true, true);
    EXPECT_NE(stamp, index.keyStamp());
}

// Letter searches ask for hundreds of short keywords (every letter and pair of letters,
// single characters typed as they are): the sets the dial pad made ahead, and the outcomes
// of their keys' checks, stay kept through them, and answer as before.
TEST(IndexTable, DialPadSetsMadeAheadSurviveLetterSearches) {
    ContactEngine engine;
    for (int id = 0; id < 300; ++id) engine.addContact(id, letterName(id), 0, 0, true, true);
    IndexTable& index = engine.indexTable();
    std::vector<std::u16string> digits;  // those that spell letters (no key holds 0 or 1)
    for (char16_t a = u'2'; a <= u'9'; ++a) digits.push_back({a});
    std::map<std::u16string, std::pair<std::vector<int64_t>, uint64_t>> before;  // answer, checks
    for (const auto& k : digits) {
        auto ids = find(engine, k, true);  // as the dial pad's engine makes them
        before[k] = {std::move(ids), index.checksTable()};
    }
    for (char16_t a = u'a'; a <= u'z'; ++a) {
        find(engine, {a});
        for (char16_t b = u'a'; b <= u'z'; ++b) find(engine, {a, b});
    }
    // More short keywords than the kept checks' room: characters outside the keys' alphabet.
    for (char16_t c = 0x4E00; c < 0x4E00 + SearchEngine::kMostKeptSets + 100; ++c) find(engine, {c});
    for (const auto& k : digits) {
        EXPECT_TRUE(index.keepsShortSet(k)) << char(k[0]);
        EXPECT_EQ(find(engine, k, true), before[k].first) << char(k[0]);
        EXPECT_EQ(index.checksTable(), before[k].second) << char(k[0]);  // the same checks, not made again
    }
}

// The sets made before the next key press follow what is typed: after a digit, each
// keyword of two digits not kept yet; after two, those of three digits that enough keys can
// begin with; after longer ones, the digits that enough keys go on with. Once their sets
// are made they are not listed again, and each answers as a set made when asked.
TEST(IndexTable, KeywordsOneKeyFurtherFollowTyping) {
    constexpr size_t kMinKeys = 4;
    ContactEngine ahead, onDemand;
    for (int id = 0; id < 600; ++id)
        for (ContactEngine* e : {&ahead, &onDemand}) e->addContact(id, letterName(id), 0, 0, true, true);
    IndexTable& index = ahead.indexTable();
    ContactIndexRecord record(1, letterName(7), 0, 0, true, true);
    record.buildCharIndexes();
    std::vector<std::u16string> digits;
    record.renderTokens(1, kPrimaryReadings, digits);
    std::u16string typed;
    for (const auto& d : digits) typed += d;
    ASSERT_GE(typed.size(), 4u);

    EXPECT_TRUE(index.keywordsOneKeyFurther(u"ab", kMinKeys).empty());  // letters: not the dial pad's
    size_t madeLonger = 0;
    for (size_t length = 1; length <= 4; ++length) {
        const std::u16string keyword = typed.substr(0, length);
        find(ahead, keyword, true);  // the press
        const auto further = index.keywordsOneKeyFurther(keyword, kMinKeys);
        if (length == 1) EXPECT_EQ(10u, further.size());
        for (const auto& next : further) {
            EXPECT_EQ(keyword, next.substr(0, length));
            EXPECT_EQ(length + 1, next.size());
            find(ahead, next, true);  // made before the next press
            madeLonger += next.size() >= 3 ? 1 : 0;
        }
        EXPECT_TRUE(index.keywordsOneKeyFurther(keyword, kMinKeys).empty()) << length;
        for (const auto& next : further)
            for (bool numberFilter : {false, true})
                ASSERT_EQ(find(onDemand, next, numberFilter), find(ahead, next, numberFilter))
                    << std::string(next.begin(), next.end());
    }
    EXPECT_GT(madeLonger, 0u);
    EXPECT_GT(index.keptLongSets(), 0u);
}

// The outcomes of the exact check kept for short keywords go with a rename: the old
// keys stay in the store and are checked against the new name.
TEST(IndexTable, KeptChecksOfShortKeywordsFollowARename) {
    ContactEngine engine;
    engine.addContact(1, u"Ann Lee", 0, 0, true, true);
    engine.addContact(2, u"Bo Li", 0, 0, true, true);
    for (int round = 0; round < 2; ++round) {  // the second round answers from what the first kept
        EXPECT_TRUE(contains(find(engine, u"26"), 1));
        EXPECT_TRUE(contains(find(engine, u"2"), 1));
        EXPECT_TRUE(contains(find(engine, u"26653"), 1));
    }
    engine.updateContact(1, u"Zed Wu", 0, 0, true, true);
    EXPECT_FALSE(contains(find(engine, u"26"), 1));
    EXPECT_FALSE(contains(find(engine, u"2"), 1));
    EXPECT_FALSE(contains(find(engine, u"26653"), 1));
    EXPECT_TRUE(contains(find(engine, u"93"), 1));
    EXPECT_TRUE(contains(find(engine, u"26"), 2));
}

// More long keywords than the store keeps sets for (4,096): the least recently used sets
// go, the last set taking each one's place. A keyword asked again answers as it did when
// its set was made, whether the set was kept all along (asked again and again) or made
// again after it went.
TEST(IndexTable, LongKeywordSetsPastTheirCapAnswerAsWhenMade) {
    ContactEngine engine;
    std::vector<std::u16string> keywords;
    std::set<std::u16string> seen;
    for (int id = 0; id < 2000; ++id) {
        std::u16string name = letterName(id);
        engine.addContact(id, name, 0, 0, true, true);
        name.erase(std::remove(name.begin(), name.end(), u' '), name.end());
        for (size_t length = 3; length <= name.size(); ++length)
            if (seen.insert(name.substr(0, length)).second) keywords.push_back(name.substr(0, length));
    }
    ASSERT_GT(keywords.size(), 5000u);
    std::map<size_t, std::vector<int64_t>> first;  // of every 97th keyword
    size_t most = 0;
    for (size_t k = 0; k < keywords.size(); ++k) {
        const std::vector<int64_t> ids = find(engine, keywords[k]);
        ASSERT_FALSE(ids.empty()) << k;
        if (k % 97 == 0) first[k] = ids;
        ASSERT_EQ(first[0], find(engine, keywords[0])) << k;
        if (k % 1000 == 999)
            for (const auto& [at, answer] : first) ASSERT_EQ(answer, find(engine, keywords[at])) << k << " " << at;
        most = std::max(most, engine.indexTable().keptLongSets());
    }
    EXPECT_EQ(4096u, most);
}

// Queries are numbered in 16 bits where each slot notes the last that listed it: when the
// numbers come round, a contact listed long ago is listed again, not taken as listed.
TEST(IndexTable, QueriesPastTheNumbersRangeStillListEveryContact) {
    ContactEngine engine;
    engine.addContact(1, u"Wang Wu", 0, 0, true, true);
    engine.addContact(2, u"Li Si", 0, 0, true, true);
    ASSERT_EQ(find(engine, u"wangwu"), std::vector<int64_t>{1});
    SearchResultValues values;
    for (int k = 0; k < 65534; ++k) engine.queryContactValues(u"zq", values, true, false);
    EXPECT_EQ(find(engine, u"wangwu"), std::vector<int64_t>{1});
    EXPECT_EQ(find(engine, u"lisi"), std::vector<int64_t>{2});
}

// A name whose spelling is longer than the store keeps side by side is checked from its
// record; the names around it keep their spellings and are found as before.
TEST(IndexTable, NameTooLongToSpellInPlaceIsStillFound) {
    ContactEngine engine;
    std::u16string longName;
    for (int k = 0; k < 25000; ++k) longName += k % 2 ? u"mo " : u"ka ";
    engine.addContact(1, u"Wang Wu", 0, 0, true, true);
    engine.addContact(2, longName, 0, 0, true, true);
    engine.addContact(3, u"Li Si", 0, 0, true, true);
    EXPECT_EQ(find(engine, u"kamoka"), std::vector<int64_t>{2});
    EXPECT_EQ(find(engine, u"wangwu"), std::vector<int64_t>{1});
    EXPECT_EQ(find(engine, u"lisi"), std::vector<int64_t>{3});
}
