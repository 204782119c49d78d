// The calling screen driven through a recording engine, the fake clock and scripted
// events: talk time and free minutes, the start, errors and compensation, the call-back
// switch, the hang-up record, and the call-back wizard.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/calling/ui/controls/CallFunctionButtons.h"
#include "app/calling/ui/controls/CallHeaderView.h"
#include "app/calling/ui/displays/CallProceedingDisplay.h"
#include "app/calling/ui/hangup/CallViewController.h"
#include "app/calling/ui/hangup/CallbackWizardViewController.h"
#include "app/calling/ui/hangup/HangupController.h"
#include "app/calling/ui/hangup/testing/ScopedCallScreenEngine.h"
#include "app/calling/ui/hangup/tests/HangupFixture.h"
#include "app/calling/ui/views/VoipTopSectionMiddleView.h"
#include "app/rewards/ui/bonus/TaskBonusManager.h"
#include "app/rewards/ui/bonus/testing/ScopedTaskBonusRunner.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/voip/VOIPCall.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "app/voip/CallRingUtil.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/SoundDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"

namespace {

using Info = std::map<std::string, std::string>;

// What the screen asked of the engine, in order of asking. The hooks installed in SetUp write it
// and the tests read it; a test that runs several calls clears the field it checks in between, as
// the lists otherwise add up.
struct EngineRecord {
    std::vector<std::string> calls;
    std::vector<uint64_t> hangups;
    std::vector<std::string> backCalls;
    int backCallHangups = 0;
    int accepts = 0;
    int checks = 0;
    std::vector<std::string> dtmf;
    std::vector<bool> mutes, speakers;
    // Outgoing and incoming calls draw from this one counter, so the first call of a test has
    // request 1 and each later one a new number. That is what lets a test tell whose call was hung
    // up.
    uint64_t nextRequest = 1;
};

// Each test opens a screen with open(), plays the engine's part by calling the screen's on...
// methods itself, moves the fake clock with seconds(), and then reads the navigation stack, the
// stored defaults and the records kept here.
class CallViewTest : public HangupTest {
protected:
    void SetUp() override {
        HangupTest::SetUp();
        // The default place is at home and on Wi-Fi, where a start shows no banner and a call-back
        // asks no roaming question. Tests for the other branches set Europe/Berlin or a mobile
        // network before they open the screen.
        platform::Device::setTimeZoneName("Asia/Shanghai");
        UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
        UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        platform::AudioPlayer::setOutputDevice(std::make_shared<platform::SoundDevice>());
        // Tones of earlier tests are dropped here, so an empty lastTone() means that nothing was
        // played since this point or since a later clearRecord().
        platform::AudioPlayer::clearRecord();
        // The hooks below capture this fixture, so they must be gone before it is; TearDown resets
        // engine_ for that reason.
        CallViewController::Engine e;
        // The delegate is ignored: no event comes from the engine by itself, and a call stays in
        // its state until the test calls onConnected, onDisconected or another event on the
        // screen.
        e.call = [this](const std::string& number, std::shared_ptr<CallStateChangeDelegate>) {
            engine.calls.push_back(number);
            return engine.nextRequest++;
        };
        e.incomingRequest = [this] { return engine.nextRequest++; };
        e.hangup = [this](uint64_t request) { engine.hangups.push_back(request); };
        e.accept = [this] { ++engine.accepts; };
        e.mute = [this](bool on) { engine.mutes.push_back(on); };
        e.speaker = [this](bool on) { engine.speakers.push_back(on); };
        e.sendDTMF = [this](const std::string& key) { engine.dtmf.push_back(key); };
        e.checkCallState = [this] { ++engine.checks; };
        e.backCall = [this](const std::string& number, std::weak_ptr<VoipBackCallDelegate>) {
            engine.backCalls.push_back(number);
        };
        e.backCallHangup = [this] { ++engine.backCallHangups; };
        engine_.emplace(std::move(e));
        // Claims are recorded; a task with an answer succeeds with it, others never answer.
        runner_.emplace(
            [this](int task, CalderFeatureExecutor::TaskBonusSuccess ok, CalderFeatureExecutor::TaskBonusFailure) {
                // The claim is noted and answered on the main thread, so a test pumps before it
                // reads claims. The failure callback is never used: a task missing from
                // bonusAnswers just stays open, which is how the waiting for a compensation is
                // tested.
                platform::runOnMain([this, task, ok] {
                    claims.push_back(task);
                    // The success callback may be empty, so it is checked as well; the claim
                    // counts either way.
                    if (auto it = bonusAnswers.find(task); it != bonusAnswers.end() && ok)
                        ok(it->second, TaskBonusResultInfo{false, true, true});
                });
            });
    }
    // The order matters. A released screen still hangs up its own call, so the screen has to go,
    // and the main queue to run dry, while the engine and bonus hooks are in place. Only then are
    // the hooks removed and the process-wide device settings put back.
    void TearDown() override {
        // Closing with the cancel button takes the declining branch of a question left open, so no
        // alert stays visible for the next test.
        for (auto& alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        navigation->popToRootViewController(false);
        screen.reset();
        platform::pumpUntilIdle();
        engine_.reset();
        runner_.reset();
        platform::AudioPlayer::setOutputDevice(nullptr);
        platform::ReachabilitySource::inject(platform::ReachabilitySource::hostState());
        platform::Device::setTimeZoneName("");
        HangupTest::TearDown();
    }

    // Calling screens share one count-up: the last screen's count ends at its next step,
    // then the new screen's count takes its first step at once.
    std::shared_ptr<CallViewController> open(int mode, const std::string& number = "13800138000") {
        // One ticker step is 0.1 s. Advancing by it lets the previous screen's count notice its
        // end; without it the old count would still be due when the new screen starts to count.
        if (opened_) seconds(0.1);
        opened_ = true;
        screen = CallViewController::instanceWithNumberAndCallMode(number, mode);
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(platform::pumpUntilIdle());
        // Advancing by zero moves no time but runs what is due now, which is the first step of the
        // new count.
        seconds(0);
        return screen;
    }
    bool opened_ = false;
    static void seconds(double s) { platform::EventInjector::advanceClock(s); }
    // Empty unless the after-call page is on top, so the tests also use it to show that the page
    // was not opened. The model is what the calling screen handed over: duration, minutes left,
    // error code and call mode.
    std::optional<HangupModel> afterCallModel() {
        auto page = std::dynamic_pointer_cast<HangupController>(navigation->topViewController());
        if (!page) return std::nullopt;
        return page->modelGenerator()->hangupModel();
    }
    std::string progressText() { return screen->proceedingDisplay()->stateView()->visibleText(); }
    std::vector<std::string> banners() {
        std::vector<std::string> out;
        for (const auto& m : screen->headerDisplay()->contents()) out.push_back(m.get()->text());
        return out;
    }
    bool hasBanner(const std::string& text) {
        auto b = banners();
        return std::find(b.begin(), b.end(), text) != b.end();
    }
    size_t usageCount(const std::string& path) { return usage(path).size(); }
    // Gives the file of the newest tone, or an empty string when none was played, so a test can
    // compare with "" to expect silence.
    std::string lastTone() {
        auto played = platform::AudioPlayer::record();
        return played.empty() ? std::string() : played.back().file;
    }
    // The newest of the visible alerts, or null when there is none; tests compare with null to
    // show that no question was asked.
    std::shared_ptr<platform::AlertView> alert() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    // The record, not to be confused with engine_ below, which keeps the hooks installed as long
    // as it holds a value.
    EngineRecord engine;
    std::optional<ScopedCallScreenEngine> engine_;
    std::optional<ScopedTaskBonusRunner> runner_;
    std::vector<int> claims;
    // Task number to the bonus its success carries, in seconds: 300 for task 50 reaches the
    // after-call page as 5 minutes. It has to be filled before the action that makes the claim.
    std::map<int, int> bonusAnswers;
    std::shared_ptr<CallViewController> screen;
};

// --- Scripted event sequences, one row per call mode and ending

struct Script {
    const char* name;
    int mode;
    // Empty when the call ends before any information came. The values are strings, as the
    // engine's event delivers them, and balance is in seconds: "600" gives 10 minutes.
    std::optional<Info> info;
    bool connect;
    // The extra 0.05 in the rows puts the clock clearly past a tick, so the whole second before it
    // has been counted: 71.05 gives a callDur of 71.
    double talk;      // seconds after the start
    const char* end;  // "button", "remote", "sysHangup"
    // The record the after-call page gets.
    int callDur;
    // True as well when nothing was learnt about the other party, as in the row that hangs up
    // before connection.
    bool isPal;
    // Minutes left after the call, -1 when no balance was received. A call to a user costs
    // nothing: that row keeps 600 / 60 = 10 although it talks for 30 s.
    int remainMinute;
    bool isIncoming, isBackCall, newBackCall;
};

// Plays each kind of call from opening to ending and compares the record on the after-call page.
// The events follow the order of a real call: information, acceptance if incoming, connection,
// talk, ending. The rows share the stored defaults, the engine record and the clock, so each pass
// puts back what it changed.
TEST_F(CallViewTest, ScriptedCallsPerModeReachTheAfterCallPage) {
    const Script rows[] = {
        {"free call, deducted", 2, Info{{"ratio", "-1"}, {"balance", "600"}, {"registered", "false"}}, true, 71.05,
         "button", 71, false, 8, false, false, false},
        {"free call, no balance", 2, Info{{"ratio", "-1"}, {"registered", "false"}}, true, 71.05, "button", 71, false,
         -1, false, false, false},
        {"free call to a user", 2, Info{{"ratio", "-1"}, {"balance", "600"}, {"registered", "true"}}, true, 30.05,
         "remote", 30, true, 10, false, false, false},
        {"hung up before connection", 2, std::nullopt, false, 5, "button", 0, true, -1, false, false, false},
        {"incoming", 1, std::nullopt, true, 12.05, "remote", 12, true, -1, true, false, false},
        {"call-back", 0, Info{{"ratio", "-1"}, {"balance", "300"}, {"registered", "false"}}, false, 3, "sysHangup", 0,
         false, 5, false, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // None of the rows ends with 30 minutes, so finding 30 afterwards proves that the call
        // stored nothing.
        UserDefaultsManager::setIntValueForKey(30, "VOIP_BALANCE");
        navigation->popToRootViewController(false);
        open(row.mode);
        if (row.mode == VOIPCall::kModeCallBack) screen->onBackCallTrying();
        if (row.info) {
            if (row.mode == VOIPCall::kModeCallBack) {
                // In a call-back the information arrives through its own event, and then the
                // system's own phone call comes in. No onConnected follows, so the talk is not
                // counted: the row waits 3 s and still expects a callDur of 0.
                screen->onBackCallInfo(*row.info);
                screen->onSysIncomingCall();
            } else {
                screen->onCallStateInfo(*row.info);
            }
        }
        if (row.connect) {
            if (row.mode == VOIPCall::kModeIncoming) {
                // Accepting must reach the engine once, before the connection is reported. The
                // counter goes back to zero so that the check does not depend on earlier rows.
                screen->onAccpetButtonPressed();
                EXPECT_EQ(1, engine.accepts);
                engine.accepts = 0;
            }
            screen->onConnected();
        }
        if (row.name == std::string("free call, deducted")) {
            // The first minute is taken early in the talk and each further one 60 s later: 600 /
            // 60 = 10 becomes 9 here and 8 after the next 60 s.
            seconds(11.05);  // talk second 10
            EXPECT_EQ(9, screen->remainingMinutes());
            EXPECT_NE(std::string::npos, progressText().find('9')) << progressText();
            seconds(60);  // talk second 70
            EXPECT_EQ(8, screen->remainingMinutes());
            EXPECT_NE(std::string::npos, progressText().find('8')) << progressText();
        } else {
            seconds(row.talk);
        }
        // The two steps above already add up to 11.05 + 60 = 71.05, so this advances by zero for
        // the present row. It keeps the total equal to talk if the row is given a longer one.
        if (row.name == std::string("free call, deducted")) seconds(row.talk - 71.05);
        if (row.end == std::string("button")) {
            screen->onHangupButtonPressed();
        } else if (row.end == std::string("remote")) {
            screen->onDisconected();
        } else {
            // For a call-back the end is the system call's hang-up, since the talk itself runs
            // outside the engine.
            screen->onSysHangupCall();
        }
        // The after-call page takes the screen's place in work queued on the main thread, so the
        // queue must be empty before the top page is read.
        ASSERT_TRUE(platform::pumpUntilIdle());
        auto model = afterCallModel();
        ASSERT_TRUE(model);
        EXPECT_EQ(row.callDur, model->callDur);
        EXPECT_EQ(row.isPal, model->isPal);
        EXPECT_EQ(row.remainMinute, model->remainMinute);
        EXPECT_EQ(0, model->errorCode);
        EXPECT_EQ(row.isIncoming, model->isIncomingCall);
        EXPECT_EQ(row.isBackCall, model->isBackCall);
        EXPECT_EQ(row.newBackCall, model->usingNewBackCallMode);
        // The page gets the number with dashes, the same form that the engine is given, not the
        // one passed to open().
        EXPECT_EQ("138-0013-8000", model->number);
        EXPECT_EQ(1'700'000'000, model->startTime);
        // Minutes are stored only when known and the other party is no user.
        const int stored = row.remainMinute >= 0 && !row.isPal ? row.remainMinute : 30;
        // Row one has 8 minutes and no user, so 8 replaces the 30. The call to a user has 10
        // minutes but leaves 30, and a remainMinute of -1 is not written either.
        EXPECT_EQ(stored, UserDefaultsManager::intValueForKey("VOIP_BALANCE"));
        EXPECT_TRUE(screen->hasHangup());
        EXPECT_FALSE(CallViewController::isMakingCall());
        // The screen made way for the page.
        for (const auto& page : navigation->viewControllers()) EXPECT_NE(screen, page);
        screen.reset();
        // The wall clock goes back to the time the next row expects as its startTime.
        clock_->setWallTime(1'700'000'000.0);
    }
}

// Runs four calls past both points where a minute is taken. With "-0.5" the count still falls from
// 10 to 8, so the sign of the ratio decides and not the value -1; with "0" and "1" it stays at 10.
// A balance of 60 is one minute, gone at the first point, and the second one leaves it at 0.
TEST_F(CallViewTest, TheFreeMinutesCountOnlyWithANegativeRatioAndNeverBelowZero) {
    struct Row {
        const char* ratio;
        const char* balance;
        int at70;
    } rows[] = {{"0", "600", 10}, {"1", "600", 10}, {"-1", "60", 0}, {"-0.5", "600", 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ratio);
        navigation->popToRootViewController(false);
        open(VOIPCall::kModeOutgoing);
        screen->onCallStateInfo(Info{{"ratio", row.ratio}, {"balance", row.balance}, {"registered", "false"}});
        screen->onConnected();
        seconds(71.05);
        EXPECT_EQ(row.at70, screen->remainingMinutes());
        screen->onHangupButtonPressed();
        screen.reset();
    }
}

// Feeds four information events to one outgoing call. Up to the first event with a negative ratio
// the later word wins, so isPal turns from true to false. After that event further information is
// ignored: the last one says registered and P3, yet isPal stays false and the promotion stays P2.
TEST_F(CallViewTest, TheInformationIsTakenOnceARatioCame) {
    open(VOIPCall::kModeOutgoing);
    screen->onCallStateInfo(std::nullopt);  // the server is reached, nothing else
    // An event without information leaves open whether the other party is a user; decidedPal is
    // what tells this apart from a decided isPal.
    EXPECT_FALSE(screen->decidedPal());
    screen->onCallStateInfo(Info{{"ratio", ""}, {"registered", "true"}, {"promotion", "P1"}});
    EXPECT_TRUE(screen->isPal());
    screen->onCallStateInfo(Info{{"ratio", "-1"}, {"registered", "false"}, {"promotion", "P2"}});
    EXPECT_FALSE(screen->isPal());
    screen->onCallStateInfo(Info{{"ratio", "-1"}, {"registered", "true"}, {"promotion", "P3"}});
    EXPECT_FALSE(screen->isPal());
    EXPECT_EQ("P2", screen->promotion());
}

// --- The start

TEST_F(CallViewTest, TheStartRecordsAsksTheTasksAndShowsItsBanners) {
    // In mainland China on Wi-Fi, with no balance ever stored: task 7 only, no banners.
    open(VOIPCall::kModeOutgoing);
    // The dashed number goes to the engine, and a call is placed by the opening alone, without any
    // press.
    EXPECT_EQ(std::vector<std::string>{"138-0013-8000"}, engine.calls);
    EXPECT_EQ(std::vector<int>{7}, claims);
    EXPECT_EQ(1u, usageCount("EV_VOIP_CALL"));
    EXPECT_TRUE(banners().empty());
    EXPECT_TRUE(CallViewController::isMakingCall());
    EXPECT_EQ(CallFunctionButtons::kTypeFreeCall, screen->functionButtons()->currentType());
    // The watchdog runs every 10 s.
    seconds(30.05);
    // Checks fall at 10, 20 and 30 s; the extra 0.05 makes sure that the third has run.
    EXPECT_EQ(3, engine.checks);
    screen->onHangupButtonPressed();
    screen->onHangupButtonPressed();  // a second press does nothing
    // The request is 1 because this is the first call of the test. A single entry shows that the
    // second press did not reach the engine again.
    EXPECT_EQ(std::vector<uint64_t>{1}, engine.hangups);

    // Abroad, off Wi-Fi, with 4 minutes stored: task 28 too, the data and few-minutes banners.
    claims.clear();
    // The place, the network and the stored minutes are read while the screen starts, so all three
    // are set before open().
    platform::Device::setTimeZoneName("Europe/Berlin");
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork4G));
    UserDefaultsManager::setIntValueForKey(4, "VOIP_BALANCE");
    // This time the claims succeed, with 30 and 600 seconds, where the first start had none
    // answered.
    bonusAnswers = {{7, 30}, {28, 600}};
    navigation->popToRootViewController(false);
    open(VOIPCall::kModeOutgoing);
    EXPECT_EQ((std::vector<int>{7, 28}), claims);
    // Usage adds up over the test, unlike claims, which was cleared: one record for each of the
    // two starts.
    EXPECT_EQ(2u, usageCount("EV_VOIP_CALL"));
    // The texts say that mobile data is in use at about 300KB a minute, and that fewer than five
    // free minutes are left. The stored 4 is below that limit.
    EXPECT_TRUE(hasBanner("正在使用数据网络，每分钟约300KB"));
    EXPECT_TRUE(hasBanner("当前剩余免费时长已不足五分钟"));
}

TEST_F(CallViewTest, AnIncomingCallStartsRingingWithAcceptAndHangUp) {
    // In an outgoing call these 4 minutes would bring the few-minutes banner; here the list of
    // banners must stay empty.
    UserDefaultsManager::setIntValueForKey(4, "VOIP_BALANCE");
    open(VOIPCall::kModeIncoming);
    // The caller counts as a user from the start and this is already decided. No minutes are
    // taken, and later information cannot change it.
    EXPECT_TRUE(screen->isPal());
    EXPECT_TRUE(screen->decidedPal());
    EXPECT_TRUE(screen->isCallModeSet());
    EXPECT_EQ(CallFunctionButtons::kTypeIncoming, screen->functionButtons()->currentType());
    EXPECT_EQ(1.0, screen->functionButtons()->alpha());
    EXPECT_EQ(CallRingUtil::kIncomingRing, lastTone());
    EXPECT_TRUE(banners().empty());
    // Ringing and information change nothing in mode 1; two connections record once.
    screen->onRinging();
    // In an outgoing call the same information would turn isPal to false.
    screen->onCallStateInfo(Info{{"ratio", "-1"}, {"registered", "false"}});
    EXPECT_TRUE(screen->isPal());
    screen->onAccpetButtonPressed();
    // Accepting and the engine's event both lead to the connected state, and the success is
    // recorded only for the first of them.
    screen->onConnected();
    EXPECT_EQ(1u, usageCount("EV_VOIP_CALL_SUCCESS"));
    EXPECT_EQ(platform::Value(1), usage("EV_VOIP_CALL_SUCCESS")[0].at("isIncoming"));
    // The ten-second hint never shows in mode 1; the keypad sends tones.
    screen->onKeyButtonPressed();
    EXPECT_TRUE(screen->keyboardShown());
    screen->onKeyPressed("5");
    EXPECT_EQ(std::vector<std::string>{"5"}, engine.dtmf);
}

TEST_F(CallViewTest, TheHeaderBannerLeavesRoomForTheStatusBarFromVersion7) {
    // The header is 45 high plus the room for the status bar: 45 on 6.1 and 20 + 45 = 65 on 8.4.
    // The version is set before open(), because the frame is laid out when the screen is built.
    for (const auto& [version, top] : {std::pair{"6.1", 0.0}, std::pair{"8.4", 20.0}}) {
        SCOPED_TRACE(version);
        platform::Device::setSystemVersion(version);
        navigation->popToRootViewController(false);
        open(VOIPCall::kModeOutgoing);
        EXPECT_EQ(top + 45, screen->headerDisplay()->frame().size.height);
        screen.reset();
    }
    // The version is process-wide, so it ends at 8.4 whatever the order of the rows.
    platform::Device::setSystemVersion("8.4");
}

// --- Errors and compensation

TEST_F(CallViewTest, ErrorsSetTheGuideFlagAskCompensationAndHangUp) {
    // One row for each kind of error. The three effects are independent: 2001 has all of them,
    // 2003 and 4004 ask for compensation without the guide flag, 4001 and 4005 only play the tone,
    // and 4009 and 9999 do nothing but hang up.
    struct Row {
        int code;
        bool guideFlag;
        bool asksCompensation;
        bool duTone;
    } rows[] = {{2001, true, true, true},   {2003, false, true, true},  {4001, false, false, true},
                {4004, false, true, true},  {4005, false, false, true}, {4009, false, false, false},
                {9999, false, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        UserDefaultsManager::removeObjectForKey("VOIP_SHOULD_GUIDE_BACK_CALL");
        // A stored compensation date blocks further claims for the same day, so without this a
        // date left over from before could keep a row from asking.
        UserDefaultsManager::removeObjectForKey(CallViewController::kCompensateDateKey.name);
        platform::AudioPlayer::clearRecord();
        claims.clear();
        navigation->popToRootViewController(false);
        open(VOIPCall::kModeOutgoing);
        // Opening the screen claims task 7, which is not part of this check. Clearing again leaves
        // only what the error itself asks for.
        claims.clear();
        screen->onCallErrorWithCode(row.code);
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(row.guideFlag, UserDefaultsManager::boolValueForKey("VOIP_SHOULD_GUIDE_BACK_CALL"));
        // Task 50 is the compensation; the other rows must claim nothing at all.
        EXPECT_EQ(row.asksCompensation ? std::vector<int>{50} : std::vector<int>{}, claims);
        if (row.asksCompensation) {
            // Without an answer the screen waits 19 ticker steps.
            EXPECT_FALSE(screen->hasHangup());
            // With steps of 0.1 s the 19th falls at 1.9 s. At 1.85 s only 18 have passed and the
            // screen still waits; the next 0.1 s brings it to 1.95 s and the hang-up.
            seconds(1.85);
            EXPECT_FALSE(screen->hasHangup());
            seconds(0.1);
        }
        EXPECT_TRUE(screen->hasHangup());
        // The tone record was cleared before open(), so the empty string also shows that starting
        // an outgoing call plays nothing.
        EXPECT_EQ(row.duTone ? std::string(CallRingUtil::kDu) : std::string(), lastTone());
        auto model = afterCallModel();
        ASSERT_TRUE(model);
        EXPECT_EQ(row.code, model->errorCode);
        screen.reset();
    }
}

// With an answer there is no waiting: the clock is not moved, and emptying the main queue is
// enough to reach the page. 300 seconds are shown as 5 minutes, and the day is stored, so
// isTimeMeet() turns false.
TEST_F(CallViewTest, AGrantedCompensationReachesThePageAndBlocksTheRestOfTheDay) {
    bonusAnswers = {{50, 300}};
    open(VOIPCall::kModeOutgoing);
    screen->onCallErrorWithCode(1001);
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_TRUE(afterCallModel());
    EXPECT_EQ(5, afterCallModel()->errorCompansate);
    EXPECT_FALSE(CallViewController::isTimeMeet());
    // An error after the hang-up records its code but hangs up nothing.
    screen->onCallErrorWithCode(1004);
    // The only entry is the hang-up that followed the first error.
    EXPECT_EQ(1u, engine.hangups.size());
}

// A new compensation is due when the calendar day has changed, not when 24 hours have passed: 12
// hours from 31 January to 1 February meet, 15 hours within 31 January do not. Comparing the day
// of the month alone would fail too, as 1 is below 31 and 10 below 20.
TEST_F(CallViewTest, TheCompensationDayFollowsTheCalendar) {
    platform::Device::setTimeZoneName("Asia/Shanghai");
    const auto zone = *platform::TimeZone::named("Asia/Shanghai");
    auto at = [&](int y, int m, int d, int h) {
        platform::DateComponents c;
        // The parts are read in the same zone that the device is set to; in another zone 23:00 and
        // 0:00 could fall on one day.
        c.year = y, c.month = m, c.day = d, c.hour = h;
        return platform::Calendar::dateFromComponents(c, zone);
    };
    struct Row {
        double stored, now;
        bool meets;
    } rows[] = {
        {at(2026, 1, 31, 20), at(2026, 2, 1, 8), true},    // the 1st after the 31st
        {at(2026, 1, 31, 8), at(2026, 1, 31, 23), false},  // the same day
        {at(2026, 1, 20, 8), at(2026, 2, 10, 8), true},    // a lower day of a later month
        {at(2026, 1, 20, 23), at(2026, 1, 21, 0), true},
    };
    for (const auto& row : rows) {
        UserDefaultsManager::setObjectForKey(platform::Value::date(row.stored),
                                             CallViewController::kCompensateDateKey.name);
        clock_->setWallTime(row.now);
        EXPECT_EQ(row.meets, CallViewController::isTimeMeet());
    }
    UserDefaultsManager::removeObjectForKey(CallViewController::kCompensateDateKey.name);
    // No stored date means that no compensation was given yet, so one may be asked for.
    EXPECT_TRUE(CallViewController::isTimeMeet());
}

// Code 4007 takes another way out than the errors above: a web page titled "server under
// maintenance" replaces the screen, and no tone is played.
TEST_F(CallViewTest, MaintenanceOpensItsPageInsteadOfTheAfterCallPage) {
    open(VOIPCall::kModeOutgoing);
    screen->onCallErrorWithCode(4007);
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto page = std::dynamic_pointer_cast<HandlerWebViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(std::optional<std::string>("服务器维护中"), page->header_title());
    EXPECT_EQ(CallViewController::maintenancePageUrl(), page->url_string());
    EXPECT_EQ(std::string(), lastTone());
    // The whole stack is searched, not only its top, since going back must not lead to the ended
    // call or to an after-call page.
    for (const auto& p : navigation->viewControllers()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<HangupController>(p));
        EXPECT_NE(screen, p);
    }
}

TEST_F(CallViewTest, ACallBackFailureWithoutAReasonEndsTheScreen) {
    open(VOIPCall::kModeCallBack);
    // Opening in call-back mode asks for the call-back at once, through backCall and not through
    // call, and plays the connecting tone while it waits.
    EXPECT_EQ(std::vector<std::string>{"138-0013-8000"}, engine.backCalls);
    EXPECT_EQ(CallRingUtil::kBackCallConnecting, lastTone());
    EXPECT_EQ(CallFunctionButtons::kTypeBackCall, screen->functionButtons()->currentType());
    screen->onBackCallFailWithError(9999);
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_TRUE(afterCallModel());
    // An unknown code is passed on to the page unchanged, and the record is still marked as a
    // call-back.
    EXPECT_EQ(9999, afterCallModel()->errorCode);
    EXPECT_TRUE(afterCallModel()->usingNewBackCallMode);
}

TEST_F(CallViewTest, AReleasedScreenEndsOnlyItsOwnCall) {
    open(VOIPCall::kModeOutgoing);
    // Read now, as the screen will be gone when the number is compared.
    const uint64_t first = screen->request();
    std::weak_ptr<CallViewController> weak = screen;
    // The first screen leaves without hanging up (the engine popped it); a second call starts.
    navigation->popToRootViewController(false);
    // Built by hand instead of with open(), which would store the new screen in the fixture and so
    // release the first one too early. Here the first must die while the second call is running.
    auto second = CallViewController::instanceWithNumberAndCallMode("13900001111", VOIPCall::kModeOutgoing);
    navigation->pushViewController(second, false);
    ASSERT_TRUE(platform::pumpUntilIdle());
    screen.reset();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(weak.expired());
    // The first screen hangs up with its own request when it is destroyed. The second call must
    // not be touched, and the shared isMakingCall() must stay true for it.
    EXPECT_EQ(std::vector<uint64_t>{first}, engine.hangups);
    const uint64_t secondRequest = second->request();
    EXPECT_NE(first, secondRequest);
    EXPECT_TRUE(CallViewController::isMakingCall());
    second->onHangupButtonPressed();
    EXPECT_EQ((std::vector<uint64_t>{first, secondRequest}), engine.hangups);
}

// --- Switching to a call-back, and the mobile-data question

TEST_F(CallViewTest, TheCallBackSwitchAsksWhenRoamingAndShowsTheWizardOnce) {
    // Abroad: the roaming question; "取消" keeps the free call.
    platform::Device::setTimeZoneName("Europe/Berlin");
    open(VOIPCall::kModeOutgoing);
    screen->onBackCallButtonPressed();
    ASSERT_TRUE(alert());
    // The question warns that the phone is roaming and that the carrier may charge for it, and
    // asks whether to go on with the call-back. It comes before anything is changed, so cancelling
    // ("取消") leaves the free call running.
    EXPECT_EQ("当前处于漫游状态。因手机套餐不同，运营商可能会收取漫游费用。继续回拨么？", alert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("取消"));
    EXPECT_EQ(screen, navigation->topViewController());
    EXPECT_TRUE(engine.hangups.empty());

    // "继续" the first time: the wizard takes the screen's place, once per installation.
    screen->onBackCallButtonPressed();
    // "继续" means continue.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("继续"));
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto wizard = std::dynamic_pointer_cast<CallbackWizardViewController>(navigation->topViewController());
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_CALLBACK_WIZARD_SHOWN"));
    // The root page and the wizard: the calling screen was replaced, not covered.
    EXPECT_EQ(2u, navigation->viewControllers().size());

    // At home, with the wizard seen: the same screen starts a call-back at once.
    platform::Device::setTimeZoneName("Asia/Shanghai");
    navigation->popToRootViewController(false);
    screen.reset();
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The first call's hang-up is dropped, so the list below holds only what the switch itself
    // does.
    engine.hangups.clear();
    open(VOIPCall::kModeOutgoing);
    const uint64_t request = screen->request();
    screen->onBackCallButtonPressed();
    EXPECT_EQ(nullptr, alert());
    EXPECT_EQ(screen, navigation->topViewController());
    // The free call is ended before its screen goes on as a call-back. The request was read before
    // the switch, while it still belonged to that call.
    EXPECT_EQ(std::vector<uint64_t>{request}, engine.hangups);
    EXPECT_EQ(VOIPCall::kModeCallBack, screen->callMode());
    EXPECT_EQ(std::vector<std::string>{"138-0013-8000"}, engine.backCalls);
    EXPECT_EQ(CallFunctionButtons::kTypeBackCall, screen->functionButtons()->currentType());
    // In call-back the keypad sends nothing.
    screen->onCallModeSet("back");
    screen->onKeyPressed("1");
    // The talk runs over the phone network, where the engine has no call to send tones into.
    EXPECT_TRUE(engine.dtmf.empty());
}

// At home and with the wizard not yet shown, the press leads to it without a question. The free
// call is hung up, but no after-call page appears, since the user goes on to a call-back.
TEST_F(CallViewTest, WithoutRoamingTheWizardReplacesTheScreenAndTheFreeCallEnds) {
    open(VOIPCall::kModeOutgoing);
    const uint64_t request = screen->request();
    screen->onBackCallButtonPressed();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(nullptr, alert());
    auto wizard = std::dynamic_pointer_cast<CallbackWizardViewController>(navigation->topViewController());
    ASSERT_TRUE(wizard);
    EXPECT_EQ(2u, navigation->viewControllers().size());
    EXPECT_EQ(std::vector<uint64_t>{request}, engine.hangups);
    EXPECT_FALSE(afterCallModel());
}

TEST_F(CallViewTest, AnIncomingCallOverMobileDataAsksOnceAtHangUp) {
    int stops = 0;
    FakeFreeCallEngineClient freeCallEngine;
    freeCallEngine.stop = [&] { ++stops; };
    // Mobile data is the condition for the question; on Wi-Fi the same press leads straight to the
    // after-call page.
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork4G));
    open(VOIPCall::kModeIncoming);
    screen->onHangupButtonPressed();
    ASSERT_TRUE(alert());
    // The text asks whether mobile data may be used to answer calls. The after-call page waits for
    // the answer, so it is checked only after the tap on "不允许" (do not allow).
    EXPECT_EQ("是否允许Zuvi电话使用手机流量接听电话，以获得高清免费体验？（可在免费电话设置中更改选项）",
              alert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("不允许"));
    EXPECT_FALSE(AppSettingsModel::appSettings()->settingValueForKey("VOIP_ENABLE_CELL_DATA").boolValue());
    EXPECT_EQ(1, stops);  // off Wi-Fi the engine stops
    EXPECT_TRUE(afterCallModel());

    navigation->popToRootViewController(false);
    open(VOIPCall::kModeIncoming);
    screen->onHangupButtonPressed();
    // The answer was stored the first time, so the second call ends without asking, though the
    // network is still mobile.
    EXPECT_EQ(nullptr, alert());
}

// --- The call-back wizard

TEST_F(CallViewTest, TheWizardIsLaidOutByTheScreenAndItsOkOpensTheCallBack) {
    auto wizard = CallbackWizardViewController::instanceWithNumber("13800138000");
    navigation->pushViewController(wizard, false);
    ASSERT_TRUE(platform::pumpUntilIdle());
    // 320 x 568: g = 40, r = 0.889.
    EXPECT_NEAR(43.1, wizard->titleLabel()->frame().origin.y, 0.05);
    EXPECT_NEAR(35.6, wizard->titleLabel()->frame().size.height, 0.05);
    EXPECT_NEAR(204.4, wizard->breathingView()->frame().size.width, 0.05);
    ASSERT_EQ(3u, wizard->hintRows().size());
    for (const auto& row : wizard->hintRows()) {
        // A row without a second line has no second label, and that alone decides its height: 27
        // or 44.
        const bool two = row->line2Label() != nullptr;
        EXPECT_EQ(two ? 44 : 27, row->frame().size.height);
    }
    EXPECT_EQ(300, wizard->okButton()->frame().size.width);

    // The press replaces the wizard with a calling screen in call-back mode for the same number,
    // so the stack stays at two pages with the root below.
    wizard->buttonClick();
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto call = std::dynamic_pointer_cast<CallViewController>(navigation->topViewController());
    ASSERT_TRUE(call);
    EXPECT_EQ(VOIPCall::kModeCallBack, call->callMode());
    // Going back from the calling screen skips the wizard.
    EXPECT_EQ(2u, navigation->viewControllers().size());
    EXPECT_EQ(root, navigation->viewControllers().front());
    call->onCloseButtonPressed();
    ASSERT_TRUE(platform::pumpUntilIdle());
}

// Checks both forms of a hint row. A single line is moved down by 5 to sit beside the bullet,
// while with two lines the first starts at 0 and the second at 27, which leaves it 44 - 27 = 17 of
// the row's height.
TEST_F(CallViewTest, AHintRowWithoutSecondLineIsCentredBesideTheBullet) {
    auto one = CallbackWizardTextView::initWithFrameLines({0, 0, 320, 27}, "只有一行", "");
    EXPECT_EQ(nullptr, one->line2Label());
    EXPECT_EQ(5, one->line1Label()->frame().origin.y);
    EXPECT_EQ(35 + 28, one->line1Label()->frame().origin.x);
    EXPECT_EQ(8.5, one->bullet()->frame().origin.y);
    auto two = CallbackWizardTextView::initWithFrameLines({0, 0, 320, 44}, "第一行", "第二行");
    ASSERT_TRUE(two->line2Label());
    EXPECT_EQ(0, two->line1Label()->frame().origin.y);
    EXPECT_EQ(27, two->line2Label()->frame().origin.y);
}

}  // namespace
