// Sharing with the application's own alerts, pasteboard and root navigation controller
// (no seams of FunctionUtility set).
#include <gtest/gtest.h>

#include "app/account/share/FunctionUtilityShare.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// Gives each test a key window whose root navigation controller is also the one the application
// delegate reports, so code that looks it up through the application finds the one on screen. Time
// stands under a fake clock that the tests move by hand.
class FunctionUtilityShareWiringTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The running clock must be saved before the fake one replaces it, or TearDown() would
        // have nothing real to restore.
        previousClock_ = platform::Clock::current();
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        // Clears state that lasts for the process, so that seams or a delegate set by an earlier
        // test can't leak into this one.
        FunctionUtility::resetForTesting();
        platform::Application::sharedApplication().resetForTesting();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        nav_ = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        app->setActiveNavigationController(nav_);
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
    }
    void TearDown() override {
        // Time is advanced while the fake clock is still installed, giving pending timed work a
        // chance to finish before the window goes.
        platform::EventInjector::advanceClock(5);
        // Panels still open are removed without running their callbacks, which could otherwise act
        // on a test that is ending.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        platform::Application::sharedApplication().resetForTesting();
        window_->setRootViewController(nullptr);
        window_.reset();
        // The clock goes back only after the interface is taken down, and before the base class
        // tears down its device.
        platform::Clock::install(previousClock_);
        TempDeviceTest::TearDown();
    }
    std::shared_ptr<platform::Clock> previousClock_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::NavigationController> nav_;
};

TEST_F(FunctionUtilityShareWiringTest, PasteboardShareFillsThePasteboardAndShowsTheNotice) {
    // The language is fixed and the strings reloaded because the alert title is compared with the
    // English "Copied" below.
    platform::Device::setPreferredLanguages({"en"});
    platform::Localization::reload();
    UserDefaultsManager::setObjectForKey(platform::Value("K"), "VOIP_INVITATION_CODE");
    UserDefaultsManager::setObjectForKey(
        platform::Value(platform::Value::Dictionary{{"https://x/long", "http://t.cn/ab"}}), "VOIP_SHORT_URL_DIC");
    ASSERT_TRUE(FunctionUtilityShare::sharePasteboardAndNeedDefaultAndFromWhere("https://x/long", false, "copy"));
    // An empty pasteboard becomes "", where find() gives npos, so the check fails cleanly instead
    // of reading a missing value.
    EXPECT_NE(std::string::npos, platform::Pasteboard::general().string().value_or("").find("http://t.cn/ab"));
    auto alerts = platform::AlertView::visibleAlerts();
    // This has to be an ASSERT: the lines after it index alerts[0], which must not be reached with
    // an empty list.
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("Copied", alerts[0]->title());
    ASSERT_EQ(1, alerts[0]->numberOfButtons());
    // The button is tapped by its own title, so the test does not depend on that wording.
    EXPECT_TRUE(platform::EventInjector::tapAlertButton(alerts[0]->buttonTitleAtIndex(0)));
    platform::EventInjector::advanceClock(1);
}
