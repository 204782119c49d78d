/*
 * Checks the contact that VoipUtils keeps in the address book for its service numbers: creation,
 * number updates and name repair. Each test starts from a reset, authorized book, calls VoipUtils,
 * and then reads the result back through the device's outside book instead of the wrapper. The
 * wrapper, caches and number settings are shared singletons, so the fixture resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/voip/VoipUtils.h"
#include "app/numbers/testing/FakeNumberContactsClient.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/telephony/Telephony.h"

namespace ab = platform::ab;

namespace {

class ServiceContactTest : public TempDeviceTest {
protected:
    FakeNumberContactsClient numberContacts_;  // no number is a contact's
    void SetUp() override {
        TempDeviceTest::SetUp();
        ZVAddressBookWrapper::resetForTesting();
        ab::AddressBookDevice::reset();
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        ContactCacheDataManager::resetForTesting();
        platform::Carrier carrier;
        carrier.mobileCountryCode = "460";
        carrier.mobileNetworkCode = "00";
        platform::Telephony::setCarrier(carrier);
        // Both "46000" values join the carrier's country code 460 and network code 00 set above,
        // so SIM and network agree and roaming is false.
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
    }
    void TearDown() override {
        // Background work is waited for and the queue drained before the singletons are reset, so
        // that nothing left over from this test runs against the cleared state.
        SmartDailerSettingModel::waitForRenormalisation();
        ASSERT_TRUE(platform::pumpUntilIdle());
        ContactCacheDataManager::resetForTesting();
        ZVAddressBookWrapper::resetForTesting();
        DataBaseModel::resetSharedInstance();
        MagicUltis::instance()->clearCache();
        platform::Telephony::resetToDefaults();
        ab::AddressBookDevice::reset();
        TempDeviceTest::TearDown();
    }
    static std::vector<std::shared_ptr<ab::Person>> people() {
        return ab::AddressBookDevice::outsideBook()->allPeople();
    }
    // Keeps the stored order, which the tests compare; a person without phones gives an empty
    // list.
    static std::vector<std::string> numbersOf(const ab::Person& p) {
        std::vector<std::string> out;
        if (auto phones = p.multiValue(ab::kPersonPhoneProperty))
            for (const auto& e : phones->entries()) out.push_back(e.value.stringValue());
        return out;
    }
    // Matches the first name exactly and returns the first hit, or null, so callers assert on it
    // before use.
    static std::shared_ptr<ab::Person> named(const std::string& first) {
        for (auto& p : people())
            if (p->text(ab::kPersonFirstNameProperty) == first) return p;
        return nullptr;
    }
};

TEST_F(ServiceContactTest, MadeOnceWithEightNumbersMainFirst) {
    VoipUtils::checkBackCallNumberPerson();
    auto own = named("V Zuvi免费电话");
    ASSERT_TRUE(own);
    EXPECT_EQ(numbersOf(*own), VoipUtils::serviceNumbers());
    EXPECT_EQ(numbersOf(*own).size(), 8u);
    auto phones = own->multiValue(ab::kPersonPhoneProperty);
    EXPECT_EQ(phones->at(0).label, std::string(ab::kPhoneMainLabel));
    EXPECT_EQ(phones->at(1).label, std::string(ab::kLabelOther));
    EXPECT_EQ(own->text(ab::kPersonNoteProperty), "这是Zuvi免费电话专线号码，请勿删除 :)");
    EXPECT_TRUE(platform::UserDefaults::standard()->objectForKey("VOIP_BACK_CALL_NAME_SAVED").boolValue());

    // The second call must find the existing contact and add no other.
    VoipUtils::checkBackCallNumberPerson();
    EXPECT_EQ(people().size(), 1u);
}

TEST_F(ServiceContactTest, AUsersContactHoldingTheMainNumberIsUntouched) {
    auto book = ab::AddressBookDevice::outsideBook();
    auto user = ab::Person::create();
    user->setText(ab::kPersonFirstNameProperty, "Helpdesk");
    ab::MultiValue phones;
    phones.add(platform::Value(VoipUtils::serviceNumbers().front()), std::string(ab::kPhoneMobileLabel));
    user->setMultiValue(ab::kPersonPhoneProperty, phones);
    ASSERT_TRUE(book->addRecord(user));
    // Saved before the check runs, so the main number already belongs to somebody when the service
    // contact is made.
    ASSERT_TRUE(book->save());

    VoipUtils::checkBackCallNumberPerson();
    // The update replaces the whole list: the eight numbers from creation give way to these two,
    // and only in the service contact.
    EXPECT_TRUE(VoipUtils::updateBackCallNumberPerson({"4006518200", "4009990000"}));
    auto mine = named("Helpdesk");
    ASSERT_TRUE(mine);
    EXPECT_EQ(numbersOf(*mine), std::vector<std::string>{VoipUtils::serviceNumbers().front()});
    // The service contact carries a note, so an empty one here shows that the user's entry was not
    // taken over.
    EXPECT_FALSE(mine->text(ab::kPersonNoteProperty));
    auto own = named("V Zuvi免费电话");
    ASSERT_TRUE(own);
    // The main number once, then the downloaded ones.
    EXPECT_EQ(numbersOf(*own), (std::vector<std::string>{"4006518200", "4009990000"}));
}

TEST_F(ServiceContactTest, DownloadedNumbersMustBeDigitStrings) {
    VoipUtils::checkBackCallNumberPerson();
    // One bad entry rejects the whole list, as with "400-651" behind a good number. An empty list,
    // an empty string, a leading plus and other non-digits fail too. The 23-digit entry is all
    // digits and fails on length, while the ten-digit numbers used in the test above are accepted.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {}, {"4006518200", "400-651"}, {"+4006518200"}, {""}, {"40065182001234567890123"}, {"4006;DROP"}}) {
        EXPECT_FALSE(VoipUtils::updateBackCallNumberPerson(bad));
    }
    auto own = named("V Zuvi免费电话");
    ASSERT_TRUE(own);
    // A refused update leaves the stored numbers as they were, with no part of the list written.
    EXPECT_EQ(numbersOf(*own), VoipUtils::serviceNumbers());
}

TEST_F(ServiceContactTest, ARenamedServiceContactGetsItsNameBack) {
    VoipUtils::checkBackCallNumberPerson();
    auto book = ab::AddressBookDevice::outsideBook();
    auto own = named("V Zuvi免费电话");
    ASSERT_TRUE(own);
    // The record id is taken before the rename, since a search by name would no longer find the
    // contact.
    auto id = own->recordID();
    // The person is fetched again from book, so the edit belongs to the same book that is saved
    // next.
    book->personWithRecordID(id)->setText(ab::kPersonFirstNameProperty, "Renamed");
    ASSERT_TRUE(book->save());
    // Drops the wrapper's state from before the rename, so the next check starts from the saved
    // book.
    ZVAddressBookWrapper::resetForTesting();

    VoipUtils::checkBackCallNumberPerson();
    // Still one person, and the lookup below uses the old id: the name is repaired in place, not
    // by adding a second contact.
    EXPECT_EQ(people().size(), 1u);
    EXPECT_EQ(ab::AddressBookDevice::outsideBook()->personWithRecordID(id)->text(ab::kPersonFirstNameProperty),
              "V Zuvi免费电话");
}

}  // namespace
