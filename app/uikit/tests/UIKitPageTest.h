/*
 * Base for page tests: a subclass puts its page into the window and moves time by hand through the
 * clock. TearDown needs both for its first steps, so it lets them go last.
 */
#pragma once
// A fake clock, the default device and one full-screen window per test; alerts, keyboard
// and first responder are put back afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class UIKitPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock);
        // The window below takes its size from the main screen, so the device returns to its
        // defaults first.
        platform::Device::resetToDefaults();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // A minute of fake time lets pending timers and animations run out while the window still
        // exists.
        platform::EventInjector::advanceClock(60);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        if (auto f = platform::Responder::currentFirstResponder()) f->resignFirstResponder();
        platform::Keyboard::shared().reset();
        window->setRootViewController(nullptr);
        window.reset();
        platform::Clock::install(nullptr);
    }
    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<platform::Window> window;
};
