// FunctionUtility's state on a temporary device and the fake clock, reset around each test.
#pragma once

#include <memory>

#include "app/foundation/AppConfiguration.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/MessageComposers.h"
#include "platform/ui/AlertView.h"

class FunctionUtilityFixture : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        previousClock_ = platform::Clock::current();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        AppConfiguration::resetToDefaults();
        platform::MessageComposer::resetForTesting();
    }
    void TearDown() override {
        // Alerts left up are closed as by a button, so their handlers let go.
        for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        AppConfiguration::resetToDefaults();
        platform::Clock::install(previousClock_);
        TempDeviceTest::TearDown();
    }
    std::shared_ptr<platform::Clock> previousClock_;
    std::shared_ptr<platform::FakeClock> clock_;
    FakeAppContext appContext_;  // no navigation unless a test gives one
};
