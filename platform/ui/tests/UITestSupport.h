/*
 * Sets up and takes down what a screen test needs, so that time moves when a test advances the
 * fake clock and the device settings of one test do not reach the next.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/Window.h"

// A fake clock, the default screen and one full-screen window per test.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock);
        platform::Device::resetToDefaults();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->setBackgroundColor(platform::Color::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        platform::EventInjector::advanceClock(60);  // let pending timers run out
        // The fixture lets go of the window while the fake clock is still installed, so clean-up
        // sees the test's own time source.
        window.reset();
        platform::Clock::install(nullptr);
    }
    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<platform::Window> window;
};
