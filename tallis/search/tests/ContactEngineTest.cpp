#include <gtest/gtest.h>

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
