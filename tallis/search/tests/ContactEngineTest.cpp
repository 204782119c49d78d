#include <gtest/gtest.h>

#include "tallis/search/ContactEngine.h"

using namespace tallis;

TEST(ContactEngine, RoutesNumbersToIndexAndCities) {
    ContactEngine engine;
    EXPECT_EQ(engine.addNumber(2, 10, u"13800138000"), 1);
    EXPECT_EQ(engine.addNumber(3, 11, u"+-"), 0);  // the number index's answer, though the cities filed it
    EXPECT_EQ(engine.getCityGroupCount(), 1);
    std::vector<long> ids;
    EXPECT_EQ(engine.queryNumber(u"13800138000", 7, ids), 1);
    EXPECT_EQ(ids, std::vector<long>{10});
    engine.deleteNumber(2, 10, u"13800138000");
    engine.deleteNumber(3, 11, u"+-");
    ids.clear();
    engine.queryNumber(u"13800138000", 7, ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(engine.getCityGroupCount(), 0);
}

TEST(ContactEngine, ResultsAndMissingParts) {
    ContactEngine engine;
    engine.addContact(-5, u"\u5F20\u4E09", 3, 0, true, true);
    std::vector<ISearchResult*> results;
    EXPECT_EQ(engine.queryContact(u"zs", results, true, false), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->getId(), -5);
    EXPECT_EQ(results[0]->getName(), u"\u5F20\u4E09");
    EXPECT_EQ(results[0]->getReserved(), 0);
    EXPECT_EQ(results[0]->getKeyKind(), 2);
    EXPECT_FALSE(results[0]->isRotated());
    delete results[0];
    EXPECT_EQ(engine.getContact(99), nullptr);
    // No offline number data is attached.
    EXPECT_EQ(engine.queryYellowNumber(nullptr, u"10086"), 0);
    EXPECT_EQ(engine.deleteSearchFile(1), 1);
}
