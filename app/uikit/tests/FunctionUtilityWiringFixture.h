// The application's own alerts, URL recorder and a root navigation controller shown in a
// window, on a temporary device and the fake clock, for tests of FunctionUtility's pages and
// alerts.
#pragma once

#include <memory>

#include "app/foundation/AppConfiguration.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// Puts the process-wide state that FunctionUtility reaches (clock, configuration, application
// object, navigation) into a known condition and takes it down again. SetUp starts the temporary
// device first and TearDown ends it last, so everything between runs on that device. The same
// controller goes to the app context and to the window; a test can clear the context's reference
// while the window still shows the controller.
class FunctionUtilityWiringFixture : public TempDeviceTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The clock in use is remembered before the fake one replaces it, so that TearDown can put
        // it back.
        previousClock_ = platform::Clock::current();
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        AppConfiguration::resetToDefaults();
        platform::Application::sharedApplication().resetForTesting();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        nav_ = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
    }
    void TearDown() override {
        // Time moves on while the fake clock and the window are still in place, so work due within
        // five seconds runs here and not in the next test.
        platform::EventInjector::advanceClock(5);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        platform::Application::sharedApplication().resetForTesting();
        AppConfiguration::resetToDefaults();
        window_->setRootViewController(nullptr);
        window_.reset();
        platform::Clock::install(previousClock_);
        TempDeviceTest::TearDown();
    }
    std::shared_ptr<platform::Clock> previousClock_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::NavigationController> nav_;
};
