/*
 * Gives each UI test a fresh window and page stack, and resets the process-wide platform state
 * both before and after it, so that tests do not see each other's alerts, keyboard or pickers.
 * Pages are opened with push(), and time passes only as the test asks for it through advance().
 */
#pragma once
// The feedback device (FeedbackFixture.h) with a key window whose root is the
// application's navigation controller over a plain page, the feedback manager started,
// and helpers to open the pages. Header-only.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include "app/feedback/tests/FeedbackFixture.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/media/CameraAuthorization.h"
#include "platform/media/picker/ImagePickerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

class FeedbackUiTest : public FeedbackTest {
public:
    // SetUp gives it the same navigation controller as the window, so pages opened through the
    // application context land on the stack the tests inspect.
    FakeAppContext appContext_;

protected:
    // The base sets up the feedback device first, the shared platform objects are reset before the
    // window is made, and the manager starts last, once navigation and delegate are in place.
    // settle() then lets its start-up work finish.
    void SetUp() override {
        FeedbackTest::SetUp();
        platform::Device::setSystemVersion("8.4");
        platform::Application::sharedApplication().resetForTesting();
        platform::CameraAuthorization::resetForTesting();
        platform::ImagePickerController::resetForTesting();
        platform::Keyboard::shared().reset();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        root_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
        window_->layoutIfNeeded();
        ZVFeedbackManager::start();
        settle();
    }
    // Works in reverse: alerts and panels go first, then the pages. The two seconds let pending
    // animations and timers run while the window still exists; the base is torn down last.
    void TearDown() override {
        for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        nav_->popToRootViewController(false);
        advance(2);
        window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        root_.reset();
        platform::Keyboard::shared().reset();
        platform::Application::sharedApplication().resetForTesting();
        FeedbackTest::TearDown();
    }
    // Moves the clock and lets what came due run.
    void advance(double seconds) { platform::EventInjector::advanceClock(seconds); }
    // Pushes without animation and then moves the clock by one second, so timers due within that
    // second have already fired when the page is returned.
    template <class Page>
    std::shared_ptr<Page> push() {
        auto page = std::make_shared<Page>();
        nav_->pushViewController(page, false);
        advance(1);
        return page;
    }
    // The last alert in the list counts as the front one; with no alert the result is an empty
    // string.
    static std::string frontAlertTitle() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? "" : alerts.back()->title();
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
};
