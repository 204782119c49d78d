/*
 * Tests the vCard reader, writer and importer, mostly against one sample file. The first tests
 * stay in memory: text becomes Person objects, whose properties are checked directly or written
 * out and read again. Malformed cards are tried from inline text. Only the import test needs a
 * device, since it stores the people in an address book and reads them back as the application
 * would.
 */
#include <gtest/gtest.h>

#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"
#include "tools/abfixture/VCardFixture.h"

using namespace platform::ab;
using platform::Value;

namespace {

// Shared by the reading, round-trip and import tests. Their expected count of three and the
// indexes they use depend on the cards in this file and their order.
std::string sample() {
    return *platform::Files::readTextFile(std::string(DIALER_SOURCE_DIR) + "/tools/abfixture/fixtures/sample.vcf");
}

// Flattens a multi-value property into label and text pairs, so that one comparison covers order,
// labels and values. A property that is not set gives an empty list, a missing label shows as "-",
// and a value that is not a string is given by its description.
std::vector<std::pair<std::string, std::string>> entries(const Person& person, PropertyID property) {
    std::vector<std::pair<std::string, std::string>> out;
    const MultiValue values = person.multiValue(property).value_or(MultiValue());
    for (const auto& e : values.entries())
        out.emplace_back(e.label.value_or("-"), e.value.isString() ? e.value.stringValue() : e.value.description());
    return out;
}

// The size is asserted, not merely expected, because the people are then taken by index.
TEST(VCardFixture, ReadsTheSampleBook) {
    std::string error;
    auto people = abfixture::readPeople(sample(), &error);
    ASSERT_TRUE(people) << error;
    ASSERT_EQ(3u, people->size());
    const Person& zhang = *(*people)[0];
    EXPECT_EQ("三", zhang.text(kPersonFirstNameProperty));
    EXPECT_EQ("张", zhang.text(kPersonLastNameProperty));
    // Order counts here: the mobile number has to come before the home number.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{kPhoneMobileLabel, "13800138000"},
                                                                {kLabelHome, "010-62345678"}}),
              entries(zhang, kPersonPhoneProperty));
    EXPECT_EQ("Example", zhang.text(kPersonOrganizationProperty));
    EXPECT_EQ("Sales", zhang.text(kPersonDepartmentProperty));
    EXPECT_EQ("Manager", zhang.text(kPersonJobTitleProperty));
    // A birthday without its year lies in 1604.
    EXPECT_LT(*zhang.date(kPersonBirthdayProperty), -11000000000.0);

    const Person& alice = *(*people)[1];
    // "My line" is a custom label and must come through as written, next to the built-in mobile
    // label.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{kPhoneMobileLabel, "+1 202 555 0123"},
                                                                {"My line", "+1 202 555 0199"}}),
              entries(alice, kPersonPhoneProperty));
    auto address = alice.multiValue(kPersonAddressProperty)->at(0);
    EXPECT_EQ("A\nB", address.value[kAddressStreetKey].stringValue());
    EXPECT_EQ("K", address.value[kAddressCountryKey].stringValue());
    // The state key must be absent, which is stricter than being present with an empty string.
    EXPECT_FALSE(address.value.contains(kAddressStateKey));
    auto im = alice.multiValue(kPersonInstantMessageProperty)->at(0);
    EXPECT_EQ("alice", im.value[kInstantMessageUsernameKey].stringValue());
    // The user name is kept even though no service is known for it.
    EXPECT_FALSE(im.value.contains(kInstantMessageServiceKey));
    auto profile = alice.multiValue(kPersonSocialProfileProperty)->at(0);
    EXPECT_EQ("sinaweibo", profile.value[kSocialProfileServiceKey].stringValue());
    EXPECT_EQ("Met at the fair, 2014", alice.text(kPersonNoteProperty));

    // The third card yields no composite name, yet it still counts as a person and is not dropped.
    EXPECT_EQ(std::nullopt, (*people)[2]->compositeName());
}

// Round trip: sample people, with an image and dates added, are written and read again, then
// compared property by property.
TEST(VCardFixture, WritesWhatItReadsBack) {
    auto people = *abfixture::readPeople(sample());
    people[0]->setImageData({0x89, 'P', 'N', 'G'});
    MultiValue dates;
    // Neither time is a midnight in UTC: 1400000000 is 60800 seconds into its day. Writing only
    // the day loses that remainder, so the loop below cannot compare dates exactly. The two
    // entries cover a built-in and a custom label.
    dates.add(Value::date(1400000000), std::string(kPersonAnniversaryLabel));
    dates.add(Value::date(1300000000), std::string("Graduation"));
    people[0]->setMultiValue(kPersonDateProperty, dates);
    const std::string text = abfixture::writePeople(people);
    std::string error;
    auto again = abfixture::readPeople(text, &error);
    ASSERT_TRUE(again) << error << "\n" << text;
    // Must hold before the loop, which uses the same index in both lists.
    ASSERT_EQ(people.size(), again->size());
    for (size_t i = 0; i < people.size(); ++i) {
        // Walks the property ids from 0 up to kPersonPropertyCount, so a new id below that limit
        // is covered without a change here.
        for (PropertyID p = 0; p < kPersonPropertyCount; ++p) {
            if (p == kPersonDateProperty || p == kPersonBirthdayProperty) continue;  // kept to the day
            EXPECT_EQ(people[i]->value(p).description(), (*again)[i]->value(p).description()) << i << " " << p;
        }
    }
    EXPECT_EQ(people[0]->copyImageData(), (*again)[0]->copyImageData());
    // The date values were skipped above, so this checks at least that neither entry was lost.
    EXPECT_EQ(2u, (*again)[0]->multiValue(kPersonDateProperty)->count());
}

// Text with no card fails as a whole, with an error. In the second text the first card has month
// 13 in its birthday and the second has "@", which is outside the Base64 alphabet. The reader
// still succeeds, with one person and one warning for each bad card.
TEST(VCardFixture, BadInputIsReportedAndSkipped) {
    std::string error;
    EXPECT_EQ(std::nullopt, abfixture::readPeople("garbage", &error));
    EXPECT_FALSE(error.empty());
    std::vector<std::string> warnings;
    auto people = abfixture::readPeople(
        "BEGIN:VCARD\nVERSION:4.0\nFN:a\nBDAY:19801301\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:4.0\nFN:b\nPHOTO:data:image/png;base64,@@@@\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:4.0\nFN:c\nN:C;;;;\nEND:VCARD\n",
        &error, &warnings);
    ASSERT_TRUE(people);
    EXPECT_EQ(1u, people->size());
    EXPECT_EQ(2u, warnings.size());
}

class VCardImport : public TempDeviceTest {};

// The import goes through the outside book before any authorization is set; the status matters for
// the application's own view afterwards. This fixture adds no SetUp or TearDown, so the test
// resets the address book itself at both ends.
TEST_F(VCardImport, ImportsIntoTheAddressBook) {
    AddressBookDevice::reset();
    auto book = AddressBookDevice::outsideBook();
    std::string error;
    EXPECT_EQ(std::optional<size_t>(3), abfixture::importInto(*book, sample(), &error)) << error;
    EXPECT_EQ(3u, book->personCount());
    // The application sees them once it may read.
    AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Authorized);
    EXPECT_EQ(3u, AddressBook::create()->personCount());
    AddressBookDevice::reset();
}

}  // namespace
