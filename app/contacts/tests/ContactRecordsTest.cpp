/*
 * Checks the contact and phone records held in memory: how phone ids are drawn, which name and
 * which main phone a contact shows, how a number is cleaned up, and how a contact enters and
 * leaves the search engine. Records are mostly built by hand; people go into the test address book
 * where a fallback has to read from it. The id counter and the engine are shared by the whole
 * process, so a test that changes them puts them back into a state later tests can use.
 */
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/search/TallisEngine.h"
#include "ContactFixture.h"

namespace {

// The counter as a fresh process has it; the ids drawn before are never handed out again.
TEST(PhoneIdCounter, FirstIdIsTwoAndIdsNeverRepeatAcrossThreads) {
    // This draw uses up an id itself. The value is kept so the counter can be moved past it again
    // at the end.
    const int32_t before = ContactCacheDataModel::getCurrentPhoneId();
    // The counter holds the last id given out, so 1 makes the next draw 2.
    ContactCacheDataModel::setLastPhoneIdForTesting(1);
    EXPECT_EQ(2, ContactCacheDataModel::getCurrentPhoneId());
    constexpr int kThreads = 8, kEach = 2000;
    // Each thread appends only to its own vector, so the counter is the only thing they contend
    // for and no lock is needed here.
    std::vector<std::vector<int32_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) drawn[t].push_back(ContactCacheDataModel::getCurrentPhoneId());
        });
    for (auto& thread : threads) thread.join();
    std::set<int32_t> all;
    for (const auto& ids : drawn) all.insert(ids.begin(), ids.end());
    // A set drops repeats: 8 threads times 2000 draws must leave 16000 distinct ids, and one id
    // drawn twice would make it 15999.
    EXPECT_EQ(size_t(kThreads * kEach), all.size());
    // Id 2 went to the single draw above, so the threads start at 3.
    EXPECT_EQ(3, *all.begin());
    // Takes the larger value, because the process may already have been past the ids drawn here;
    // going back would hand out used ids again.
    ContactCacheDataModel::setLastPhoneIdForTesting(std::max(before, *all.rbegin()));
}

using ContactRecordsTest = ContactTest;

std::shared_ptr<PhoneDataModel> phone(const std::string& number) { return std::make_shared<PhoneDataModel>(number); }

TEST_F(ContactRecordsTest, DisplayNameFallsBackToEmailThenNumber) {
    // Built from the address book without a name: "" (a table row may give none).
    auto fromBook = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(0, std::nullopt, 0, {});
    EXPECT_EQ(std::optional<std::string>(""), fromBook->fullName);
    EXPECT_EQ(std::optional<std::string>(""), fromBook->displayName());

    const ab::RecordID withEmails = addPerson([&](ab::Person& p) {
        // The blank home address comes first, so the expected work address shows that empty
        // entries are passed over.
        p.setMultiValue(ab::kPersonEmailProperty,
                        multi({{ab::kLabelHome, platform::Value("")}, {ab::kLabelWork, platform::Value("b@x.org")}}));
    });
    ContactCacheDataModel fromTable;
    fromTable.personID = withEmails;
    EXPECT_EQ(std::nullopt, fromTable.fullName);
    EXPECT_EQ("b@x.org", fromTable.displayName());

    const ab::RecordID withPhone = addNamed("", {{ab::kPhoneMobileLabel, platform::Value("13800138000")}});
    auto contact = PersonDBA::contactCacheDataModelByRecord(PersonDBA::getPersonByPersonID(withPhone));
    ASSERT_TRUE(contact);
    EXPECT_EQ("", contact->fullName);
    EXPECT_EQ("13800138000", contact->displayName());
    // A name that was set explicitly wins over the number found by the fallback.
    contact->setDisplayName("kept");
    EXPECT_EQ("kept", contact->displayName());

    auto named = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(1, "Ann", 0, {});
    EXPECT_EQ("Ann", named->displayName());
}

TEST_F(ContactRecordsTest, MainPhoneIsTheOnlyOneOrTheAddressBooksMainNumber) {
    EXPECT_EQ(nullptr, ContactCacheDataModel().mainPhone());
    // One phone: the address book is not asked (the person does not even exist).
    auto single = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(999, "X", 0, {phone("1")});
    EXPECT_EQ(single->phones[0], single->mainPhone());

    // The mobile number is the main one although it is stored second. The contact's own phone is
    // written "+86 138 0013 8000", so the match has to see past the spaces and the country code.
    const ab::RecordID id = addNamed("Ann", {{ab::kLabelHome, platform::Value("010-62345678")},
                                             {ab::kPhoneMobileLabel, platform::Value("13800138000")}});
    auto contact = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
        id, "Ann", 0, {phone("01062345678"), phone("+86 138 0013 8000")});
    EXPECT_EQ(contact->phones[1], contact->mainPhone());
    // Neither phone matches the main number: the first.
    auto other =
        ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, "Ann", 0, {phone("95555"), phone("10086")});
    EXPECT_EQ(other->phones[0], other->mainPhone());
}

TEST_F(ContactRecordsTest, PhoneForms) {
    // A comma or semicolon, ASCII or full-width, turns the answer to false, while a plus,
    // brackets, spaces and dashes do not.
    struct Case {
        const char* number;
        bool forGesture;
    } cases[] = {{"10086,1", false},  {"10086;1", false},    {"10086；1", false},
                 {"10086，1", false}, {"13800138000", true}, {"+86 (10) 6234-5678", true}};
    for (const auto& c : cases) EXPECT_EQ(c.forGesture, phone(c.number)->isForGesture()) << c.number;

    auto p = phone("+86 (138) 0013-8000");
    EXPECT_EQ("+8613800138000", p->digitNumber());
    EXPECT_FALSE(p->displayNumber().empty());
    EXPECT_EQ("+8613800138000", p->normalizedNumber());
    // An empty value does not count as an override, so the form derived from the number stays;
    // "+861" below does replace it.
    p->setNormalizedNumber("");
    EXPECT_EQ("+8613800138000", p->normalizedNumber());
    p->setNormalizedNumber("+861");
    EXPECT_EQ("+861", p->normalizedNumber());
}

TEST_F(ContactRecordsTest, AddingToTheEngineDrawsConsecutiveIds) {
    // Numbers are always taken out through the shared wrapper.
    TallisEngine& engine = *TallisEngine::instance();
    auto contact = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
        7, "Wang", 0, {phone("13800138000"), phone("13900139000"), phone("01062345678")});
    // The phones exist already, so ids above this one can only be drawn inside addToEngine, in
    // list order: if this is 50, the phones get 51, 52 and 53.
    const int32_t before = ContactCacheDataModel::getCurrentPhoneId();
    contact->addToEngine(engine);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(before + 1 + i, contact->phones[i]->phoneID());
    EXPECT_EQ(7, engine.queryNumberToContact("13900139000"));
    // The engine outlives the test, so the numbers must come out again; a number it does not hold
    // answers -1.
    contact->removeToEngine(engine);
    EXPECT_EQ(-1, engine.queryNumberToContact("13900139000"));
}

TEST(NotiPersonChangeData, CarriesIdTypeAndName) {
    auto data = NotiPersonChangeData::initWithPersonIdChangeTypeDisplayName(5, 2, "Ann");
    EXPECT_EQ(5, data->person_id());
    EXPECT_EQ(2, data->change_type());
    EXPECT_EQ("Ann", data->display_name());
    EXPECT_EQ(std::nullopt, NotiPersonChangeData::initWithPersonIdChangeType(1, 0)->display_name());
}

}  // namespace
