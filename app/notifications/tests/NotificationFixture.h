/*
 * Puts the process-wide state that notifications touch into a known condition before each test and
 * takes it apart afterwards. SetUp installs the fake clock, points the device at a temporary
 * directory, builds the window and navigation controller, and drops the shared scheduler.
 * Lifecycle events and opened local notifications reach the scheduler through TestDelegate, while
 * views and pages come from the fake clients held as members. TearDown closes alerts and drains
 * queued work before it resets anything that work could still use.
 */
#pragma once
// A fresh device on a fake clock with no network, a window holding the root navigation
// controller of an application delegate, and usage records kept on the device.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/tests/LocalUsage.h"
#include "app/notifications/NotificationAlertManger.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/notifications/testing/FakeNotificationsClient.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// The application's delegate: hands local notifications to the scheduler, as the
// launch's delegate does.
class TestDelegate : public ZuviDialerAppDelegate {
public:
    // The scheduler is looked up at each call because SetUp and TearDown drop the shared one while
    // the delegate is alive.
    void didReceiveLocalNotification(platform::Application& app, const platform::LocalNotification& n) override {
        NotificationScheduler::shared()->handleLocalNotification(app, n);
    }
    void didEnterBackground(platform::Application& app) override {
        NotificationScheduler::shared()->notifyBackgroundNotificationBy(app);
    }
    void willEnterForeground(platform::Application& app) override {
        NotificationScheduler::shared()->notifyForegroundNotificationBy(app);
    }
};

// The root paging page as the alert manager recognises it: through the root route.
class RootPage : public platform::ViewController {
public:
    std::string className() const override { return "RootScrollViewController"; }
};

class NotificationTest : public ::testing::Test {
public:
    // Declared first, so it is built before the other members and destroyed after them.
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        clock = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock);
        // mkdtemp writes the generated name over the X's, so the template must be a writable
        // array.
        char tmpl[] = "/tmp/dialer-notify-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        platform::UserDefaults::resetAll();
        platform::Device::resetToDefaults();
        platform::Device::setHomeDirectory(root_ + "/device");
        platform::Device::setResourcesDirectory(root_ + "/bundle");
        platform::Files::createDirectories(root_ + "/bundle");
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        platform::Application::sharedApplication().resetForTesting();
        delegate = std::make_shared<TestDelegate>();
        navigation = std::make_shared<platform::NavigationController>(std::make_shared<RootPage>());
        // The same controller goes to the application context and to the window: handlers reach it
        // through the first, and the tests inspect what they did to it.
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(delegate);
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        NotificationScheduler::setShared(nullptr);
        NotificationAlertManger::instance().resetForTesting();
    }
    void TearDown() override {
        // Alerts go first, so that whatever their dismissal queues is drained by the pump below
        // while the application still stands.
        closeAlerts();
        ASSERT_TRUE(platform::pumpUntilIdle());
        UsageRecorder::reset();
        NotificationScheduler::setShared(nullptr);
        NotificationAlertManger::instance().resetForTesting();
        AppConfiguration::resetToDefaults();
        platform::Application::sharedApplication().resetForTesting();
        window->setRootViewController(nullptr);
        window.reset();
        navigation.reset();
        delegate.reset();
        platform::Clock::install(nullptr);
        platform::UserDefaults::resetAll();
        platform::Device::resetToDefaults();
        platform::Files::remove(root_);
    }

    static void closeAlerts() {
        // Closing one alert may bring up another, so this goes round again until none is left; ten
        // rounds bound it. Button 0 is the cancel button of the free-call offer.
        for (int i = 0; i < 10 && !platform::AlertView::visibleAlerts().empty(); ++i)
            for (const auto& a : platform::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
    }

    // A failed ASSERT_TRUE leaves just this helper; the calling test runs on, with the failure
    // recorded.
    void startUsage() { ASSERT_TRUE(startLocalUsage(root_ + "/bundle", "usage_notify.xml")); }
    // The paths of the usage records stored so far.
    std::vector<std::string> usagePaths() {
        // Pumps first, so that records still waiting in the queues are counted.
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<std::string> out;
        for (const auto& r : storedUsageRecords()) out.push_back(r.path);
        return out;
    }
    static platform::Application& app() { return platform::Application::sharedApplication(); }
    // Subviews of the root navigation controller's view of a class.
    size_t viewsOfClass(const std::string& name) const {
        // Looks at direct subviews alone. The roaming notice is added to the window, so it is not
        // counted here.
        size_t n = 0;
        for (const auto& v : navigation->view()->subviews()) n += v->className() == name;
        return n;
    }

    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<TestDelegate> delegate;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<platform::Window> window;
    std::string root_;
    FakeAccountPagesClient accountPages_;    // the pages a login was made for: none here
    FakeNotificationsClient notifications_;  // plain pages and views named as the application's
    // There is no maker for the root page, just a test that recognises it by its type.
    ScopedRoute<route::Root> rootRoute_{
        nullptr, [](const platform::ViewController& page) { return dynamic_cast<const RootPage*>(&page) != nullptr; }};
};
