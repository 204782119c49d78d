/*
 * Tests the readers that turn address-book records into contact models, labelled lists and display
 * texts. People are saved through the fixture, read back by record id and compared, from bulk
 * lists through single properties to the full read of one person. Bulk lists need both the
 * application's own access flag and the system's authorisation, while a single person can be read
 * without the flag. For an unknown id or an absent property the answer is nullopt, an empty list,
 * an empty string or a null pointer, depending on the reader.
 */
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactDataModels.h"
#include "app/contacts/Person.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "ContactFixture.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Text.h"

namespace {

using PersonReaderTest = ContactTest;
using platform::Value;

// Turns labelled values into plain text for comparison. A null value becomes "(none)" and so keeps
// its place in the list; a missing list comes out as an empty one, so tests that care about the
// difference compare with nullopt directly.
std::vector<std::string> values(const std::optional<PersonDBA::Labels>& labels) {
    std::vector<std::string> out;
    if (labels)
        for (const auto& l : *labels) out.push_back(l.labelValue.isNull() ? "(none)" : l.labelValue.stringValue());
    return out;
}

TEST_F(PersonReaderTest, BulkReadersFollowTheAccessFlagAndDepth) {
    const ab::RecordID ann = addNamed("Ann", {{ab::kPhoneMobileLabel, Value("13800138000")}});
    const ab::RecordID bob = addNamed("Bob");
    auto all = Person::queryAllContacts();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(ann, all[0]->personID);
    EXPECT_EQ("Ann", all[0]->fullName);
    // This list is expected to leave the time at 0; the cache reader tested further down does
    // return the modification time.
    EXPECT_EQ(0, all[0]->lastUpdateTime);
    ASSERT_EQ(1u, all[0]->phones.size());
    EXPECT_EQ("13800138000", all[0]->phones[0]->number());
    EXPECT_EQ(bob, all[1]->personID);
    EXPECT_TRUE(all[1]->phones.empty());
    // Bob has no phone and is left out here, though the plain list includes him.
    auto withPhones = Person::queryAllContactsHavePhones();
    ASSERT_EQ(1u, withPhones.size());
    EXPECT_EQ(ann, withPhones[0]->personID);

    // Turns off just the application's flag. The system still grants access, so the empty lists
    // below come from the flag alone, even where a usable address-book reference is passed in.
    UserDefaultsManager::setObjectForKey(Value(false), "CONTACT_ACCESSIBILITY");
    EXPECT_TRUE(Person::queryAllContacts().empty());
    EXPECT_TRUE(PersonDBA::queryAllContactsWhenNonCache().empty());
    EXPECT_TRUE(PersonDBA::getAsyncAllContact(ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread()).empty());
    // Single-person readers do not read the flag.
    EXPECT_TRUE(Person::isExistsPerson(ann));
}

TEST_F(PersonReaderTest, AccessRefusedGivesNoPeopleWhateverTheFlag) {
    const ab::RecordID ann = addNamed("Ann", {{ab::kPhoneMobileLabel, Value("1")}});
    // The reverse case: the flag stays on while the system refuses, and now single-person reads
    // fail as well.
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Denied);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("CONTACT_ACCESSIBILITY"));
    EXPECT_TRUE(Person::queryAllContacts().empty());
    EXPECT_FALSE(Person::isExistsPerson(ann));
    // nullopt and not an empty list, although Ann was saved with a number.
    EXPECT_EQ(std::nullopt, Person::getPhonesByRecordID(ann));
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    // A reference can still be obtained without access, but adding a record through it is refused.
    EXPECT_FALSE(book->addRecord(ab::Person::create()));
}

TEST_F(PersonReaderTest, CacheDepthNumbersEveryPhoneAndKeepsWholeSeconds) {
    // The fraction .9 tells cutting from rounding: 1400000000 is expected, where rounding would
    // give 1400000001. The clock has to be installed before the people are saved, as the save
    // stamps them with its time.
    auto clock = std::make_shared<platform::FakeClock>(1400000000.9);
    platform::Clock::install(clock);
    addNamed("A", {{ab::kPhoneMobileLabel, Value("1")}, {ab::kLabelHome, Value("2")}});
    addNamed("B", {{ab::kPhoneMobileLabel, Value("3")}});
    // Phone ids come from a counter that may have moved in earlier tests, so the expected ids are
    // relative to it. They run on across people: A's two numbers get n + 1 and n + 2, and B's gets
    // n + 3 instead of starting over.
    const int32_t n = ContactCacheDataModel::getCurrentPhoneId();
    auto contacts = PersonDBA::allCacaheABDataContact(0);
    ASSERT_EQ(2u, contacts.size());
    EXPECT_EQ(1400000000, contacts[0]->lastUpdateTime);
    EXPECT_EQ(n + 1, contacts[0]->phones[0]->phoneID());
    EXPECT_EQ(n + 2, contacts[0]->phones[1]->phoneID());
    EXPECT_EQ(n + 3, contacts[1]->phones[0]->phoneID());
}

TEST_F(PersonReaderTest, MainNumberIsTheFirstMobileAndTheIndexTheLast) {
    // The two readers differ when there are several mobile numbers. With home, mobile, mobile the
    // main number is p1, the first mobile, but the index is 2, the last one. Without any mobile
    // both fall back to the first entry. Code that combines the two must not assume they point at
    // the same number.
    struct Case {
        std::vector<const char*> labels;
        const char* main;
        int index;
    } cases[] = {
        {{ab::kLabelHome, ab::kPhoneMobileLabel, ab::kPhoneMobileLabel}, "p1", 2},
        {{ab::kLabelHome, ab::kLabelWork}, "p0", 0},
        {{ab::kPhoneMobileLabel, ab::kLabelHome}, "p0", 0},
    };
    for (const auto& c : cases) {
        Entries phones;
        for (size_t i = 0; i < c.labels.size(); ++i) phones.push_back({c.labels[i], Value("p" + std::to_string(i))});
        const ab::RecordID id = addNamed("X", phones);
        auto main = PersonDBA::mainNumberByRecordID(id);
        ASSERT_TRUE(main);
        EXPECT_EQ(c.main, main->labelValue.stringValue());
        // -7 is no valid index, so it shows whether the reader wrote one. For the unknown person
        // below it has to stay as it is.
        int index = -7;
        auto list = Person::getPhonesByRecordIDMainIndex(id, index);
        ASSERT_TRUE(list);
        EXPECT_EQ(c.index, index);
    }
    int untouched = -7;
    EXPECT_EQ(std::nullopt, Person::getPhonesByRecordIDMainIndex(424242, untouched));
    EXPECT_EQ(-7, untouched);
    // Having no phones gives no main number at all, rather than an empty one.
    EXPECT_EQ(std::nullopt, PersonDBA::mainNumberByRecordID(addNamed("NoPhones")));
}

TEST_F(PersonReaderTest, MultiValuedProperties) {
    // The properties are filled with gaps on purpose: missing labels, null values, partial
    // dictionaries and an unsupported service, each of which a reader treats in its own way.
    const ab::RecordID id = addPerson([&](ab::Person& p) {
        p.setText(ab::kPersonFirstNameProperty, "Ann");
        p.setMultiValue(
            ab::kPersonPhoneProperty,
            multi({{ab::kPhoneMobileLabel, Value("1")}, {std::nullopt, Value()}, {"Own label", Value("3")}}));
        // The home entry has no value and is dropped when read, whereas the phone without a value
        // above keeps its place in the list.
        p.setMultiValue(ab::kPersonEmailProperty,
                        multi({{ab::kLabelWork, Value("a@x.org")}, {ab::kLabelHome, Value()}}));
        p.setMultiValue(ab::kPersonAddressProperty,
                        multi({{ab::kLabelHome, Value(Value::Dictionary{{ab::kAddressStreetKey, Value("A\nB")},
                                                                        {ab::kAddressCityKey, Value("C")},
                                                                        {ab::kAddressZIPKey, Value("Z")},
                                                                        {ab::kAddressCountryKey, Value("K")}})},
                               {ab::kLabelWork, Value(Value::Dictionary{{ab::kAddressCityKey, Value("C")}})}}));
        // The first entry names no service and is read back as AIM; the second keeps its own, QQ.
        p.setMultiValue(
            ab::kPersonInstantMessageProperty,
            multi({{ab::kLabelHome, Value(Value::Dictionary{{ab::kInstantMessageUsernameKey, Value("ann")}})},
                   {ab::kLabelWork, Value(Value::Dictionary{{ab::kInstantMessageUsernameKey, Value("a2")},
                                                            {ab::kInstantMessageServiceKey, Value("QQ")}})}}));
        // Of the three profiles two come back: myspace is left out, sinaweibo is reported as
        // weibo, and Twitter keeps its name. The order of the remaining ones is kept.
        p.setMultiValue(
            ab::kPersonSocialProfileProperty,
            multi({{std::nullopt, Value(Value::Dictionary{{ab::kSocialProfileServiceKey, Value("myspace")}})},
                   {std::nullopt, Value(Value::Dictionary{{ab::kSocialProfileServiceKey, Value("sinaweibo")},
                                                          {ab::kSocialProfileUsernameKey, Value("w")}})},
                   {std::nullopt, Value(Value::Dictionary{
                                      {ab::kSocialProfileServiceKey, Value(ab::kSocialProfileServiceTwitter)}})}}));
        p.setMultiValue(ab::kPersonRelatedNamesProperty, multi({{ab::kPersonMotherLabel, Value("Mum")}}));
        p.setMultiValue(ab::kPersonDateProperty, multi({{ab::kPersonAnniversaryLabel, Value::date(1400000000)}}));
        p.setText(ab::kPersonNoteProperty, "note");
    });

    auto phones = PersonDBA::getPhonesByRecordID(id);
    EXPECT_EQ((std::vector<std::string>{"1", "(none)", "3"}), values(phones));
    // Built-in labels are returned as plain words such as "mobile", a custom label unchanged, and
    // a missing one as nullopt.
    EXPECT_EQ("mobile", (*phones)[0].labelKey);
    EXPECT_EQ(std::nullopt, (*phones)[1].labelKey);
    EXPECT_EQ("Own label", (*phones)[2].labelKey);
    EXPECT_EQ((std::vector<std::string>{"a@x.org"}), values(PersonDBA::getEmailsByRecordID(id)));
    // The two street lines are joined with nothing between them, so "A\nB" becomes "AB". The
    // second address has only a city and gets no stray commas.
    EXPECT_EQ((std::vector<std::string>{"AB,C,Z,K", "C"}), values(PersonDBA::getAddressByRecordID(id)));
    auto ims = PersonDBA::getIMsByRecordID(id);
    ASSERT_EQ(2u, ims->size());
    EXPECT_EQ("AIM", (*ims)[0].labelValue.recordAs<IMDataModel>()->service);
    EXPECT_EQ("ann", (*ims)[0].labelValue.recordAs<IMDataModel>()->username);
    EXPECT_EQ("QQ", (*ims)[1].labelValue.recordAs<IMDataModel>()->service);
    auto social = PersonDBA::getLocalSocialProfilesByRecordID(id);
    ASSERT_EQ(2u, social.size());
    EXPECT_EQ("weibo", social[0]["servicetype"].stringValue());
    EXPECT_EQ("w", social[0]["username"].stringValue());
    EXPECT_EQ("", social[0]["url"].stringValue());
    EXPECT_EQ("twitter", social[1]["servicetype"].stringValue());
    auto related = PersonDBA::getRelatedNamesByRecordID(id);
    ASSERT_EQ(1u, related.size());
    EXPECT_EQ("mother", related[0].labelKey);
    // Only checked for being non-empty, because the wording of a formatted date depends on the
    // locale.
    EXPECT_FALSE(values(PersonDBA::getDatesByRecordID(id)).front().empty());

    // Unknown people and missing properties.
    EXPECT_TRUE(PersonDBA::getRelatedNamesByRecordID(424242).empty());
    // An unknown person and, on the next line, a known person without the property both give
    // nullopt, so this answer alone does not tell whether the person exists.
    EXPECT_EQ(std::nullopt, PersonDBA::getEmailsByRecordID(424242));
    EXPECT_EQ(std::nullopt, PersonDBA::getURLsByRecordID(id));
    EXPECT_EQ("", PersonDBA::getCompanyByRecordID(id));
    EXPECT_EQ("", PersonDBA::getNoteByRecordID(-1));
    EXPECT_EQ("note", PersonDBA::getNoteByRecordID(id));
    // 0 and negative ids name nobody, and a null record gives -1; none of these calls needs a
    // check by the caller first.
    EXPECT_FALSE(Person::isExistsPerson(0));
    EXPECT_EQ(nullptr, Person::recordRefByPersonID(0));
    EXPECT_EQ(-1, PersonDBA::getPersonIDByRecord(nullptr));
    EXPECT_EQ(nullptr, Person::getConatctInfoByRecordID(424242));

    // The full read.
    auto full = Person::getConatctInfoByRecordID(id);
    ASSERT_TRUE(full);
    // The counts must agree with the single readers above: three phones including the one without
    // a value, and two social profiles without myspace.
    EXPECT_EQ(2u, full->address.size());
    EXPECT_EQ(3u, full->abAddressBookPhones.size());
    EXPECT_EQ(2u, full->localSocialProfiles.size());
    EXPECT_EQ("note", full->note());
    EXPECT_FALSE(full->createDate().value_or("").empty());
}

TEST_F(PersonReaderTest, AddressTexts) {
    // Street lines are run together, and the parts that are present are then joined by commas.
    // Absent parts leave no gap: a state S and a country K give "S,K", and an address with nothing
    // in it gives an empty text.
    struct Case {
        std::vector<std::string> street;
        std::optional<std::string> city, state, zip, country;
        std::string text;
    } cases[] = {
        {{"A", "B"}, "C", std::nullopt, "Z", "K", "AB,C,Z,K"},
        {{}, "C", std::nullopt, std::nullopt, std::nullopt, "C"},
        {{}, std::nullopt, "S", std::nullopt, "K", "S,K"},
        {{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        AddressDataModel address;
        address.streetArray = c.street;
        address.city = c.city;
        address.state = c.state;
        address.zip = c.zip;
        address.country = c.country;
        EXPECT_EQ(c.text, PersonDBA::getAddressItem(address));
    }
}

TEST_F(PersonReaderTest, BirthdayAndCreationDate) {
    // Set before any date is formatted, as the expected text and the one from the reader both
    // depend on it. In this locale the year comes first, which the cut below relies on.
    platform::Device::setLocaleIdentifier("zh_CN");
    const double withoutYear = -11535480000.0;  // 1604-06-15 12:00 UTC: a birthday stored without its year
    const ab::RecordID id = addPerson([&](ab::Person& p) {
        p.setText(ab::kPersonFirstNameProperty, "A");
        p.setDate(ab::kPersonBirthdayProperty, withoutYear);
    });
    const std::string full = platform::DateFormatter::withStyles(platform::DateFormatter::Style::Medium,
                                                                 platform::DateFormatter::Style::None)
                                 .format(withoutYear);
    // Guards the next check: dropping five characters, the year 1604 and the sign after it, leaves
    // month and day only if the text begins with the year.
    ASSERT_TRUE(platform::text::startsWith(full, "1604")) << full;
    EXPECT_EQ(platform::text::substringFrom(full, 5), PersonDBA::getBirthdayByRecordID(id));
    EXPECT_EQ("", PersonDBA::getBirthdayByRecordID(424242));
    const std::string created = PersonDBA::getCreateDateByRecordID(id);
    // Only the length is compared, so the test does not depend on the moment the record was saved.
    EXPECT_EQ(19u, created.size()) << created;
}

}  // namespace
