#pragma once
// Test fixture: a fresh device folder for each test, removed afterwards; user-defaults
// suites and device settings start from their defaults. Header-only, for test targets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Localization.h"

class TempDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/dialer-device-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        home_ = tmpl;
        platform::UserDefaults::resetAll();
        platform::Device::resetToDefaults();
        platform::Device::setHomeDirectory(home_);
        platform::Localization::reload();
    }
    void TearDown() override {
        platform::UserDefaults::resetAll();
        platform::Device::resetToDefaults();
        platform::Files::remove(home_);
    }
    std::string home_;
};
