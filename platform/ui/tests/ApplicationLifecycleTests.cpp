/*
 * Checks launching, moving to the background and back, background tasks, local notifications and
 * remote control events. The tests drive ApplicationLifecycle as the system would and read the
 * result from a recording delegate or from the shared Application object. That object outlives a
 * test, so the fixture resets it before and after each one. Notifications come due on the test
 * clock, so their fire dates are set relative to the current time.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/LocalNotificationCenter.h"

using namespace platform;

namespace {

// Logs each callback as a word, some with the application state as a number. The expected lists
// show 1 during launch, 0 when active and 2 in the background.
class Recorder : public ApplicationDelegate {
public:
    std::vector<std::string> log;
    bool didFinishLaunchingWithOptions(Application& a, const LaunchOptions& o) override {
        log.push_back("launch " + std::to_string(int(a.applicationState())) +
                      (o.localNotification ? " " + o.localNotification->alertBody : ""));
        return true;
    }
    void willResignActive(Application&) override { log.push_back("resign"); }
    void didEnterBackground(Application& a) override {
        log.push_back("background " + std::to_string(int(a.applicationState())));
    }
    void willEnterForeground(Application&) override { log.push_back("foreground"); }
    void didBecomeActive(Application& a) override {
        log.push_back("active " + std::to_string(int(a.applicationState())));
    }
    void didReceiveLocalNotification(Application&, const LocalNotification& n) override {
        log.push_back("local " + n.alertBody);
    }
};

LocalNotification note(double fireDate, const std::string& body) {
    LocalNotification n;
    n.fireDate = fireDate;
    n.alertBody = body;
    return n;
}

// A window that also takes remote control events, for the test of delivery to the key window.
class RemoteWindow : public Window, public RemoteControlReceiver {
public:
    using Window::Window;
    std::vector<int> subtypes;
    void remoteControlReceivedWithEvent(const RemoteControlEvent& e) override { subtypes.push_back(e.subtype); }
};

class ApplicationLifecycleTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Application::sharedApplication().resetForTesting();
        ApplicationRegistry::registerApplicationClass("TestApplication");
        // The delegate is made when a launch asks for it, not here, so recorder stays null for as
        // long as no launch has got that far.
        ApplicationRegistry::registerDelegateClass("Recorder", [this] {
            recorder = std::make_shared<Recorder>();
            return recorder;
        });
    }
    void TearDown() override {
        Application::sharedApplication().resetForTesting();
        UITest::TearDown();
    }
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ApplicationLifecycleTest, EventsComeInThePlatformsOrderWithTheirStates) {
    LaunchOptions options;
    // The launch entry carries this notification's text, which shows that the options reach the
    // delegate.
    options.localNotification = note(0, "tapped");
    ASSERT_TRUE(ApplicationLifecycle::launch("TestApplication", "Recorder", options));
    EXPECT_EQ(0.7, ApplicationLifecycle::mainThreadPriority());
    ApplicationLifecycle::enterBackground();
    EXPECT_EQ(ApplicationState::Background, Application::sharedApplication().applicationState());
    ApplicationLifecycle::enterForeground();
    // "resign" comes before "background", and "foreground" before "active"; becoming active is
    // reported after the launch as well as after the return.
    EXPECT_EQ(
        (std::vector<std::string>{"launch 1 tapped", "active 0", "resign", "background 2", "foreground", "active 0"}),
        recorder->log);
}

TEST_F(ApplicationLifecycleTest, UnknownClassesStartNothing) {
    EXPECT_FALSE(ApplicationLifecycle::launch("Nope", "Recorder", {}));
    EXPECT_FALSE(ApplicationLifecycle::launch("TestApplication", "Nope", {}));
    // Still null after the first call, which named a valid delegate: an unknown application class
    // stops the launch before a delegate is made.
    EXPECT_EQ(nullptr, recorder);
    EXPECT_EQ(nullptr, Application::sharedApplication().delegate());
}

TEST_F(ApplicationLifecycleTest, ExpiryCallsEachRunningTaskOnceAndEndsIt) {
    auto& app = Application::sharedApplication();
    std::vector<int> expired;
    int first = app.beginBackgroundTaskWithExpirationHandler([&] { expired.push_back(1); });
    // Declared ahead of the call because the handler captures it by reference and needs the id
    // that the call returns.
    int second = 0;
    second = app.beginBackgroundTaskWithExpirationHandler([&] {
        expired.push_back(2);
        app.endBackgroundTask(second);
    });
    int ended = app.beginBackgroundTaskWithExpirationHandler([&] { expired.push_back(3); });
    app.endBackgroundTask(ended);
    // The third task was ended before the expiry, so it is off the list and its handler must not
    // run.
    EXPECT_EQ((std::vector<int>{first, second}), app.backgroundTasks());
    ApplicationLifecycle::expireBackgroundTasks();
    EXPECT_EQ((std::vector<int>{1, 2}), expired);
    // The first handler does not end its task while the second does; both are gone afterwards.
    EXPECT_TRUE(app.backgroundTasks().empty());
    // With no tasks left, a second expiry calls no handler.
    ApplicationLifecycle::expireBackgroundTasks();
    EXPECT_EQ(2u, expired.size());
}

TEST_F(ApplicationLifecycleTest, LocalNotificationsAreRecordedFiredAndCancelled) {
    ASSERT_TRUE(ApplicationLifecycle::launch("TestApplication", "Recorder", {}));
    auto& app = Application::sharedApplication();
    LocalNotification a = note(5, "a"), b = note(6, "b");
    app.scheduleLocalNotification(a);
    app.scheduleLocalNotification(b);
    ApplicationLifecycle::fireLocalNotification(a);
    // Firing takes the notification off the schedule, leaving b, and hands it to the active
    // application's delegate.
    EXPECT_EQ(std::vector<LocalNotification>{b}, app.scheduledLocalNotifications());
    EXPECT_EQ("local a", recorder->log.back());
    app.cancelAllLocalNotifications();
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    // The count is of calls to cancel all, not of notifications cancelled.
    EXPECT_EQ(1, app.cancelAllLocalNotificationsCount());
}

// Scheduled notifications come due on the clock: shown while in the background, handed
// to the delegate while active; opening a shown one brings the application back.
TEST_F(ApplicationLifecycleTest, LocalNotificationsComeDueOnTheClockAndOpenFromTheDevice) {
    ASSERT_TRUE(ApplicationLifecycle::launch("TestApplication", "Recorder", {}));
    auto& app = Application::sharedApplication();
    // Read once, so that notes built later with the same offset compare equal to those scheduled
    // here.
    const double now = Clock::now();
    app.scheduleLocalNotification(note(now + 1, "early"));
    app.scheduleLocalNotification(note(now + 30, "late"));
    app.scheduleLocalNotification(note(now + 2, "cancelled"));
    // Cancels with a separately built note, so the match is by value and not by object.
    app.cancelLocalNotification(note(now + 2, "cancelled"));
    ApplicationLifecycle::enterBackground();
    // Forgets the launch and background entries, so the checks below see just what follows.
    recorder->log.clear();

    EventInjector::advanceClock(0.5);
    EXPECT_TRUE(LocalNotificationCenter::delivered().empty());
    // The clock is now 2.5 seconds on: "early" was due at 1, "cancelled" would have been due at 2,
    // and "late" waits until 30.
    EventInjector::advanceClock(2);
    ASSERT_EQ(1u, LocalNotificationCenter::delivered().size());
    EXPECT_EQ("early", LocalNotificationCenter::delivered()[0].alertBody);
    EXPECT_EQ(std::vector<LocalNotification>{note(now + 30, "late")}, app.scheduledLocalNotifications());
    EXPECT_TRUE(recorder->log.empty());  // nothing reaches the application while it is away

    // One notification is shown, so index 1 is out of range and opening it changes nothing.
    EXPECT_FALSE(LocalNotificationCenter::open(1));
    EXPECT_TRUE(LocalNotificationCenter::open(0));
    // The notification is handed over between the return to the foreground and becoming active.
    EXPECT_EQ((std::vector<std::string>{"foreground", "local early", "active 0"}), recorder->log);
    EXPECT_TRUE(LocalNotificationCenter::delivered().empty());

    // Active: the late one goes straight to the delegate when it comes due.
    recorder->log.clear();
    // Brings the total to 32.5 seconds, past the due time of 30.
    EventInjector::advanceClock(30);
    EXPECT_EQ((std::vector<std::string>{"local late"}), recorder->log);
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    EXPECT_TRUE(LocalNotificationCenter::delivered().empty());
}

TEST_F(ApplicationLifecycleTest, SettingsRegistrationFollowsTheSystemVersion) {
    auto& app = Application::sharedApplication();
    EXPECT_TRUE(app.respondsToRegisterUserNotificationSettings());
    // The same question gets the opposite answer once the reported system version is 7.1, and the
    // older registration call is recorded with its type number.
    Device::setSystemVersion("7.1");
    EXPECT_FALSE(app.respondsToRegisterUserNotificationSettings());
    app.registerForRemoteNotificationTypes(7);
    EXPECT_EQ(std::vector<std::string>{"remote 7"}, app.notificationRegistrations());
}

TEST_F(ApplicationLifecycleTest, RemoteControlEventsReachOnlyAReceivingKeyWindow) {
    RemoteControlEvent toggle{.subtype = RemoteControlEvent::kSubtypeTogglePlayPause};
    // Refused, as no window that receives such events is key yet.
    EXPECT_FALSE(ApplicationLifecycle::deliverRemoteControlEvent(toggle));
    auto remote = std::make_shared<RemoteWindow>(Screen::mainScreen().bounds());
    remote->makeKeyAndVisible();
    EXPECT_TRUE(ApplicationLifecycle::deliverRemoteControlEvent(toggle));
    // One entry: the refused event was not kept for later delivery.
    EXPECT_EQ(std::vector<int>{103}, remote->subtypes);
}

}  // namespace
