// The free-call front door: which calling screen a free call opens and what comes first,
// incoming calls in the background and in front, the re-login prompt and the roaming
// notice. The calling screens are recorded pages here.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <memory>
#include <string>
#include <vector>

#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/notifications/ZVNotification.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/voip/CallStateChangeDelegate.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VOIPCall.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// A recorded calling screen (it listens like the real one).
struct ScreenPage : platform::ViewController, CallStateChangeDelegate {
    ScreenPage(std::string n, int m) : number(std::move(n)), mode(m) {}
    std::string number;
    // Shown by top() as "mode N". In these tests 0 and 2 come from outgoing calls and 1 from an
    // incoming one.
    int mode;
    void onSwitchingToC2P() override {}
    void onRinging() override {}
    void onConnected() override {}
    void onCallStateInfo(const std::optional<std::map<std::string, std::string>>&) override {}
    void onDisconected() override {}
    void onCallErrorWithCode(int) override {}
    void onCallModeSet(const std::string&) override {}
    void notifyEdgeNotStable() override {}
};
// Empty on purpose: top() and the page checks tell pages apart by dynamic_cast, so each kind of
// page needs a type of its own.
struct WizardPage : platform::ViewController {};
struct AfterCallPage : platform::ViewController {};

// Gives each test a window, a navigation stack and recorded pages. The stack is handed over
// through appContext_, so a test makes or receives a call and then asks top() and alert() what
// came of it.
class VOIPCallTest : public TempDeviceTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // A fake clock lets the ringing test pass 61 seconds by pumping instead of waiting.
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        // The root is a plain page that matches none of the recorded types, so top() gives "-"
        // while nothing is open.
        navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        window->setRootViewController(navigation);
        auto delegate = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(delegate);
        // The hook only builds the page; pushing it is left to the code under test.
        screens_.callScreen = [](const std::string& number, int mode) -> std::shared_ptr<platform::ViewController> {
            return std::make_shared<ScreenPage>(number, mode);
        };
        screens_.callbackWizard = [](const std::string&) -> std::shared_ptr<platform::ViewController> {
            return std::make_shared<WizardPage>();
        };
        // Recognises a calling screen by its type. The incoming-call test depends on it: with such
        // a page on top, a second check must add nothing.
        screens_.callScreenCheck = [](const platform::ViewController& p) {
            return dynamic_cast<const ScreenPage*>(&p) != nullptr;
        };
        // Marks the after-call page, which has to leave the stack before a calling screen opens.
        screens_.hangupPageCheck = [](const platform::ViewController& p) {
            return dynamic_cast<const AfterCallPage*>(&p) != nullptr;
        };
        // A new scheduler for each test, so a notice still held back by one test cannot turn up in
        // the list of another.
        NotificationScheduler::setShared(std::make_shared<NotificationScheduler>());
    }
    void TearDown() override {
        // Panels go without running their button blocks, so no handler can place a call or open a
        // page during the cleanup.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        PJSIPManager::resetForTesting();
        // The application object is shared and the background test leaves it in Background; a
        // later test in the same process would start there without this.
        platform::Application::sharedApplication().setApplicationState(platform::ApplicationState::Active);
        platform::Application::sharedApplication().cancelAllLocalNotifications();
        platform::Application::sharedApplication().setDelegate(nullptr);
        // From here SetUp is undone in reverse: root controller, window, clock, and last the base
        // class, which was set up first.
        window->setRootViewController(nullptr);
        window.reset();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // Injects a network by number: 0 is no connection, 5 is Wi-Fi, and other values go to mobile()
    // unchanged, so network(2) injects mobile(2).
    static void network(int type) {
        platform::ReachabilitySource::inject(type == 0   ? platform::NetworkState::none()
                                             : type == 5 ? platform::NetworkState::wifi()
                                                         : platform::NetworkState::mobile(type));
    }
    // What the top page is now: "mode N", "wizard", "after-call" or "-".
    std::string top() {
        // Queued work may still open a page, so it runs before the stack is read. A "-" then means
        // that nothing opened, not that it is yet to open.
        platform::pumpUntilIdle();
        auto page = navigation->topViewController();
        if (auto s = std::dynamic_pointer_cast<ScreenPage>(page)) return "mode " + std::to_string(s->mode);
        if (std::dynamic_pointer_cast<WizardPage>(page)) return "wizard";
        if (std::dynamic_pointer_cast<AfterCallPage>(page)) return "after-call";
        return "-";
    }
    // Null stands for no visible alert, so tests can check for absence as well as presence.
    static std::shared_ptr<platform::AlertView> alert() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    // Readies the stack for the next call. An open alert is cancelled first, since the next
    // alert() would still find it; the tap needs a button labelled 取消, which the data alert has.
    void backToRoot() {
        if (alert()) platform::EventInjector::tapAlertButton("取消");
        navigation->popToRootViewController(false);
        platform::pumpUntilIdle();
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
    FakeFreeCallScreensClient screens_;
};

// Places two calls per row and compares what each one leads to. For the row with both switches on,
// at home, on network 2, the first call shows the alert, backToRoot() cancels it, and the second
// goes straight to "mode 2".
TEST_F(VOIPCallTest, MakeCallOpensTheRightScreenAfterItsOneTimeNotice) {
    struct Row {
        bool backCall, autoBackCall, abroad;
        int network;
        std::vector<std::string> firstSecond;  // the top page after the first and second call
    } rows[] = {
        // Call-back in mainland China on no data network or 2G: the wizard once, then mode 0.
        {true, true, false, 0, {"wizard", "mode 0"}},
        {true, true, false, 1, {"wizard", "mode 0"}},
        // Otherwise a direct call: the data alert once off Wi-Fi, then mode 2.
        {true, true, false, 2, {"alert", "mode 2"}},
        {true, true, false, 5, {"mode 2", "mode 2"}},
        {true, true, true, 1, {"alert", "mode 2"}},
        {true, false, false, 1, {"alert", "mode 2"}},
        {false, true, false, 0, {"alert", "mode 2"}},
        {false, false, true, 5, {"mode 2", "mode 2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.backCall << row.autoBackCall << row.abroad << row.network);
        // Clears the one-time flags along with the switches. Without it the wizard or alert shown
        // in an earlier row would count as seen, and the first call of later rows would skip it.
        platform::UserDefaults::resetAll();
        UserDefaultsManager::setBoolValueForKey(row.backCall, "VOIP_BACK_CALL_ENABLE");
        UserDefaultsManager::setBoolValueForKey(row.autoBackCall, "VOIP_AUTO_BACK_CALL_ENABLE");
        UserDefaultsManager::setBoolValueForKey(row.abroad, "inter_roaming");
        network(row.network);
        for (const std::string& expected : row.firstSecond) {
            VOIPCall::makeCall("13800138000");
            if (expected == "alert") {
                ASSERT_NE(nullptr, alert());
                EXPECT_EQ("使用免费电话会消耗流量，建议连接WiFi后使用", alert()->title());
                // The alert holds the call back: even after queued work has run, no page stands
                // behind it.
                EXPECT_EQ("-", top());
            } else {
                // On a second call this also proves that the notice was remembered, although its
                // alert was cancelled.
                EXPECT_EQ(nullptr, alert());
                EXPECT_EQ(expected, top());
            }
            backToRoot();
        }
    }
}

TEST_F(VOIPCallTest, TheDataAlertsButtonsCancelOrPlaceTheCall) {
    // Abroad, the call is a direct one whatever the call-back switches say, so on mobile data the
    // alert is the first thing to come.
    UserDefaultsManager::setBoolValueForKey(true, "inter_roaming");
    network(2);
    VOIPCall::makeCall("13800138000");
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("取消"));
    EXPECT_EQ("-", top());
    // Cancelling counts as having been reminded, so the flag is set although no call was placed.
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_CALL_CELL_DATA_HAS_REMIND"));

    // Takes the reminder back by hand; otherwise the next call would open the screen with no alert
    // to tap.
    UserDefaultsManager::setBoolValueForKey(false, "VOIP_CALL_CELL_DATA_HAS_REMIND");
    VOIPCall::makeCall("13800138000");
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("继续拨打"));
    EXPECT_EQ("mode 2", top());
}

// In the background a call becomes a local notification and opens no page. The badge counts up
// from a stored number, so two calls on a fresh device carry 1 and 2, and the stored value ends at
// 2.
TEST_F(VOIPCallTest, IncomingCallsInTheBackgroundAreNotified) {
    auto& app = platform::Application::sharedApplication();
    app.setApplicationState(platform::ApplicationState::Background);
    VOIPCall::onIncomingCall("13900001111");
    VOIPCall::onIncomingCall("13900002222");
    auto scheduled = app.scheduledLocalNotifications();
    ASSERT_EQ(2u, scheduled.size());
    EXPECT_EQ("13900001111 来电...", scheduled[0].alertBody);
    EXPECT_EQ("c2c_ring.m4r", scheduled[0].soundName);
    EXPECT_EQ(1, scheduled[0].applicationIconBadgeNumber);
    EXPECT_EQ(2, scheduled[1].applicationIconBadgeNumber);
    EXPECT_EQ(2, UserDefaultsManager::intValueForKey("VOIP_INCOMING_ALERT_BADGE_NUMBER"));
    EXPECT_EQ("-", top());
}

TEST_F(VOIPCallTest, AnIncomingCallInFrontOpensTheScreenInMode1Once) {
    // Nothing rings: nothing opens.
    VOIPCall::checkIncomingCall();
    EXPECT_EQ("-", top());

    PJSIPManager::setRingingForTesting("13900001111");
    // Stack before the call: root and after-call page. If the latter stayed, the calling screen
    // would make three pages; the count of two below shows that it was replaced.
    navigation->pushViewController(std::make_shared<AfterCallPage>(), false);
    VOIPCall::onIncomingCall("13900001111");
    EXPECT_EQ("mode 1", top());
    EXPECT_EQ(2u, navigation->viewControllers().size());  // the after-call page went first
    // A calling screen on top is left alone.
    VOIPCall::checkIncomingCall();
    EXPECT_EQ(2u, navigation->viewControllers().size());

    // A call found more than 60 s after it rang is let go.
    backToRoot();
    PJSIPManager::setRingingForTesting("13900001111");
    // The condition never holds, so the pump runs its full 61 seconds, one more than a ringing
    // call is kept.
    platform::pumpUntil([] { return false; }, platform::Duration(61));
    VOIPCall::checkIncomingCall();
    EXPECT_EQ("-", top());
}

TEST_F(VOIPCallTest, TheReLoginPromptShowsOnlyToALoggedInUser) {
    int ok = 0;
    // A fresh device has no login flag, so the request is dropped: no alert, and the block does
    // not run.
    VOIPCall::needToRegisterAgainWithOkBlockCancelBlock([&] { ++ok; }, nullptr);
    EXPECT_EQ(nullptr, alert());
    UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    VOIPCall::needToRegisterAgainWithOkBlockCancelBlock([&] { ++ok; }, nullptr);
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(platform::L("voip_need_register_again"), alert()->message());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));
    // One, not two: only the tap ran a block, and the call made before the login left nothing
    // behind to run later.
    EXPECT_EQ(1, ok);
}

TEST_F(VOIPCallTest, TheRoamingNoticeWaitsForTheBackground) {
    auto& app = platform::Application::sharedApplication();
    // In front the notice is only kept by the scheduler. It reaches the application's list when
    // notifyBackgroundNotificationBy hands over what is waiting.
    VOIPCall::alertInternationalRoaming();
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    NotificationScheduler::shared()->notifyBackgroundNotificationBy(app);
    auto shown = app.scheduledLocalNotifications();
    ASSERT_EQ(1u, shown.size());
    // Compared with the notification's own text, so a change of wording needs no change here.
    EXPECT_EQ(ZVInternationalRoamingNotification::notification()->localNotification().alertBody, shown[0].alertBody);
}

}  // namespace
