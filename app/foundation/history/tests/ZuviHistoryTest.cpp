// The bonus-history store on a temporary data.sqlite.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/foundation/history/ZuviHistoryDBA.h"
#include "app/foundation/history/ZuviHistoryManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "platform/foundation/testing/TempDevice.h"

namespace {

// Resets the shared database instance inside the life of the temporary device at both ends: after
// the device is set up and before it is torn down. Keep that order, so that no test carries on
// with the instance of the one before.
class ZuviHistoryTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        DataBaseModel::resetSharedInstance();
    }
    void TearDown() override {
        DataBaseModel::resetSharedInstance();
        TempDeviceTest::TearDown();
    }
    // Two calls with the same name, type and time give equal events, because the bonus defaults to
    // 10; pass another bonus to make them differ.
    static C2CHistoryInfo event(const std::string& name, int type, int64_t at, int bonus = 10) {
        return C2CHistoryInfo{name, bonus, type, at, false, "a notice"};
    }
    // Counts the rows of both types. It starts at -1, so a query that fails cannot pass for an
    // empty table.
    static int rows() {
        int n = -1;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* s = nullptr;
                sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM zuvi_history", -1, &s, nullptr);
                if (sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int(s, 0);
                sqlite3_finalize(s);
            },
            DataBaseModel::kSearchDatabase);
        return n;
    }
};

TEST_F(ZuviHistoryTest, EmptyStoreGivesZeroAndNothing) {
    EXPECT_EQ(0, ZuviHistoryManager::getLatestDatetime(1));
    EXPECT_TRUE(ZuviHistoryDBA::getAllZuviHistory(2).empty());
    ZuviHistoryManager manager;
    manager.loadArrayWithBonusType(1);
    EXPECT_TRUE(manager.zuviHistoryCacheArray().empty());
}

// The time 4,102,444,800 is above 2,147,483,647, the largest signed 32-bit value, so a narrowing
// on the way in or out would show. The negative bonus and the set `pop` differ from the defaults,
// so a column that was not read back would show too.
TEST_F(ZuviHistoryTest, EventRoundTripsWithoutItsNoticeAndBeyond2038) {
    // A quote in the name is data, not SQL; a time after 2038 keeps its 64 bits.
    const auto stored = C2CHistoryInfo{"it's 'free' time; DROP TABLE x", -120, 2, 4'102'444'800LL, true, "msg"};
    ASSERT_TRUE(ZuviHistoryManager::insertHistory(stored));
    const auto back = ZuviHistoryDBA::getAllZuviHistory(2);
    ASSERT_EQ(1u, back.size());
    auto expected = stored;
    // The insert does not bind `msg`, so the event read back can only equal the original with that
    // text removed.
    expected.msg.clear();
    EXPECT_EQ(expected, back[0]);
    EXPECT_EQ(4'102'444'800LL, ZuviHistoryManager::getLatestDatetime(2));
}

TEST_F(ZuviHistoryTest, OlderEventsAreRefusedPerTypeAndEqualEventsStoredOnce) {
    ASSERT_TRUE(ZuviHistoryManager::insertHistory(event("a", 1, 1000)));
    EXPECT_FALSE(ZuviHistoryManager::insertHistory(event("b", 1, 999)));   // older than type 1's newest
    EXPECT_TRUE(ZuviHistoryManager::insertHistory(event("b", 2, 999)));    // type 2 has its own newest
    EXPECT_FALSE(ZuviHistoryManager::insertHistory(event("a", 1, 1000)));  // the same event again
    EXPECT_TRUE(ZuviHistoryManager::insertHistory(event("c", 1, 1000)));   // another event of that second
    // Name, type and time match the first event, but the amount is 20 instead of 10, which makes
    // it a separate event.
    EXPECT_TRUE(ZuviHistoryManager::insertHistory(event("a", 1, 1000, 20)));
    EXPECT_FALSE(ZuviHistoryManager::insertHistory(event("", 1, 2000)));  // no name
    // The four are a at 1000, b of type 2 at 999, c at 1000, and a with bonus 20.
    EXPECT_EQ(4, rows());
}

TEST_F(ZuviHistoryTest, ListShowsTheNewestHundredNewestFirst) {
    // The times must rise from insert to insert, since an event older than its type's newest is
    // refused.
    for (int i = 1; i <= 150; ++i) ASSERT_TRUE(ZuviHistoryManager::insertHistory(event("e" + std::to_string(i), 1, i)));
    ZuviHistoryManager manager;
    manager.loadArrayWithBonusType(1);
    const auto& list = manager.zuviHistoryCacheArray();
    ASSERT_EQ(100u, list.size());
    EXPECT_EQ(150, list.front().datetime);
    // Of the times 1 to 150 the newest hundred run from 150 down to 51.
    EXPECT_EQ(51, list.back().datetime);
    EXPECT_EQ(150, rows());  // older rows stay stored
}

TEST_F(ZuviHistoryTest, NullNameReadsBackEmptyAndDeleteAllEmptiesBothTypes) {
    // The row is written with plain SQL because insertHistory refuses an empty name and so cannot
    // produce a NULL one.
    DataBaseModel::executeInDatabase(
        [](sqlite3* db) {
            sqlite3_exec(db, "INSERT INTO zuvi_history(event_name,bonus,bonus_type,datetime,pop) VALUES(NULL,5,1,7,0)",
                         nullptr, nullptr, nullptr);
        },
        DataBaseModel::kBackgroundDatabase);
    // Gives type 2 a row as well, so the deletion below has both types to clear.
    ASSERT_TRUE(ZuviHistoryManager::insertHistory(event("x", 2, 9)));
    const auto list = ZuviHistoryDBA::getAllZuviHistory(1);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("", list[0].eventName);
    ZuviHistoryManager::deleteAllData();
    EXPECT_EQ(0, rows());
    EXPECT_EQ(0, ZuviHistoryManager::getLatestDatetime(1));
    EXPECT_EQ(0, ZuviHistoryManager::getLatestDatetime(2));
}

}  // namespace
