/*
 * Sets up and takes down what the UI tests of this folder share: a clock moved by hand, a fixed
 * screen and a window. The clock and screen come before the window, which takes its bounds from
 * the screen. A derived fixture calls this SetUp before its own steps and this TearDown after
 * them.
 */
#pragma once
// A fresh device on the fake clock with a key window over the 320 x 568 screen, for the
// guides and badges of this folder.
#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class GuideTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>(1'700'000'000.0);
        platform::Clock::install(clock_);
        platform::Device::setScreen({320, 568, 2});
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // Alerts are closed and five seconds run off while the window and the fake clock still
        // exist, so leftover animations do not reach the next test.
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::EventInjector::advanceClock(5);
        window_.reset();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    static size_t alertCount() { return platform::AlertView::visibleAlerts().size(); }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window_;
};
