/*
 * Checks the people that SampleContacts generates, by reading them back the way the application
 * does. Each run starts from a reset address book with reading authorized. People are made through
 * the outside book and read through a separately created AddressBook, so the checks see what was
 * stored and not what the generator holds.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/testing/TempDevice.h"
#include "tools/abfixture/SampleContacts.h"

using namespace platform::ab;

namespace {

class SampleContactsTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        AddressBookDevice::reset();
        AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Authorized);
    }
    // Undoes SetUp in reverse: the address book is reset while the base fixture is still up.
    void TearDown() override {
        AddressBookDevice::reset();
        TempDeviceTest::TearDown();
    }
};

TEST_F(SampleContactsTest, MakesSavedPeopleWithEveryProperty) {
    auto book = AddressBookDevice::outsideBook();
    abfixture::SampleContacts samples(7);
    // A count of zero must report zero and leave the book empty, so that the 40 below are all from
    // the second call.
    EXPECT_EQ(0u, samples.makeContact(*book, 0));
    EXPECT_EQ(0u, book->personCount());

    EXPECT_EQ(40u, samples.makeContact(*book, 40));
    auto people = AddressBook::create()->allPeople();
    ASSERT_EQ(40u, people.size());
    std::set<std::string> labels;
    for (const auto& person : people) {
        // A first name is one letter from A to Y and a number from 1 to 1000, such as "B27". The
        // size check comes first because the letter is indexed and std::stoi throws on an empty
        // rest.
        const std::string first = person->text(kPersonFirstNameProperty).value_or("");
        ASSERT_GE(first.size(), 2u);
        EXPECT_TRUE(first[0] >= 'A' && first[0] <= 'Y') << first;
        const int number = std::stoi(first.substr(1));
        EXPECT_TRUE(number >= 1 && number <= 1000) << first;
        const std::string last = person->text(kPersonLastNameProperty).value_or("");
        EXPECT_EQ(first[0], last.back()) << last;
        EXPECT_EQ(first, person->text(kPersonNoteProperty));
        // A missing department becomes "0", which falls below the range and fails.
        const int department = std::stoi(person->text(kPersonDepartmentProperty).value_or("0"));
        EXPECT_TRUE(department >= 1000000 && department <= 11506699);
        for (PropertyID p : {kPersonPhoneProperty, kPersonEmailProperty, kPersonDateProperty, kPersonURLProperty,
                             kPersonInstantMessageProperty, kPersonAddressProperty}) {
            auto values = person->multiValue(p);
            ASSERT_TRUE(values) << p;
            ASSERT_EQ(1u, values->count()) << p;
            // A missing label goes in as an empty string and breaks the comparison at the end.
            // Dates stay out because their label is fixed and checked on its own.
            if (p != kPersonDateProperty) labels.insert(values->at(0).label.value_or(""));
        }
        EXPECT_EQ(kPersonAnniversaryLabel, person->multiValue(kPersonDateProperty)->at(0).label);
        EXPECT_EQ("中国", person->multiValue(kPersonAddressProperty)
                              ->at(0)
                              .value.dictionaryValue()
                              .at(kAddressCountryKey)
                              .stringValue());
    }
    // Equality works both ways over the 200 labels collected (40 people, five properties): each of
    // the three must turn up, and no other may.
    EXPECT_EQ((std::set<std::string>{kLabelWork, kLabelHome, kLabelOther}), labels);
}

}  // namespace
