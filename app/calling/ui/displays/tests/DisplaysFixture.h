/*
 * Puts up and takes down the window in which the display tests run. The order counts: the fake
 * clock is installed before the window is made, and at the end it is advanced before the views are
 * released and removed only after them.
 */
#pragma once
// A fresh device (320 x 568) with the fake clock, a key window and a holder view standing
// for the calling screen's root view.
#include <gtest/gtest.h>

#include <memory>

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class DisplaysTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        // The shared manager would outlive a test, so it is reset at both ends and no test sees
        // the state another one left in it.
        ZVDialerResourceManager::resetSharedManager();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        holder = std::make_shared<platform::View>(window->bounds());
        window->addSubview(holder);
    }
    void TearDown() override {
        platform::EventInjector::advanceClock(60);  // lets running animations end
        holder.reset();
        window.reset();
        ZVDialerResourceManager::resetSharedManager();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    static void advance(double seconds) { platform::EventInjector::advanceClock(seconds); }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::View> holder;
};
