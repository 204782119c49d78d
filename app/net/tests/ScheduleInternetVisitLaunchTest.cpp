/*
 * Runs the launch and activation jobs under a fake clock, with a fake client standing for the
 * layers above. Its hooks write what they are asked into a log, which the tests compare in order.
 * The jobs keep their gates, flags and pending notices in user defaults, and time passes only when
 * a test advances the clock. Queued work is pumped to its end before its results are read, and the
 * advertising tests add a local HTTP server.
 */
#include "app/foundation/BuildInfo.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/net/testing/FakeServerVisitsClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "app/foundation/UserDefaultsManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"

using platform::Value;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;
using SIV = ScheduleInternetVisit;

namespace {

class LaunchJobsTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
        SIV::resetForTesting();
        record();
    }
    void TearDown() override {
        // Queued jobs may still call hooks that capture this fixture, so they have to finish
        // before anything is reset.
        ASSERT_TRUE(platform::pumpUntilIdle());
        SIV::resetForTesting();
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // The layers above log what they are asked; task bonuses answer from `bonus_` (no
    // entry: failed).
    void record() {
        // Answers before it returns, so whatever a job does next runs inside this call and is
        // logged after it. An entry of 0 is a success, unlike a missing entry. Either callback may
        // be empty.
        above_.taskBonus = [this](int task, std::function<void(int)> success, std::function<void()> failed,
                                  bool local) {
            log_.push_back("task " + std::to_string(task) + (local ? " local" : ""));
            auto it = bonus_.find(task);
            if (it != bonus_.end()) {
                if (success) success(it->second);
            } else if (failed) {
                failed();
            }
        };
        above_.dialPageInFront = [this] { return dialInFront_; };
        above_.alert = [this](const std::string& t) { log_.push_back("alert " + t); };
        above_.checkboxAlert = [this](const std::string& t) { log_.push_back("checkbox " + t); };
        above_.toast = [this](const std::string& t) { log_.push_back("toast " + t); };
        above_.activate = [this] {  // on the service queue
            // Only counted, because log_ is a plain vector that must not be touched from another
            // queue; the counter is atomic.
            ++activations_;
            return true;
        };
        above_.zuvis = [this](bool all) { log_.push_back(all ? "zuvis all" : "zuvis new"); };
        above_.feedbackReplies = [this](std::function<void()>) { fetches_++; };
    }
    FakeServerVisitsClient above_;
    std::shared_ptr<platform::FakeClock> clock_;
    std::vector<std::string> log_;
    std::map<int, int> bonus_;
    bool dialInFront_ = false;
    std::atomic<int> fetches_{0};
    std::atomic<int> activations_{0};
};

TEST_F(LaunchJobsTest, ActivationRunsItsJobsInOrder) {
    // Without an identifier the advertising job sends no request, so this test needs no server.
    platform::Device::setAdvertisingIdentifier("");
    UserDefaultsManager::setIntValueForKey(20, "VOIP_REGISTER_TIME");
    // At 20 days after registration only the daily task 24 is asked, not the weekly 27. The dial
    // page is not in front, so no notice reaches the log.
    bonus_[24] = 120;
    SIV::onAppDidBecomeActive();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"zuvis all", "task 24 local"}), log_);
    EXPECT_EQ(1, SIV::voipConfigChecks());
    EXPECT_FALSE(SIV::lastVoipConfigCheckForced());
    EXPECT_EQ(1, activations_.load());
    EXPECT_EQ(1, fetches_.load());
}

// A gate stores the time at which it opens, and its interval includes the end point. With 60 s, a
// run at 0 is stamped, one at 59 leaves the stamp alone and one at 60 replaces it.
TEST_F(LaunchJobsTest, GatesOpenAgainOnlyAfterTheirIntervals) {
    struct Case {
        const char* key;
        double interval;
        std::function<void()> job;
    } cases[] = {
        {"AURORA_ACTIVATE_SCHEDULE", 60, [] { SIV::auroraActivate(); }},
        {"VOIP_USER_EXIST_CHECK_TIME", 43200, [] { SIV::checkZuvis(); }},
        {"INTERVAL_CHECK_SWAP", 604800, [] { SIV::checkDialerSwapSetting(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto stamp = [&] { return UserDefaultsManager::dateForKey(c.key); };
        // Read again for each row, as the rows before have moved the clock on.
        const double start = platform::Clock::now();
        c.job();  // never run: the first time counts
        EXPECT_EQ(std::optional<double>(start), stamp());
        clock_->advance(platform::Duration(c.interval - 1));
        c.job();
        EXPECT_EQ(std::optional<double>(start), stamp());
        clock_->advance(platform::Duration(1));
        c.job();
        EXPECT_EQ(std::optional<double>(start + c.interval), stamp());
    }
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2, activations_.load());
    // With its gate shut checkZuvis still asks, but only for the new ones, so its three calls log
    // all, new, all.
    EXPECT_EQ((std::vector<std::string>{"zuvis all", "zuvis new", "zuvis all"}), log_);
}

TEST_F(LaunchJobsTest, WeeklyAndDailyNotices) {
    struct Weekly {
        int n;
        std::string notice;
    } weekly[] = {
        {0, ""},
        {1, "连续使用7天，送您1M流量\n再坚持7天可获得更多免费流量！"},
        {4, "连续使用7天，送您4M流量\n再坚持7天可获得更多免费流量！"},
        {5, "坚持使用14天成就已达成\n送您5M流量！"},
        {6, "感谢您连续使用Zuvi电话，送您6M流量"},
    };
    for (const auto& w : weekly) EXPECT_EQ(w.notice, SIV::weeklyNotice(w.n)) << w.n;
    // The amount is in seconds: 3001 / 60 gives 50 minutes with the rest dropped, and the one
    // extra second selects the text for the first launch of the month. A plain 3000 gives the
    // daily text.
    auto month = SIV::dailyNotice(3001);
    EXPECT_EQ("本月首次启动\n获得50分钟通话时长", month.a);
    EXPECT_EQ(0, month.state);
    auto plain = SIV::dailyNotice(3000);
    EXPECT_EQ("今日启动奖励50分钟", plain.a);
    EXPECT_EQ("+50分钟", plain.b);
    EXPECT_EQ(1, plain.state);
}

// At 14 days the weekly task 27 is asked first, at 15 days only the daily task 24. If the weekly
// task succeeds, even with 0, the daily one is claimed without "local" and without a notice; if it
// fails, the daily one is asked as "local" and may show its own.
TEST_F(LaunchJobsTest, StartBonusFollowsTheRegistrationAgeAndWhereTheUserIs) {
    struct Case {
        const char* name;
        int registerDays;
        std::map<int, int> bonus;
        // With dailyAlertSet the daily notice is a toast instead of an alert with a check box.
        bool dialInFront, dailyAlertSet;
        std::vector<std::string> log;
        // The notice kept for later when the dial page is not in front, with its state below;
        // empty and 0 mean that nothing was kept.
        std::string stored;
        int storedState;
    } cases[] = {
        {"weekly 0: no notice, daily claimed silently",
         14,
         {{27, 0}, {24, 60}},
         true,
         false,
         {"task 27 local", "task 24"},
         "",
         0},
        {"weekly failed: daily instead",
         14,
         {{24, 3000}},
         true,
         false,
         {"task 27 local", "task 24 local", "checkbox +50分钟"},
         "",
         0},
        {"daily, dial page not in front, state 1", 15, {{24, 3000}}, false, false, {"task 24 local"}, "+50分钟", 1},
        {"daily with the check box ticked: a toast",
         15,
         {{24, 3000}},
         true,
         true,
         {"task 24 local", "toast 今日启动奖励50分钟"},
         "",
         0},
        {"weekly 5 in front: an alert",
         14,
         {{27, 5}},
         true,
         false,
         {"task 27 local", "alert 坚持使用14天成就已达成\n送您5M流量！", "task 24"},
         "",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        // User defaults outlive a row. Without this the last two rows would still find the notice
        // and the state 1 stored by the third.
        UserDefaultsManager::removeObjectForKey("APP_TASK_BONUS");
        UserDefaultsManager::removeObjectForKey("APP_TASK_BONUS_ALERT_ID");
        UserDefaultsManager::setIntValueForKey(c.registerDays, "VOIP_REGISTER_TIME");
        UserDefaultsManager::setBoolValueForKey(c.dailyAlertSet, "TASK_BONUS_DAILY_ALERT");
        bonus_ = c.bonus;
        dialInFront_ = c.dialInFront;
        SIV::onAppDataLoaded();
        // Read without pumping, since the hooks answer at once and the whole chain has run by now.
        EXPECT_EQ(c.log, log_);
        EXPECT_EQ(c.stored, UserDefaultsManager::stringForKey("APP_TASK_BONUS").value_or(""));
        EXPECT_EQ(c.storedState, UserDefaultsManager::intValueForKey("APP_TASK_BONUS_ALERT_ID"));
    }
    // With free calls off, not even the task bonus is asked for.
    UserDefaultsManager::setBoolValueForKey(false, "IS_VOIP_ON");
    log_.clear();
    SIV::onAppDataLoaded();
    EXPECT_TRUE(log_.empty());
}

TEST_F(LaunchJobsTest, AdvertisingActivation) {
    HttpTestServer server;
    server.onSequence("GET", "/ad/activate", {Reply(500, "no"), Reply(200, "ok")});
    ASSERT_TRUE(server.start());
    // The ampersand here and the space, slash and plus in the identifiers below show whether the
    // query values are escaped.
    SIV::setAdServer(server.url("/"), "50313&0474");
    platform::Device::setAdvertisingIdentifier("AD ID/1");
    platform::Device::setVendorIdentifier("vendor+1");
    SIV::adActivate();
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(1u, server.requests().size());
    // A 500 leaves the flag unset, so the job may try again once its gate opens.
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("IS_APP_AD_ACTIVATE"));
    SIV::adActivate();  // the gate holds it for 60 s
    clock_->advance(platform::Duration(60));
    SIV::adActivate();
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(2u, server.requests().size());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_APP_AD_ACTIVATE"));
    const std::string target = server.requests()[1].target;
    // A raw & in the app id would begin a new parameter, and a raw + can be read as a space, hence
    // %26 and %2B.
    EXPECT_NE(std::string::npos, target.find("appId=50313%260474&appVer=" + std::string(BuildInfo::kBuildNumber) +
                                             "&ifa=AD%20ID%2F1&ifv=vendor%2B1"));
    // The gate is open again here, so only the stored flag can hold the job back.
    clock_->advance(platform::Duration(60));
    SIV::adActivate();  // done
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2u, server.requests().size());
}

TEST_F(LaunchJobsTest, NoAdvertisingIdentifierSendsNoRequest) {
    HttpTestServer server;
    ASSERT_TRUE(server.start());
    SIV::setAdServer(server.url("/"), "1");
    platform::Device::setAdvertisingIdentifier("");
    SIV::adActivate();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(server.requests().empty());
    // Marked as done although nothing was sent, so later launches do not try again.
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_APP_AD_ACTIVATE"));
}

}  // namespace
