#include <gtest/gtest.h>

#include <algorithm>

#include "tallis/search/ContactEngine.h"

using namespace tallis;

TEST(ContactEngine, RoutesNumbersToIndexAndCities) {
    ContactEngine engine;
    EXPECT_EQ(1, engine.addNumber(2, 10, u"13800138000"));
    EXPECT_EQ(0, engine.addNumber(3, 11, u"+-"));  // the number index's answer, though the cities filed it
    EXPECT_EQ(1, engine.getCityGroupCount());
    std::vector<long> ids;
    EXPECT_EQ(1, engine.queryNumber(u"13800138000", 7, ids));
    EXPECT_EQ(ids, std::vector<long>{10});
    engine.deleteNumber(2, 10, u"13800138000");
    engine.deleteNumber(3, 11, u"+-");
    ids.clear();
    engine.queryNumber(u"13800138000", 7, ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(0, engine.getCityGroupCount());
}

TEST(ContactEngine, ResultsAndMissingParts) {
    ContactEngine engine;
    engine.addContact(-5, u"\u5F20\u4E09", 3, 0, true, true);
    std::vector<ISearchResult*> results;
    EXPECT_EQ(1, engine.queryContact(u"zs", results, true, false));
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(-5, results[0]->getId());
    EXPECT_EQ(u"\u5F20\u4E09", results[0]->getName());
    EXPECT_EQ(0, results[0]->getReserved());
    EXPECT_EQ(2, results[0]->getKeyKind());
    EXPECT_FALSE(results[0]->isRotated());
    delete results[0];
    EXPECT_EQ(nullptr, engine.getContact(99));
    // No offline number data is attached.
    EXPECT_EQ(0, engine.queryYellowNumber(nullptr, u"10086"));
    EXPECT_EQ(1, engine.deleteSearchFile(1));
}

// Accented Latin names are found by their letters typed plain, first among names that
// share most of those letters, with hits in the name's own units; their digits too.
// Values name their contacts as the engine holds them; a result handed out on its own
// keeps its name after the contact is renamed or deleted (names long enough to live
// on the heap, where a dangling one is caught).
TEST(ContactEngine, ResultNamesAsValuesAndOnTheirOwn) {
    ContactEngine engine;
    const std::u16string name = u"Bartholomew Featherstonehaugh";
    engine.addContact(7, name, 3, 0, true, true);
    SearchResultValues values;
    ASSERT_EQ(1, engine.queryContactValues(u"bart", values, true, false));
    EXPECT_EQ(name, values.values[values.order[0]].getName());
    std::vector<ISearchResult*> results;
    ASSERT_EQ(1, engine.queryContact(u"bart", results, true, false));
    engine.updateContact(7, u"Bartholomew Fitzwilliam-Smythe", 3, 0, true, true);
    engine.deleteContact(7);
    EXPECT_EQ(name, results[0]->getName());
    // The values' room is used again for the next query's names.
    engine.addContact(8, u"Bartholomew Higginbottom-Ramsay", 3, 0, true, true);
    ASSERT_EQ(1, engine.queryContactValues(u"bart", values, true, false));
    EXPECT_EQ(u"Bartholomew Higginbottom-Ramsay", values.values[values.order[0]].getName());
    delete results[0];
}

TEST(ContactEngine, AccentedNamesTypedPlain) {
    ContactEngine engine;
    const std::u16string names[] = {u"Jos\u00E9 M\u00FCller",
                                    u"Joseph Mull",
                                    u"Garc\u00EDa",
                                    u"Gary Ciano",
                                    u"Zo\u00EB O'Brien",
                                    u"Zoe Obi",
                                    u"\u00D8ystein L\u00F8vaas",
                                    u"\u0141ukasz Wr\u00F3bel"};
    for (int32_t id = 1; id <= 8; ++id) engine.addContact(id, names[id - 1], 0, 0, true, true);
    struct {
        std::u16string keyword;
        int64_t id;
        std::vector<int16_t> hits;
    } rows[] = {
        {u"josemuller", 1, {0, 4, 5, 6}},
        {u"5673685537", 1, {0, 4, 5, 6}},
        {u"garcia", 3, {0, 6}},
        {u"427242", 3, {0, 6}},
        {u"zoeobrien", 5, {0, 3, 4, 1, 6, 5}},
        {u"jm", 1, {0, 4, 5, 6}},
        {u"oysteinlovaas", 7, {0, 7, 8, 6}},
        {u"lukaszwrobel", 8, {0, 6, 7, 6}},
    };
    for (const auto& r : rows) {
        std::vector<ISearchResult*> results;
        engine.queryContact(r.keyword, results, true, false);
        ASSERT_FALSE(results.empty()) << std::string(r.keyword.begin(), r.keyword.end());
        EXPECT_EQ(r.id, results[0]->getId()) << std::string(r.keyword.begin(), r.keyword.end());
        EXPECT_EQ(r.hits, results[0]->getHits()) << std::string(r.keyword.begin(), r.keyword.end());
        for (auto* result : results) delete result;
    }
}

// Names stored with separate combining accents (e + U+0301): typed with plain letters or
// their digits, they are found across words as the precomposed ones are, and the hits
// cover the accents after the letters they follow (in the name's own units). Loaded
// contact by contact and in bulk.
TEST(ContactEngine, DecomposedAccentsTypedPlain) {
    const std::u16string names[] = {u"Jose\u0301 Mu\u0308ller", u"Joseph Mull",  u"Garci\u0301a", u"Gary Ciano",
                                    u"Re\u0301my Noe\u0308l",   u"\u0301\u0308", u"\u0301Abc"};
    struct {
        std::u16string keyword;
        int32_t id;
        bool first;  // ranked first; otherwise anywhere among the results
        std::vector<int16_t> hits;
    } rows[] = {
        {u"josemuller", 1, true, {0, 5, 6, 7}},
        {u"5673685537", 1, true, {0, 5, 6, 7}},
        {u"jm", 1, true, {0, 5, 6, 7}},
        {u"jos", 1, false, {0, 3}},
        {u"jose", 1, false, {0, 5}},
        {u"garcia", 3, true, {0, 7}},
        {u"427242", 3, true, {0, 7}},
        {u"remynoel", 5, true, {0, 5, 6, 5}},
        {u"rem", 5, true, {0, 4}},
        {u"re", 5, true, {0, 3}},
        {u"r", 5, true, {0, 5}},
        {u"noel", 5, true, {6, 5}},
        {u"ab", 7, true, {0, 3}},
    };
    for (bool bulk : {false, true}) {
        ContactEngine engine;
        for (int32_t id = 1; id <= 7; ++id) {
            if (bulk)
                engine.insertContact(id, names[id - 1], 0, 0, true, true);
            else
                engine.addContact(id, names[id - 1], 0, 0, true, true);
        }
        if (bulk) {
            engine.buildKeys(2);
            engine.buildKeys(1);
        }
        for (const auto& r : rows) {
            const std::string label = std::string(r.keyword.begin(), r.keyword.end()) + (bulk ? " bulk" : "");
            std::vector<ISearchResult*> results;
            engine.queryContact(r.keyword, results, true, false);
            ASSERT_FALSE(results.empty()) << label;
            if (r.first) {
                EXPECT_EQ(r.id, results[0]->getId()) << label;
            }
            auto it =
                std::find_if(results.begin(), results.end(), [&](ISearchResult* x) { return x->getId() == r.id; });
            ASSERT_NE(it, results.end()) << label;
            EXPECT_EQ(r.hits, (*it)->getHits()) << label;
            for (auto* result : results) delete result;
        }
    }
}

// The hits widen over accents in the name the contact has now: renamed to a name with
// combining accents and back, its hits follow.
TEST(ContactEngine, AccentHitsFollowARename) {
    ContactEngine engine;
    engine.addContact(1, u"Joseph Mull", 0, 0, true, true);
    engine.addContact(2, u"Jose\u0301 Lu", 0, 0, true, true);
    auto hitsOf = [&](int64_t id) {
        SearchResultValues values;
        engine.queryContactValues(u"jose", values, true, false);
        for (uint32_t at : values.order)
            if (values.values[at].getId() == id) return values.values[at].getHits();
        return std::vector<int16_t>{};
    };
    EXPECT_EQ((std::vector<int16_t>{0, 4}), hitsOf(1));
    engine.updateContact(1, u"Jose\u0301 Mu\u0308ll", 0, 0, true, true);
    EXPECT_EQ((std::vector<int16_t>{0, 5}), hitsOf(1));
    engine.updateContact(2, u"Josef Lu", 0, 0, true, true);
    EXPECT_EQ((std::vector<int16_t>{0, 4}), hitsOf(2));
}
