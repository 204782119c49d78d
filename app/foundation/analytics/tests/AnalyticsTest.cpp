/*
 * Checks how analytics events are counted, stored, filtered and sent, by reading back the calls
 * that AnalyticsKit recorded. The manager, the count store, the kit and the app key are
 * process-wide, so the fixture resets them around each test. A fake clock lets a test pass a day
 * at once. The usual path is start, log, save, advance the clock, restart, then compare the
 * recorded calls; restart clears memory but leaves the stored file, which is how counts carry
 * over.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "app/foundation/analytics/UmengEventLogCacheStore.h"
#include "app/foundation/analytics/ZVAnalyticAgentUmeng.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/AnalyticsKit.h"

using platform::AnalyticsKit;
using Op = AnalyticsKit::Op;

namespace {

// Keeps the recorded order, which the tests that compare sent[0] and sent[1] rely on.
std::vector<AnalyticsKit::Call> callsOf(Op op) {
    std::vector<AnalyticsKit::Call> out;
    for (auto& c : AnalyticsKit::calls())
        if (c.op == op) out.push_back(c);
    return out;
}

// Builds the expected form of a sent count, to be compared as a whole; fields not set here keep
// the defaults of Call.
AnalyticsKit::Call counted(const std::string& id, const std::string& label, int64_t count) {
    AnalyticsKit::Call c;
    c.op = Op::Event;
    c.name = id;
    c.label = label;
    c.number = count;
    return c;
}

}  // namespace

class AnalyticsTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The clock is in place before a test can start the manager, so the dates the agent stores
        // come from fake time.
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        AnalyticsKit::reset();
        ZVAnalyticManager::resetForTesting();
        UmengEventLogCacheStore::defaultStore()->forgetForTesting();
        ZVAnalyticAgentUmeng::setAppKey(std::string("0123456789abcdef01234567"));
    }
    void TearDown() override {
        // Queued work has to finish while the fake clock and the temporary device are still there;
        // run later, it would meet the state of the next test.
        ASSERT_TRUE(platform::pumpUntilIdle());
        ZVAnalyticManager::resetForTesting();
        UmengEventLogCacheStore::defaultStore()->forgetForTesting();
        ZVAnalyticAgentUmeng::setAppKey(std::nullopt);
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // A new process: nothing in memory, the manager not started.
    void restart(int32_t policy = 1, const std::map<std::string, std::string>& serverConfig = {}) {
        // The clock and the app key are left alone, so time runs on from the earlier start. The
        // server configuration is set before start, so the agent finds it when it starts.
        ZVAnalyticManager::resetForTesting();
        UmengEventLogCacheStore::defaultStore()->forgetForTesting();
        AnalyticsKit::reset();
        AnalyticsKit::setServerConfig(serverConfig);
        start(policy);
    }
    void start(int32_t policy = 1) {
        ZVAnalyticManager::sharedManager()->startWithAgentTypesReportPolicy(ZVAnalyticManager::kAgentUmeng, policy);
        // Work that the start queued is done before the test looks at the kit.
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    std::shared_ptr<platform::FakeClock> clock_;
};

TEST_F(AnalyticsTest, StartConfiguresTheKitOnceWithoutChannel) {
    auto manager = ZVAnalyticManager::sharedManager();
    manager->logEvent("EV_BEFORE_START");  // no agent yet: lost
    start();
    // The list already holds an agent, so this call returns early: policy 0 is ignored, and the
    // checks below find one Start call that still carries policy 1.
    manager->startWithAgentTypesReportPolicy(1, 0);
    EXPECT_EQ(manager->agents().size(), 1u);
    EXPECT_FALSE(AnalyticsKit::crashReportEnabled());
    EXPECT_FALSE(AnalyticsKit::logEnabled());
    auto starts = callsOf(Op::Start);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].name, "0123456789abcdef01234567");
    EXPECT_EQ(starts[0].number, 1);
    EXPECT_EQ(starts[0].key, "");
    // EV_BEFORE_START must not turn up in the counts later, since nothing holds it back for the
    // agent.
    EXPECT_TRUE(UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary().empty());
}

TEST_F(AnalyticsTest, NoAgentKindStartsNothing) {
    // 2 shares no bit with kAgentUmeng, which is 1, so no agent is made.
    ZVAnalyticManager::sharedManager()->startWithAgentTypesReportPolicy(2, 1);
    EXPECT_TRUE(ZVAnalyticManager::sharedManager()->agents().empty());
    EXPECT_TRUE(AnalyticsKit::calls().empty());
}

TEST_F(AnalyticsTest, PlainEventsAreCountedAndSentAtTheNextDueStart) {
    start();
    auto manager = ZVAnalyticManager::sharedManager();
    // Three plain events and one labelled event make two entries: a plain event is counted under
    // its own id as label, giving EV_DIAL/EV_DIAL with 3 and EV_DIAL/pad with 1.
    for (int i = 0; i < 3; ++i) manager->logEvent("EV_DIAL");
    manager->logEventLabel("EV_DIAL", "pad");
    EXPECT_TRUE(callsOf(Op::Event).empty());
    manager->saveStatus();

    // The first start sent (nothing) and stored the date: a day has not passed yet.
    restart();
    EXPECT_TRUE(callsOf(Op::Event).empty());
    EXPECT_EQ(UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary().size(), 2u);

    // A day is 24 * 3600 = 86400 seconds; one more puts the next start past the limit.
    clock_->advance(platform::Duration(86401));
    restart();
    auto sent = callsOf(Op::Event);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], counted("EV_DIAL", "EV_DIAL", 3));
    EXPECT_EQ(sent[1], counted("EV_DIAL", "pad", 1));
    // Sending clears both the file and the memory, so the same counts are not sent again.
    EXPECT_FALSE(platform::Files::exists(UmengEventLogCacheStore::eventLogCacheStorePath()));
    EXPECT_TRUE(UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary().empty());
}

TEST_F(AnalyticsTest, PolicyZeroSendsAtEveryStart) {
    start(0);
    ZVAnalyticManager::sharedManager()->logEvent("EV_A");
    ZVAnalyticManager::sharedManager()->saveStatus();
    // The clock has not moved since the first start, so it is policy 0 that makes the count go
    // out.
    restart(0);
    EXPECT_EQ(callsOf(Op::Event).size(), 1u);
}

TEST_F(AnalyticsTest, CountsReachDiskWithoutSaveStatus) {
    start();
    ZVAnalyticManager::sharedManager()->logEvent("EV_A");
    // The wait allows one second beyond the save delay.
    ASSERT_TRUE(
        platform::pumpUntil([] { return platform::Files::exists(UmengEventLogCacheStore::eventLogCacheStorePath()); },
                            ZVAnalyticAgentUmeng::kCountsSaveDelay + std::chrono::seconds(1)));
    // Emptying the memory makes the next read come from the file, which proves that the count was
    // written.
    UmengEventLogCacheStore::defaultStore()->forgetForTesting();
    auto counts = UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].second, 1);
}

TEST_F(AnalyticsTest, BlackListsComeFromTheOnlineConfiguration) {
    // Must come before start. The semicolon separates ids, so both EV_X and EV_Y are blocked, one
    // tried as a counted event and one with attributes.
    AnalyticsKit::setServerConfig({{"eventIdBlacklist", "EV_X;EV_Y"}, {"pageViewBlacklist", "Hidden"}});
    start();
    auto manager = ZVAnalyticManager::sharedManager();
    manager->logEvent("EV_X");
    manager->logEventAttributes("EV_Y", {{"k", "v"}});
    manager->logEventAttributes("EV_Z", {{"k", "v"}});
    manager->beginLogPageView("Hidden");
    manager->beginLogPageView("Shown");
    EXPECT_TRUE(UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary().empty());
    ASSERT_EQ(callsOf(Op::EventAttributes).size(), 1u);
    EXPECT_EQ(callsOf(Op::EventAttributes)[0].name, "EV_Z");
    ASSERT_EQ(callsOf(Op::BeginLogPageView).size(), 1u);
    EXPECT_EQ(callsOf(Op::BeginLogPageView)[0].name, "Shown");
}

TEST_F(AnalyticsTest, CountCachedBeforeBlackListingIsDroppedWhenSent) {
    start();
    ZVAnalyticManager::sharedManager()->logEvent("EV_X");
    ZVAnalyticManager::sharedManager()->saveStatus();
    clock_->advance(platform::Duration(86401));
    // EV_X was counted while it was still allowed; the list arrives with this start. The count is
    // neither sent nor kept for a later one.
    restart(1, {{"eventIdBlacklist", "EV_X"}});
    EXPECT_TRUE(callsOf(Op::Event).empty());
    EXPECT_TRUE(UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary().empty());
}

TEST_F(AnalyticsTest, CallsFromOtherThreadsMoveToTheMainThread) {
    start();
    // Shared and atomic: the detached thread may still be ending when the test returns.
    auto done = std::make_shared<std::atomic<bool>>(false);
    platform::Thread::detach([done] {
        ZVAnalyticManager::sharedManager()->logEventAttributes("EV_BG", {});
        done->store(true);
    });
    // Pumping lets the moved call run on this thread; the test waits both for the logging call to
    // return and for the kit to record it.
    ASSERT_TRUE(platform::pumpUntil([&] { return done->load() && callsOf(Op::EventAttributes).size() == 1; }));
}

TEST_F(AnalyticsTest, ActionBlockLogsItsDurationOnlyWhenItSaysYes) {
    start();
    auto manager = ZVAnalyticManager::sharedManager();
    manager->logEventDurationActionBlock("EV_T", [&] {
        // The block moves the fake clock by 0.25 seconds, which is recorded as 250 milliseconds.
        // The block that returns false and the null block record nothing, so three calls leave one
        // duration.
        clock_->advance(platform::Duration(0.25));
        return true;
    });
    manager->logEventDurationLabelActionBlock("EV_T", "l", [] { return false; });
    manager->logEventDurationActionBlock("EV_T", nullptr);
    auto durations = callsOf(Op::EventDuration);
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_EQ(durations[0].number, 250);
}

TEST(UmengEventIdAndLabelModel, EqualityNeedsLabels) {
    UmengEventIdAndLabelModel a("E", std::string("l")), b("E", std::string("l")), none("E", std::nullopt);
    EXPECT_TRUE(a.isEqualToModel(b));
    EXPECT_EQ(a.hash(), b.hash());
    // A model without a label is not equal even to itself.
    EXPECT_FALSE(none.isEqualToModel(none));
    EXPECT_EQ(a.description(), "(<E,l>)");
}

TEST_F(AnalyticsTest, DamagedCacheFileCountsAsEmpty) {
    // SetUp made the store forget its counts, so the read below has to load this file.
    ASSERT_TRUE(platform::Files::writeFileAtomically(UmengEventLogCacheStore::eventLogCacheStorePath(),
                                                     std::string("not an archive")));
    EXPECT_TRUE(UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary().empty());
}
