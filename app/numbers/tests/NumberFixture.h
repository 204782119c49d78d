#pragma once
// A fresh device and a number core set up as the launch does it, with a SIM that tests
// choose. Header-only, for this folder's tests.
#include <gtest/gtest.h>

#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/analytics/UmengEventLogCacheStore.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/numbers/testing/FakeNumberContactsClient.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/telephony/Telephony.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumberCache.h"
#include "tallis/number/RuleProfileManager.h"

class NumberLayerTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        tallis::Option::getInstance()->getInstancePointer()->resetForTesting();
        tallis::RuleProfileManager::getInstance()->resetForTesting();
        tallis::clearPhoneNumberCache();
        SmartDailerSettingModel::resetChinaSimCacheForTesting();
        setSim("460", "00");
    }
    void TearDown() override {
        SmartDailerSettingModel::waitForRenormalisation();
        ASSERT_TRUE(platform::pumpUntilIdle());
        SmartDailerSettingModel::resetChinaSimCacheForTesting();
        DataBaseModel::resetSharedInstance();
        ZVAnalyticManager::resetForTesting();
        UmengEventLogCacheStore::defaultStore()->forgetForTesting();
        MagicUltis::instance()->clearCache();  // closes the process-wide attribution data too
        platform::Telephony::resetToDefaults();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // No number is a contact's; a renormalisation runs only its action.
    FakeNumberContactsClient contacts_;

    static void setSim(const std::string& mcc, const std::string& mnc) {
        platform::Carrier carrier;
        carrier.mobileCountryCode = mcc;
        carrier.mobileNetworkCode = mnc;
        platform::Telephony::setCarrier(carrier);
    }
    // The launch's set-up of the number core.
    static void setup(const std::string& sim = "46000", const std::string& network = "46000",
                      const std::string& area = "10", bool roaming = false) {
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming(sim, network, area,
                                                                                              roaming);
    }
};
