/*
 * Gives the web page tests a complete small application: SetUp puts fake time, stored defaults and
 * test addresses in place before it builds the window and its navigation controller, and TearDown
 * takes them apart again. Tests act on the pages, then call settle() or advance() to let queued
 * work run before they check anything.
 */
#pragma once
// A fake clock, the default device and a window holding the application's navigation
// controller over a root page, for the tests of the web pages. Documents are fixtures
// of the headless web view.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"
#include "app/uikit/testing/ScopedRoute.h"

#include <memory>

#include "app/foundation/AppConfiguration.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/web/WebPagesState.h"
#include "app/web/testing/FakeWebPagesClient.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/HeadlessWebView.h"

namespace webtest {

// The application's root page, as the root route recognises it.
class RootPage : public platform::ViewController {};

class PageTest : public ::testing::Test {
public:
    // Declared first, so it is constructed before the fixture's other members and destroyed after
    // them.
    FakeAppContext appContext_;

protected:
    // A fixture that overrides this must call it first, since the clock, window and navigation
    // pointers are empty until then.
    void SetUp() override {
        clock = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock);
        platform::Device::resetToDefaults();
        platform::UserDefaults::resetAll();
        // The sole service host, so a test can use any other host name as a foreign one.
        AppConfiguration::setServiceHosts({"svc.test"});
        AppConfiguration::setYellowPageBaseUrl("https://svc.test/page/");
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<RootPage>();
        navigation = std::make_shared<platform::NavigationController>(root);
        navigation->setNavigationBarHidden(true);
        auto delegate = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(delegate);
        window->setRootViewController(navigation);
    }
    void TearDown() override {
        // Runs while the window, the delegate and the fake clock are still in place, so work due
        // within these 60 seconds does not meet a half-dismantled fixture.
        platform::EventInjector::advanceClock(60);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        WebPagesState::setLastWebView(nullptr);
        window->setRootViewController(nullptr);
        navigation.reset();
        root.reset();
        window.reset();
        platform::Application::sharedApplication().resetForTesting();
        platform::HeadlessWebView::clearDocuments();
        AppConfiguration::resetToDefaults();
        platform::UserDefaults::resetAll();
        // Done last, so that the whole teardown runs on fake time.
        platform::Clock::install(nullptr);
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    void settle() { ASSERT_TRUE(platform::pumpUntilIdle()); }
    // Time moves in one jump and the due work runs afterwards; two calls of 1 second let work
    // settle in between, one call of 2 does not.
    void advance(double seconds) {
        clock->advance(platform::Duration(seconds));
        settle();
    }

    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<RootPage> root;
    std::shared_ptr<platform::NavigationController> navigation;
    // What the pages ask of the layers above them.
    FakeWebPagesClient webPages;
    // The cast accepts RootPage and classes derived from it, so a plain ViewController pushed on
    // top does not count as the root.
    ScopedRoute<route::Root> rootRoute{
        nullptr, [](const platform::ViewController& page) { return dynamic_cast<const RootPage*>(&page) != nullptr; }};
};

}  // namespace webtest
