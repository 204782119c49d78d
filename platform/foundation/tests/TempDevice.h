#pragma once
// A fresh device folder for one test, removed afterwards; user-defaults suites and
// device settings start from their defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

class TempDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/dialer-device-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        home_ = tmpl;
        platform::UserDefaults::resetAll();
        platform::Device::resetToDefaults();
        platform::Device::setHomeDirectory(home_);
    }
    void TearDown() override {
        platform::UserDefaults::resetAll();
        platform::Device::resetToDefaults();
        platform::Files::remove(home_);
    }
    std::string home_;
};
