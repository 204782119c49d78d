#include <gtest/gtest.h>

#include "app/foundation/settings/AppSettingsModel.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/shell/ShellAppDelegate.h"
#include "app/voip/PJSIPManager.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"

using platform::Value;

// What the launch connects between the settings record and the free-call side.
class SettingsWiringTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        AppSettingsModel::resetForTesting();
        ScheduleInternetVisit::resetForTesting();
    }
    void TearDown() override {
        AppSettingsModel::resetForTesting();
        TempDeviceTest::TearDown();
    }
};

TEST_F(SettingsWiringTest, FreeCallEngineVibratesAsTheRecordSays) {
    using Moment = PJSIPManager::CallVibration;
    const bool cases[][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        auto settings = AppSettingsModel::appSettings();
        settings->setVibrate_when_connected(c[0]);
        settings->setVibrate_when_disconnected(c[1]);
        EXPECT_EQ(c[0], PJSIPManager::wantsVibration(Moment::OnConnect)) << c[0] << c[1];
        EXPECT_EQ(c[1], PJSIPManager::wantsVibration(Moment::OnDisconnect)) << c[0] << c[1];
    }
}

TEST_F(SettingsWiringTest, TheFreeCallSwitchAsksForTheConfigurationFiles) {
    // Without a network the configuration check is asked for but fetches nothing, so no
    // download is still running when the test ends.
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    AppSettingsModel::appSettings()->setSettingValueForKey(Value(true), "IS_VOIP_ON");
    EXPECT_EQ(1, ScheduleInternetVisit::voipConfigChecks());
    EXPECT_TRUE(ScheduleInternetVisit::lastVoipConfigCheckForced());
    platform::ReachabilitySource::inject(platform::ReachabilitySource::hostState());
}
