#pragma once
// A fresh device with a granted address book, CONTACT_ACCESSIBILITY on and the number
// core set up for a Chinese SIM. Header-only, for this folder's tests.
#include <gtest/gtest.h>

#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/contacts/testing/OutsidePeople.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/telephony/Telephony.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumberCache.h"

namespace ab = platform::ab;

class ContactTest : public TempDeviceTest, protected OutsidePeople {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The shared database opens at first use: one an earlier test of the program left
        // open would still point at that test's removed device (writes fail as read-only).
        DataBaseModel::resetSharedInstance();
        ZVAddressBookWrapper::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        ab::AddressBookDevice::reset();
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        platform::Device::setPreferredLanguages({"en"});
        UserDefaultsManager::setObjectForKey(platform::Value(true), "CONTACT_ACCESSIBILITY");
        tallis::Option::getInstance()->getInstancePointer()->resetForTesting();
        tallis::clearPhoneNumberCache();
        platform::Carrier carrier;
        carrier.mobileCountryCode = "460";
        carrier.mobileNetworkCode = "00";
        platform::Telephony::setCarrier(carrier);
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        SmartDailerSettingModel::waitForRenormalisation();
    }
    void TearDown() override {
        SmartDailerSettingModel::waitForRenormalisation();
        ASSERT_TRUE(platform::pumpUntilIdle());
        ZVAddressBookWrapper::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        DataBaseModel::resetSharedInstance();
        MagicUltis::instance()->clearCache();
        platform::Telephony::resetToDefaults();
        ab::AddressBookDevice::reset();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    // The number layer asks this contact layer, as in the application.
    ContactNumbersLink numbers_;

    static ab::RecordID addNamed(const std::string& first, const Entries& phones = {}) {
        return addPerson([&](ab::Person& p) {
            if (!first.empty()) p.setText(ab::kPersonFirstNameProperty, first);
            if (!phones.empty()) p.setMultiValue(ab::kPersonPhoneProperty, multi(phones));
        });
    }
    FakeAppContext appContext_;  // pages find no navigation unless a test gives one
};
