#pragma once
// The settings fixture with the page makers put back to their defaults before and after.
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/settings/ui/SettingsPageMakers.h"

class SettingsPagesTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        SettingsPageMakers::resetToDefaults();
    }
    void TearDown() override {
        SettingsTest::TearDown();
        SettingsPageMakers::resetToDefaults();
    }
};
