/*
 * Runs call-history queries against rows planted by the fixture and checks the lists that come
 * back: which rows a type selects, how rows of one number fold together, and which identities and
 * notifications come with them. The helper query() makes the object for a type and runs it at
 * once, so rows, SIM, cloud answers and offline data have to be in place before it is called.
 * Where a lookup or notification would arrive later, the tests pump the message loop before
 * judging the result.
 */
#include "app/calllog/ZVQueryCallogDefault.h"

#include "app/calllog/tests/CallLogFixture.h"

namespace {

using ZVQueryCallogTest = CallLogTest;

// The factory's result is dereferenced unchecked, so pass only 0 to 4; 5 and -1 give null.
CallLogList query(int32_t type) { return ZVQueryCallogDefault::createQueryCalllogObject(type)->queryCallog(); }

TEST_F(ZVQueryCallogTest, FilterObjectsByType) {
    EXPECT_EQ(nullptr, ZVQueryCallogDefault::createQueryCalllogObject(5));
    EXPECT_EQ(nullptr, ZVQueryCallogDefault::createQueryCalllogObject(-1));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZVQueryCallLogUnknown>(ZVQueryCallogDefault::createQueryCalllogObject(2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZVQueyCallLogAll>(ZVQueryCallogDefault::createQueryCalllogObject(0)));
    EXPECT_TRUE(ZVQueryCallogDefault().queryCallog().empty());
}

TEST_F(ZVQueryCallogTest, AnEmptyHistoryGivesNothingAndLooksNothingUp) {
    fakeCloud([](const std::vector<std::string>&) { return std::vector<CloudCallerIdInfo>{}; });
    for (int type = 0; type <= 4; ++type) EXPECT_TRUE(query(type).empty()) << type;
    // Gives a queued lookup the time to show itself. Checked straight after the queries, an empty
    // record of cloud requests would prove nothing.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(cloudQueries().empty());

    // With an unidentified number the lookup does start.
    addRow(-1, "13800138000", 2, kNow);
    EXPECT_EQ(1u, query(0).size());
    ASSERT_TRUE(platform::pumpUntil([&] { return !cloudQueries().empty(); }));
}

// Off a mainland-China SIM the identities are never read, so the lists look none up: an
// offline hit stored and announced would make the dial page read the list again, and look
// it up again, without end.
TEST_F(ZVQueryCallogTest, WithoutAChinaSimNothingIsLookedUpOrAnnounced) {
    writeDb("1000", {row("+8613800000001", "Offline shop")});
    addRow(-1, "13800000001", 2, kNow);  // missed
    for (const bool chinaSim : {true, false}) {
        SCOPED_TRACE(chinaSim ? "China SIM" : "foreign SIM");
        if (!chinaSim) setSim("234", "00");
        // The SIM answer is cached, so without this reset the second pass would still be judged by
        // the first SIM.
        SmartDailerSettingModel::resetChinaSimCacheForTesting();
        for (int type : {0, 1}) {  // the whole list, and one type's
            Recorder posts({N_DID_CALLERIDS_CHANGED});
            EXPECT_EQ(1u, query(type).size());
            ASSERT_TRUE(platform::pumpUntilIdle());
            // Of the four combinations just one announces: China SIM with the whole list. The row
            // itself is listed in all four.
            EXPECT_EQ(chinaSim && type == 0 ? 1u : 0u, posts.all().size()) << type;
        }
    }
}

TEST_F(ZVQueryCallogTest, OneTypeListsEachNumberOnceOverItsDays) {
    const std::string n = "13800138000";
    addRow(-1, n, 2, kNow, 3);
    addRow(-1, n, 2, kNow + 86400, 4);
    addRow(-1, n, 2, kNow + 2 * 86400 + 5, 5);  // newest
    addRow(-1, n, 1, kNow + 3 * 86400, 60);
    addRow(-1, "13900139000", 0, kNow);
    // The three rows of kind 2 fold into one entry that shows the newest call's time and its
    // duration of 5, not the sum of 12. The kind 1 row of the same number stays out, although it
    // is newer.
    auto missed = query(1);
    ASSERT_EQ(1u, missed.size());
    EXPECT_EQ(3, missed[0]->callCount);
    EXPECT_EQ(kNow + 2 * 86400 + 5, missed[0]->callTime);
    EXPECT_EQ(5, missed[0]->duration);
    ASSERT_EQ(1u, query(3).size());
    EXPECT_EQ("139-0013-9000", query(3)[0]->number.value_or(""));
    ASSERT_EQ(1u, query(4).size());
    EXPECT_EQ(60, query(4)[0]->duration);
}

TEST_F(ZVQueryCallogTest, UnknownMeansBelowZero) {
    addRow(-1, "13800138000", 0, kNow);
    addRow(0, "13900139000", 0, kNow + 1);
    own(7, "13700137000");
    addRow(7, "13700137000", 0, kNow + 2);
    auto unknown = query(2);
    ASSERT_EQ(1u, unknown.size());
    EXPECT_EQ("138-0013-8000", unknown[0]->number.value_or(""));
}

TEST_F(ZVQueryCallogTest, AllCallsCarryMissedRunsAndCachedIdentities) {
    const std::string a = "13800138000", b = "13900139000";
    addRow(-1, a, 1, kNow + 1);
    addRow(-1, a, 2, kNow + 2);
    addRow(-1, "+86" + a, 2, kNow + 3);  // the same number in another form
    addRow(-1, b, 2, kNow + 4);
    addRow(-1, b, 2, kNow + 5);
    addRow(-1, b, 0, kNow + 6);  // newest call answered
    ASSERT_TRUE(CallerDBA::addCallers({record(CallerIDModel::cacheKey(a), "Courier", 3)}));
    // Newest first: b leads, and its answered last call makes the missed count 0 despite two
    // missed rows before it. For a, the two latest calls are missed, giving 2, while all three
    // rows, the +86 one included, count as calls.
    auto list = query(0);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(0, list[0]->missedCount);
    EXPECT_EQ(nullptr, list[0]->callerID);
    EXPECT_EQ(2, list[1]->missedCount);
    EXPECT_EQ(3, list[1]->callCount);
    ASSERT_TRUE(list[1]->callerID);
    EXPECT_EQ("Courier", list[1]->callerID->name);
}

}  // namespace

namespace {

// Roaming: the network's country differs from the SIM's. Runs and identities are
// written and read in one form, so neither goes missing.
TEST_F(ZVQueryCallogTest, RoamingLosesNeitherMissedRunsNorIdentities) {
    setup("46000", "310260", "10", true);
    const std::string n = "13800138000";
    // Guards the setup: if both forms were equal here, the test would pass without exercising
    // roaming at all.
    ASSERT_NE(PhoneNumber::sharedInstance()->getNormalizedNumber(n),
              PhoneNumber::sharedInstance()->getNormalizedNumberAccordingNetwork(n));
    addRow(-1, n, 2, kNow + 1);
    addRow(-1, n, 2, kNow + 2);
    ASSERT_TRUE(CallerDBA::addCallers({record(CallerIDModel::cacheKey(n), "Courier", 3)}));
    auto list = query(0);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(2, list[0]->missedCount);
    ASSERT_TRUE(list[0]->callerID);
    EXPECT_EQ("Courier", list[0]->callerID->name);
}

}  // namespace
