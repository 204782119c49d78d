/*
 * Checks how calls from a system history file are copied into the application's own calllog table.
 * The fixture creates that file with a call table and points the copier at it; each fixture test
 * adds system calls, runs the copy and compares the stored rows with the watermark, the ROWID in
 * user defaults up to which calls were taken.
 */
#include "app/calllog/AdvancedSyncCalllog.h"

#include "app/calllog/tests/CallLogFixture.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/AdvancedCalllog.h"

namespace {

class AdvancedSyncCalllogTest : public CallLogTest {
protected:
    void SetUp() override {
        CallLogTest::SetUp();
        systemPath_ = home_ + "/call_history.db";
        AdvancedSyncCalllog::setDbFilePath(systemPath_);
        ASSERT_EQ(SQLITE_OK, sqlite3_open(systemPath_.c_str(), &system_));
        // Another connection may hold the file's lock for a moment; this one then waits up to 10
        // seconds before it reports busy.
        sqlite3_busy_timeout(system_, 10000);
        exec(
            "CREATE TABLE call (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT, date INTEGER, "
            "duration INTEGER, flags INTEGER, id INTEGER)");
    }
    void TearDown() override {
        sqlite3_close(system_);
        // The path is static and outlives the fixture object, so it is reset for the tests that
        // follow.
        AdvancedSyncCalllog::setDbFilePath("");
        CallLogTest::TearDown();
    }
    void exec(const std::string& text) {
        // A failed ASSERT leaves only this helper; a test body that called it goes on.
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(system_, text.c_str(), nullptr, nullptr, nullptr)) << text;
    }
    void systemCall(const std::string& address, int date, int duration, int flags, int id = -1) {
        // The address goes into the statement unescaped, so test addresses must not contain a
        // single quote.
        exec("INSERT INTO call(address,date,duration,flags,id) VALUES('" + address + "'," + std::to_string(date) + "," +
             std::to_string(duration) + "," + std::to_string(flags) + "," + std::to_string(id) + ")");
    }
    // Returned as a raw value so that a test can tell an absent watermark (null) from a stored 0.
    static platform::Value watermark() { return UserDefaultsManager::objectForKey(LAST_SYN_SYSTEMCALLLOG_ROWID.name); }

    std::string systemPath_;
    sqlite3* system_ = nullptr;
};

TEST(AdvancedSyncCalllogFlagsTest, CallTypeOfAFlagsValue) {
    struct Case {
        int32_t duration, flags, type;
    };
    // Flags 5 is outgoing with or without a duration. Flags 4 is incoming with a talk time and
    // missed without one. The values 1 and 0 come out as outgoing.
    for (const auto& c : std::vector<Case>{{0, 5, 0}, {30, 5, 0}, {30, 4, 1}, {0, 4, 2}, {0, 1, 0}, {9, 0, 0}})
        EXPECT_EQ(c.type, AdvancedSyncCalllog::getCallTypeWithFlags(c.duration, c.flags))
            << c.flags << "/" << c.duration;
}

TEST_F(AdvancedSyncCalllogTest, TheFirstCopyEmptiesTheOwnHistory) {
    addRow(-1, "10086", 0, kNow);
    // False because the system table holds nothing to copy, yet the own row is gone: the clearing
    // does not depend on finding new calls.
    EXPECT_FALSE(AdvancedSyncCalllog::copySystemCalllogToZVDialer(AdvancedCalllog::getZVDialerDBPath()));
    EXPECT_TRUE(rows().empty());
    // The stored 0 marks the first copy as done, which is why the next one keeps the existing row.
    EXPECT_EQ(0, watermark().intValue());
    // Later copies keep what is there.
    addRow(-1, "10086", 0, kNow);
    systemCall("13800138000", kNow + 1, 0, 4);
    EXPECT_TRUE(AdvancedSyncCalllog::copySystemCalllogToZVDialer(""));
    EXPECT_EQ(2u, rows().size());
}

TEST_F(AdvancedSyncCalllogTest, NewTelephoneCallsAreCopiedOnce) {
    systemCall("13800138000", kNow + 1, 0, 4, 7);       // 1 missed
    systemCall("13900139000", kNow + 2, 0, 5);          // 2 outgoing
    systemCall("13700137000", kNow + 3, 20, 4 | 8);     // 3 incoming (other bits ignored)
    systemCall("someone@example.com", kNow + 4, 9, 4);  // 4 not a phone number
    systemCall("13600136000", kNow + 5, 9, 1);          // 5 not a telephone call
    systemCall("13500135000", kNow + 0, 9, 2);          // 6 not a telephone call
    EXPECT_TRUE(AdvancedSyncCalllog::copySystemCalllogToZVDialer(""));
    const auto stored = rows();
    ASSERT_EQ(3u, stored.size());
    // Stored newest ROWID first.
    EXPECT_EQ((Row{-1, "13700137000", 1, 20, kNow + 3, 0}), stored[0]);
    EXPECT_EQ((Row{-1, "13900139000", 0, 0, kNow + 2, 0}), stored[1]);
    // The system's person id 7 owns no number here: the insert gives the row its owner.
    EXPECT_EQ((Row{-1, "13800138000", 2, 0, kNow + 1, 0}), stored[2]);
    EXPECT_EQ(4, watermark().intValue());  // the "@" row was the newest telephone call

    // Rows 5 and 6 lie above the watermark but are still no telephone calls, so there is nothing
    // to store.
    EXPECT_FALSE(AdvancedSyncCalllog::copySystemCalllogToZVDialer(""));
    systemCall("13400134000", kNow + 9, 3, 5);
    EXPECT_TRUE(AdvancedSyncCalllog::copySystemCalllogToZVDialer(""));
    EXPECT_EQ(4u, rows().size());
    // The six earlier inserts used ROWIDs 1 to 6, so the new call is 7.
    EXPECT_EQ(7, watermark().intValue());
}

TEST_F(AdvancedSyncCalllogTest, TheWatermarkAdvancesOnlyWhenTheRowsAreStored) {
    // With a watermark already present, this run is not a first copy.
    UserDefaultsManager::setIntValueForKey(0, LAST_SYN_SYSTEMCALLLOG_ROWID.name);
    systemCall("13800138000", kNow, 0, 5);
    systemCall("999", kNow + 1, 0, 5);
    failInsertsOf("999");
    EXPECT_FALSE(AdvancedSyncCalllog::copySystemCalllogToZVDialer(""));
    EXPECT_EQ(0, watermark().intValue());
    // The call from 13800138000 was not refused itself, but it is rolled back together with the
    // refused one.
    EXPECT_TRUE(rows().empty());
    sql("DROP TRIGGER refuse");
    // The watermark stayed at 0, so the retry finds both calls again.
    EXPECT_TRUE(AdvancedSyncCalllog::copySystemCalllogToZVDialer(""));
    EXPECT_EQ(2u, rows().size());
    EXPECT_EQ(2, watermark().intValue());

    // An unreadable file gives no rows and leaves the watermark.
    AdvancedSyncCalllog::setDbFilePath(home_ + "/missing.db");
    EXPECT_FALSE(AdvancedSyncCalllog::copySystemCalllogToZVDialer(""));
    EXPECT_EQ(2, watermark().intValue());
}

TEST_F(AdvancedSyncCalllogTest, TheApplicationNeverReadsTheSystemHistory) {
    systemCall("13800138000", kNow, 0, 5);
    addRow(-1, "10086", 0, kNow);
    Recorder changes({N_CALL_LOG_CHANGED});
    CallLog::syncCalllog();
    // The row count alone would not prove much: a first copy would clear the own row and store the
    // system call, again leaving one. The null watermark below tells the two apart.
    EXPECT_EQ(1u, rows().size());
    EXPECT_TRUE(changes.all().empty());
    EXPECT_TRUE(watermark().isNull());
}

}  // namespace
