/*
 * Puts a hand-driven clock, a fresh skin manager and a visible key window in place before a test
 * and removes them afterwards. SetUp starts with the base class and TearDown ends with it, so the
 * window and the clock live inside the temporary device. Derived fixtures that override SetUp must
 * call this one first, and move time with advance.
 */
#pragma once
// A fresh device with the fake clock and a key window, for the calling screens' views.
#include <gtest/gtest.h>

#include <memory>

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class CallingViewsTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        ZVDialerResourceManager::resetSharedManager();
        makeWindow();
    }
    void TearDown() override {
        platform::EventInjector::advanceClock(60);  // lets running animations end
        platform::Application::sharedApplication().setDelegate(nullptr);
        if (window) window->setRootViewController(nullptr);
        window.reset();
        // Reset again so that anything a test left in the shared manager does not reach the next
        // one.
        ZVDialerResourceManager::resetSharedManager();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    void makeWindow() {
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    static void advance(double seconds) { platform::EventInjector::advanceClock(seconds); }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window;
};
