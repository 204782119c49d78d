/*
 * Feeds the application what reaches it from outside (push registration answers, remote
 * notifications, dial links) and checks the traces left in user defaults, jump notifications,
 * scheduled local notifications, alerts and opened dial links. The recorders belong to the
 * platform classes and outlive a single test, so the fixture resets them around each one. The
 * tests launch the application first and then send the event, except the last, which sends a link
 * while the launch is still under way.
 */
#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/net/AutoUpdate.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/PaymentKits.h"
#include "platform/telephony/CallCenter.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteNotifications.h"

using platform::ApplicationLifecycle;
using platform::RemoteNotifications;
using platform::Value;

namespace {

class PushEntriesTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        // Update requests made during a test go to the loopback address, not to an outside server.
        AutoUpdate::setServer("127.0.0.1", 1);
        RemoteNotifications::resetForTesting();
        platform::UMessage::resetForTesting();
        platform::XGPush::resetForTesting();
        platform::PaymentKit::resetForTesting();
        platform::DialLinks::resetToDefaults();
        ShellAppDelegate::installStartupPieces();
        // The block writes to the fixture through `this`, so TearDown must remove the observer
        // while the fixture still exists.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, "N_JUMP_TO_REGISTER_INDEX_PAGE", nullptr,
            [this](const platform::Notification& n) { jumps_.push_back(n.userInfo.stringValue()); });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        // An alert left open would be counted by the next test that checks how many are visible.
        for (const auto& alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        AutoUpdate::resetSettings();
        LaunchTest::TearDown();
        RemoteNotifications::resetForTesting();
        platform::DialLinks::resetToDefaults();
    }
    // The id only tells one push from another. The jump it causes carries "1" whatever the id is,
    // as the tests with id "2" show.
    static Value dialPadPush(const std::string& id) {
        return Value(Value::Dictionary{{"aps", Value(Value::Dictionary{{"alert", Value("Hello")}})},
                                       {"id", Value(id)},
                                       {"controller", Value("DialerViewController")}});
    }
    static std::optional<std::string> text(const char* key) { return UserDefaultsManager::stringForKey(key); }

    // Payloads of the jump notifications in order of arrival; an empty list means no push has been
    // acted on yet.
    std::vector<std::string> jumps_;
};

TEST_F(PushEntriesTest, TokenAnswersWriteTheApplePushTokenOnceAndTheDeviceTokenEachTime) {
    launch();
    // Each byte becomes two lower-case hex digits with the leading zero kept: 0x0a gives "0a" and
    // the four bytes give "0a1b2c3d". The second answer differs in value and length, so the checks
    // can tell which answer each key holds.
    RemoteNotifications::answerRegistration({0x0a, 0x1b, 0x2c, 0x3d});
    RemoteNotifications::answerRegistration({0xff, 0x00, 0x01, 0x02, 0x03});
    EXPECT_EQ(text("APPLE_PUSH_TOKEN"), "0a1b2c3d");
    EXPECT_EQ(text("XINGE_DEVICE_TOKEN"), "ff00010203");
    // Two answers came in but one token and one alias were registered, so the second answer adds
    // neither.
    EXPECT_EQ(platform::UMessage::deviceTokens().size(), 1u);
    EXPECT_EQ(platform::UMessage::aliases().size(), 1u);
    // A failure after an answer removes the token.
    RemoteNotifications::failRegistration("gone");
    EXPECT_FALSE(text("APPLE_PUSH_TOKEN"));
}

// Here the failure comes with no token answer before it in this run, so the value stored earlier
// stays. The test above has the opposite case, where an answer came first and the failure removes
// the token.
TEST_F(PushEntriesTest, AFirstFailureRemovesNothingAndTheActivationJobsRanAnyway) {
    UserDefaultsManager::setObjectForKey(Value("kept"), "APPLE_PUSH_TOKEN");
    launch();
    const auto activated = UserDefaultsManager::dateForKey("AURORA_ACTIVATE_SCHEDULE");
    // Without this check, two missing dates would compare equal below and the test would prove
    // nothing.
    EXPECT_TRUE(activated);
    RemoteNotifications::failRegistration("no service");
    EXPECT_EQ(text("APPLE_PUSH_TOKEN"), "kept");
    EXPECT_EQ(UserDefaultsManager::dateForKey("AURORA_ACTIVATE_SCHEDULE"), activated);
}

TEST_F(PushEntriesTest, PushWhileActiveBecomesOneLocalNotificationThatHandsItsPayloadOn) {
    launch();
    auto& app = platform::Application::sharedApplication();
    // Starts above zero so that the later check for 0 shows the badge was really cleared.
    app.setApplicationIconBadgeNumber(3);
    EXPECT_TRUE(RemoteNotifications::deliverRemoteNotification(dialPadPush("1")));
    EXPECT_TRUE(RemoteNotifications::deliverRemoteNotification(dialPadPush("2")));
    EXPECT_TRUE(jumps_.empty());
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(RemoteNotifications::fetchResults(), (std::vector<std::optional<platform::FetchResult>>{
                                                       platform::FetchResult::NoData, platform::FetchResult::NoData}));

    ApplicationLifecycle::enterBackground();
    // Going to the background is what brings the schedule into view. Of the two pushes only the
    // later one is left, with id "2"; the first was replaced and not queued beside it.
    const auto scheduled = app.scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].alertBody, "Hello");
    EXPECT_EQ(scheduled[0].alertAction, "remote");
    EXPECT_EQ(scheduled[0].userInfo["id"].stringValue(), "2");

    ApplicationLifecycle::enterForeground();
    // The jump comes only now, when the local notification fires, and there is one jump for the
    // two pushes.
    ApplicationLifecycle::fireLocalNotification(scheduled[0]);
    EXPECT_EQ(jumps_, std::vector<std::string>{"1"});
}

TEST_F(PushEntriesTest, PushThatOpensOrLaunchesTheApplicationIsHandledOnce) {
    platform::LaunchOptions options;
    options.remoteNotification = dialPadPush("1");
    launch(options);
    // The push in the launch options is acted on during the launch, without a separate delivery.
    EXPECT_EQ(jumps_, std::vector<std::string>{"1"});

    ApplicationLifecycle::enterBackground();
    // In the background, delivery alone returns false; opening the pending push is the step that
    // adds the second jump.
    EXPECT_FALSE(RemoteNotifications::deliverRemoteNotification(dialPadPush("2")));
    EXPECT_TRUE(RemoteNotifications::openPendingPush());
    EXPECT_EQ(jumps_, (std::vector<std::string>{"1", "1"}));
    // The push from the launch options adds no fetch result, so the single entry belongs to the
    // background push. The next check asks only that it was answered, not with which result.
    ASSERT_EQ(RemoteNotifications::fetchResults().size(), 1u);
    EXPECT_TRUE(RemoteNotifications::fetchResults()[0]);
    // Once active again, a push waits for the background entry.
    RemoteNotifications::deliverRemoteNotification(dialPadPush("3"));
    EXPECT_EQ(jumps_.size(), 2u);
}

TEST_F(PushEntriesTest, DialLinkOverAPushedPagePopsSelectsTheDialPadAsksAndCalls) {
    auto d = launch();
    // Put in over the application's own, so that the tab chosen on the root page is recorded.
    std::vector<int> tabs;
    // The second argument accepts only a RootScrollViewController as the page for this route, and
    // the third records the tab asked for. The route captures `tabs` by reference, so `tabs` is
    // declared first and destroyed last.
    ScopedRoute<route::Root> rootRoute{
        nullptr,
        [](const platform::ViewController& page) { return dynamic_cast<const RootScrollViewController*>(&page); },
        [&tabs](platform::ViewController&, const route::Root& r) { tabs.push_back(r.tab); }};
    auto navigation = d->activeNavigationController();
    // A blank page on top makes two pages, so a count of 1 after the link shows that the pushed
    // page was popped.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    EXPECT_TRUE(RemoteNotifications::openURLFromApplication("zuvi://callNumber:10086", "com.other.app"));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(tabs, std::vector<int>{1});
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "10086");
    // The link by itself only asks; nothing is dialled until "Call" is tapped.
    EXPECT_TRUE(platform::DialLinks::opened().empty());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Call"));
    // The call may be opened after the tap has returned, so the loop is pumped until it is
    // recorded. The assertion after it guards the access to the first entry.
    EXPECT_TRUE(platform::pumpUntil([] { return !platform::DialLinks::opened().empty(); }));
    ASSERT_FALSE(platform::DialLinks::opened().empty());
    EXPECT_NE(platform::DialLinks::opened()[0].url.find("10086"), std::string::npos);
}

// The first link carries its # signs percent-encoded as %23 and the second carries them plain, so
// both spellings are covered. The third has a dial link inside the query of a web address, which
// must not count as one.
TEST_F(PushEntriesTest, TestCommandInADialLinkDialsNothing) {
    launch();
    for (const char* url : {"zuvi://callNumber:%23*8619*%23875623564", "zuvi://callNumber:#*8619*#2655328564",
                            "https://x.test/?zuvi://callNumber:10086"})
        RemoteNotifications::openURLFromApplication(url, "com.other.app");
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(platform::DialLinks::opened().empty());
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("COLLECT_AND_UPLOAD_LOG"));
}

TEST_F(PushEntriesTest, UrlDuringTheLaunchIsHandledAfterIt) {
    // With the permission still undecided the launch has a request to go through, and the prepared
    // answer grants it.
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::NotDetermined);
    ab::AddressBookDevice::setRequestAnswer(true);
    // Starts the application directly so that the link can be sent before the startup load has
    // finished.
    ASSERT_TRUE(ZuviApplication::start({}));
    // The link is accepted at once, yet no alert may show until the launch is over.
    EXPECT_TRUE(RemoteNotifications::openURLFromApplication("zuvi://callNumber:10086", "com.other.app"));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    auto d = delegate();
    // The waits go in order: the startup load, then the contact cache's follow-up work, then
    // whatever both left in the loop. Only after that is the alert count final.
    ASSERT_TRUE(platform::pumpUntil([&] { return d->startupLoadFinished(); }));
    ContactCacheDataManager::instance()->waitForFollowUp();
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "10086");
}

}  // namespace
