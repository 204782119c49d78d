// The caller cache table on the fake clock.
#include <sqlite3.h>

#include "CallerIdFixture.h"

namespace {

class CallerDBATest : public CallerIdTest {
protected:
    // Seconds, the unit in which the fake clock is advanced.
    static constexpr double kHour = 3600;
    static constexpr double kDay = 24 * kHour;
};

// Rows of five levels are written at one moment and then age together. Level 0 drops out between
// 23 and 25 hours, levels 1 and 3 by 15 days and a second, and level 5 by 30 days and a second;
// level 4 is still fresh then.
TEST_F(CallerDBATest, FreshnessByLevel) {
    EXPECT_TRUE(
        CallerDBA::addCallers({record("+86100", "", 0), record("+86101", "Cloud", 1), record("+86102", "Offline", 3),
                               record("+86104", "Mine", 4), record("+86105", "Marked", 5)}));
    struct Case {
        double age;
        std::vector<std::string> fresh;
    };
    double elapsed = 0;
    for (const Case& c : std::vector<Case>{{23 * kHour, {"+86100", "+86101", "+86102", "+86104", "+86105"}},
                                           {25 * kHour, {"+86101", "+86102", "+86104", "+86105"}},
                                           {15 * kDay + 1, {"+86104", "+86105"}},
                                           {30 * kDay + 1, {"+86104"}}}) {
        // Case ages count from the insert, but the clock moves by steps, so only the difference is
        // added: the second case advances 25 - 23 = 2 hours. The cases must therefore stay in
        // rising order of age.
        clock().advance(platform::Duration(c.age - elapsed));
        elapsed = c.age;
        auto all = CallerDBA::getAllCacheCallerIDs();
        ASSERT_TRUE(all);
        std::vector<std::string> numbers;
        for (const auto& [number, info] : *all) numbers.push_back(number);
        // The expected lists are written in ascending order; sorting keeps the comparison
        // independent of the order in which the container yields its entries.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(c.fresh, numbers) << c.age;
        // The single-number read must agree with the whole-table read for each number, including
        // those that have expired.
        for (const auto& n : {"+86100", "+86101", "+86102", "+86104", "+86105"})
            EXPECT_EQ(std::count(c.fresh.begin(), c.fresh.end(), n) == 1,
                      CallerDBA::queryCacheCallerIdByNumber(n) != nullptr)
                << n << " at " << c.age;
    }
    auto marks = CallerDBA::getAllCacheMarks();  // levels 4 and 5, whatever their age
    EXPECT_EQ(2u, marks.size());
    EXPECT_TRUE(marks.count("+86105"));
}

// The first number is cached as unidentified (level 0) although the national database can name it.
// After 25 hours that row is stale, and the check after a package looks it up again and stores the
// offline answer at level 3. The cached number has no country prefix while the database row has
// "+86", so the lookup form has to bridge the two.
TEST_F(CallerDBATest, StaleUnidentifiedRowsAreCheckedAgainAfterACityPackage) {
    writeDb("1000", {row("+8613800000001", "Found later")});
    EXPECT_TRUE(CallerDBA::addCallers({record("13800000001", "", 0), record("13800000002", "", 1)}));
    clock().advance(platform::Duration(25 * kHour));
    EXPECT_EQ(nullptr, CallerDBA::queryCacheCallerIdByNumber("13800000001"));
    // Installed after the first write, so the single notification expected below comes from the
    // recheck alone.
    Recorder changes({N_DID_CALLERIDS_CHANGED});
    CallerDBA::updateCacheAfterCityDown();
    auto found = CallerDBA::queryCacheCallerIdByNumber("13800000001");
    ASSERT_TRUE(found);
    EXPECT_EQ("Found later", found->name);
    EXPECT_EQ(3, found->callerIDCacheLevel);
    EXPECT_EQ(1u, changes.all().size());
}

TEST_F(CallerDBATest, MarksSurviveOtherWritesAndReplaceAnything) {
    Recorder changes({N_DID_CALLERIDS_CHANGED});
    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000001", "My mark", 4)}));
    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000001", "Cloud", 2)}));  // spares the mark, still notifies
    // The level 2 write reports success and notifies, yet leaves the level 4 row as it was.
    EXPECT_EQ("My mark", CallerDBA::queryCacheCallerIdByNumber("+8613800000001")->name);
    EXPECT_EQ(2u, changes.all().size());

    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000002", "Cloud", 2)}));
    clock().advance(platform::Duration(10));
    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000002", "Offline", 3)}));  // replaces
    EXPECT_EQ("Offline", CallerDBA::queryCacheCallerIdByNumber("+8613800000002")->name);
    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000002", "Mark", 4)}));
    // Level 3 has replaced level 2, and now level 4 replaces level 3.
    auto mark = CallerDBA::queryCacheCallerIdByNumber("+8613800000002");
    EXPECT_EQ(4, mark->callerIDCacheLevel);

    CallerDBA::deleteMarkedCallerForNumber("+8613800000002");
    // Nothing comes back from beneath the mark: the earlier offline row was overwritten, not kept.
    EXPECT_EQ(nullptr, CallerDBA::queryCacheCallerIdByNumber("+8613800000002"));
    // Five addCallers calls and one deletion, each posting once.
    EXPECT_EQ(6u, changes.all().size());
    EXPECT_TRUE(CallerDBA::addCallersNotify({record("+8613800000003", "Quiet", 2)}, false));
    EXPECT_FALSE(CallerDBA::addCallers({}));  // an empty list runs and posts nothing
    EXPECT_EQ(6u, changes.all().size());
    // Clears marks as well: "My mark" from the start of the test is still stored up to this point.
    CallerDBA::deleteAllCache();
    EXPECT_TRUE(CallerDBA::getAllCacheMarks().empty());
}

TEST_F(CallerDBATest, FieldsRoundTripIncludingQuotes) {
    // The quotes and the semicolon would end a statement pasted together from text, so the name
    // must travel as a value and come back unchanged.
    auto r = record("+8613800000001", "O'Brien's \"shop\"; DROP TABLE CALLER;--", 5, "fraud");
    r->isVerified = true;
    r->markCount = 17;
    // Above the signed 32-bit maximum of 2,147,483,647: read back as a signed int it would turn
    // into -294,967,296.
    r->vipID = 4000000000u;
    r->versionTime = "1234";
    EXPECT_TRUE(CallerDBA::addCallers({r}));
    auto back = CallerDBA::queryCacheCallerIdByNumber("+8613800000001");
    ASSERT_TRUE(back);
    EXPECT_EQ(r->name, back->name);
    EXPECT_EQ("fraud", back->callerType);
    EXPECT_TRUE(back->isVerified);
    EXPECT_EQ(17, back->markCount);
    EXPECT_EQ(4000000000u, back->vipID);
    EXPECT_EQ("1234", back->versionTime);
    EXPECT_EQ(5, back->callerIDCacheLevel);
    // The whole text has to be compared as one number. Read as SQL, its condition would match the
    // stored row.
    EXPECT_EQ(nullptr, CallerDBA::queryCacheCallerIdByNumber("+8613800000001' OR '1'='1"));
}

// The SIM rule closes the fresh reads only: writing still succeeds, and the marks can still be
// listed.
TEST_F(CallerDBATest, WithoutAChinaSimFreshReadsGiveNothing) {
    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000001", "Shop", 2), record("+8613800000002", "Marked", 5)}));
    setSim("310", "260");
    // The answer about the SIM is cached, so it has to be dropped after the change or the earlier
    // one could still be used.
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
    EXPECT_FALSE(CallerDBA::getAllCacheCallerIDs());
    EXPECT_EQ(nullptr, CallerDBA::queryCacheCallerIdByNumber("+8613800000001"));
    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000003", "Written", 5)}));
    // The two level 5 rows, one written before the SIM change and one after; the level 2 row is no
    // mark.
    EXPECT_EQ(2u, CallerDBA::getAllCacheMarks().size());
}

TEST_F(CallerDBATest, AFailingBatchRollsBackAndALaterWriteLands) {
    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000001", "Kept", 2)}));
    // A trigger makes the second insert of the batch fail.
    DataBaseModel::executeInDatabase(
        [](sqlite3* db) {
            // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so
            // the rollback of the whole batch has to come from the code under test.
            sqlite3_exec(db,
                         "CREATE TRIGGER fail_bad BEFORE INSERT ON CALLER WHEN NEW.name = 'bad' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                         nullptr, nullptr, nullptr);
        },
        DataBaseModel::kBackgroundDatabase);
    Recorder changes({N_DID_CALLERIDS_CHANGED});
    // The good record comes first on purpose: it is written before the second one fails, so
    // finding "Kept" afterwards shows that the earlier insert was undone too.
    EXPECT_FALSE(CallerDBA::addCallers({record("+8613800000001", "Replaced", 2), record("+8613800000002", "bad", 2)}));
    EXPECT_TRUE(changes.all().empty());
    EXPECT_EQ("Kept", CallerDBA::queryCacheCallerIdByNumber("+8613800000001")->name);
    // Starts as true so that the test fails if the block never runs. SQLite reports autocommit as
    // off while a transaction is open.
    bool inTransaction = true;
    DataBaseModel::executeInDatabase([&](sqlite3* db) { inTransaction = !sqlite3_get_autocommit(db); },
                                     DataBaseModel::kBackgroundDatabase);
    EXPECT_FALSE(inTransaction);
    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000003", "Later", 2)}));
    EXPECT_EQ("Later", CallerDBA::queryCacheCallerIdByNumber("+8613800000003")->name);
    // This one comes from the later write; the failed batch posted nothing.
    EXPECT_EQ(1u, changes.all().size());
}

}  // namespace
