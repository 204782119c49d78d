/*
 * Runs each test on a clock that moves by hand and in a window that injected taps can reach. The
 * clock goes in before the test body makes views, so their timers run just as far as advance moves
 * the time.
 */
#pragma once
// A fresh device (320 × 568, version 8.4) with the fake clock and a key window.
#include <gtest/gtest.h>

#include <memory>

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class TopSectionTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        ZVDialerResourceManager::resetSharedManager();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Timers a test left running, such as the 3 s settling of the ripples, get 60 s of fake
        // time to end while window and clock are still in place.
        platform::EventInjector::advanceClock(60);
        window.reset();
        ZVDialerResourceManager::resetSharedManager();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    static void advance(double seconds) { platform::EventInjector::advanceClock(seconds); }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window;
};
