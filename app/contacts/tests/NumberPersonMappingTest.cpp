/*
 * Tests the lookup from a phone number to the person who has it. Numbers are brought to one
 * normalised form, which is the key of the map, so different ways of dialling meet in one entry.
 * getCachePersonIDByNumber asks the map alone, while queryContactIDByNumber turns to the search
 * engine when the map has no entry. Map and engine are shared between tests: the fixture clears
 * the map before and after each one, and tests that fill the engine take their contacts out again.
 */
#include <atomic>
#include <thread>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/search/TallisEngine.h"
#include "ContactFixture.h"

namespace {

class NumberPersonMappingTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        NumberPersonMappingModel::clear();
    }
    void TearDown() override {
        NumberPersonMappingModel::clear();
        ContactTest::TearDown();
    }
    // Only builds the model; nothing can be found until a test puts it in the map, the engine or
    // both.
    static std::shared_ptr<ContactCacheDataModel> contact(int32_t id, const std::vector<std::string>& numbers) {
        ContactCacheDataModel::Phones phones;
        for (const auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(n));
        return ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, "P" + std::to_string(id), 0, phones);
    }
    static int32_t query(const std::string& number) { return NumberPersonMappingModel::queryContactIDByNumber(number); }
};

TEST_F(NumberPersonMappingTest, LocalAndInternationalFormsNameOnePerson) {
    // The landline has no area code, so it is stored with the current one as +861062345678; that
    // is why 01062345678 finds it too.
    NumberPersonMappingModel::setContactNumberMapping(*contact(41, {"139 1234 5678", "62345678"}));
    for (const char* dialled : {"13912345678", "+8613912345678", "008613912345678", "62345678", "01062345678"})
        EXPECT_EQ(41, query(dialled)) << dialled;
    EXPECT_EQ(41, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("+861062345678")));
    // -1 means nobody, for a missing number as well as for one without an entry.
    EXPECT_EQ(-1, NumberPersonMappingModel::getCachePersonIDByNumber(std::nullopt));
    EXPECT_EQ(-1, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("13700000001")));
}

TEST_F(NumberPersonMappingTest, LaterOfTwoWinsAndTheEngineStillKnowsTheOther) {
    auto first = contact(51, {"13955550051"});
    auto second = contact(52, {"139 5555 0051"});
    auto engine = TallisEngine::instance();
    // Both spellings give the same key, so the second call replaces 51 by 52 in the map, while the
    // engine holds both contacts.
    for (const auto& c : {first, second}) {
        c->addToEngine(*engine);
        NumberPersonMappingModel::setContactNumberMapping(*c);
    }
    EXPECT_EQ(52, query("13955550051"));

    // The second one is deleted: its map entry goes, the engine answers with the first.
    second->removeToEngine(*engine);
    // Removal takes the normalised key, not the number as typed with its spaces.
    NumberPersonMappingModel::removePersonIDForNumber(second->phones[0]->normalizedNumber());
    EXPECT_EQ(-1, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("13955550051")));
    EXPECT_EQ(51, query("13955550051"));
    first->removeToEngine(*engine);
    EXPECT_EQ(-1, query("13955550051"));
    EXPECT_EQ(-1, NumberPersonMappingModel::queryContactIDByNumber(std::nullopt));
}

// Numbers the map does not hold in the dialled form: the engine matches the last nine
// digits of an international form, the last seven of any other.
TEST_F(NumberPersonMappingTest, EngineFallbackMatchesNineOrSevenLastDigits) {
    auto engine = TallisEngine::instance();
    auto mobile = contact(61, {"13866660061"});
    auto service = contact(62, {"4008123457"});
    // Neither contact is put in the map, so each hit below comes from the engine.
    mobile->addToEngine(*engine);
    service->addToEngine(*engine);

    EXPECT_EQ(61, query("+86 138 6666 0061"));
    // The last nine digits are 766660061 against the stored 866660061. The last seven, 6660061,
    // agree, so a seven-digit match would wrongly give 61.
    EXPECT_EQ(-1, query("+86 137 6666 0061"));  // nine last digits differ
    EXPECT_EQ(62, query("4008123457"));
    // Both numbers end in 8123457; the difference lies before the last seven digits.
    EXPECT_EQ(62, query("4018123457"));  // seven last digits suffice
    EXPECT_EQ(-1, query("4008123450"));
    mobile->removeToEngine(*engine);
    service->removeToEngine(*engine);
}

// After an area-code change every entry is keyed by its own number's fresh form, so a
// local landline is found by its new form, and a number that carried the old code keeps it.
TEST_F(NumberPersonMappingTest, RefreshRekeysFromTheStoredNumbers) {
    NumberPersonMappingModel::setContactNumberMapping(*contact(71, {"62345678"}));
    NumberPersonMappingModel::setContactNumberMapping(*contact(72, {"010 6234 5679"}));
    PhoneNumber::sharedInstance()->setAreaCode(std::string("21"));
    // Moves 71 from +861062345678 to +862162345678. Without it the lookups below would search
    // under the new key and miss, as the engine knows neither contact. 72 was typed with 010 and
    // stays where it was.
    NumberPersonMappingModel::refreshLocalCache();
    EXPECT_EQ(71, query("02162345678"));
    EXPECT_EQ(71, query("62345678"));
    EXPECT_EQ(72, query("01062345679"));
    EXPECT_EQ(-1, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("01062345678")));
}

TEST_F(NumberPersonMappingTest, RefreshKeepsTheLaterOfTwoEntriesThatMeet) {
    // Stored directly under the key that 82 will move to. When the refresh brings the two
    // together, the entry set later wins, whatever order the map is walked in.
    NumberPersonMappingModel::setPersonID(81, "+862162345678");
    NumberPersonMappingModel::setContactNumberMapping(*contact(82, {"62345678"}));  // +861062345678 for now
    PhoneNumber::sharedInstance()->setAreaCode(std::string("21"));
    NumberPersonMappingModel::refreshLocalCache();
    EXPECT_EQ(82, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("02162345678")));
}

TEST_F(NumberPersonMappingTest, ReadersAndWritersOnSeveralThreads) {
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            int32_t id = NumberPersonMappingModel::getCachePersonIDByNumber(std::string("13900000091"));
            // Both writers work on this one number, so a read finds either writer's person or,
            // just after a removal, nobody.
            ASSERT_TRUE(id == -1 || id == 91 || id == 92);
        }
    });
    std::vector<std::thread> writers;
    for (int32_t person : {91, 92})
        writers.emplace_back([person] {
            for (int i = 0; i < 300; ++i) {
                NumberPersonMappingModel::setPersonID(person, "+8613900000091");
                // Over 300 rounds each writer removes the entry 100 times and rebuilds the map 6
                // times, so reads meet present, missing and moving entries.
                if (i % 3 == 0) NumberPersonMappingModel::removePersonIDForNumber("+8613900000091");
                if (i % 50 == 0) NumberPersonMappingModel::refreshLocalCache();
            }
        });
    for (auto& w : writers) w.join();
    // Set only after the writers are done, so the reader can overlap with all their work; without
    // it the join below would never return.
    stop = true;
    reader.join();
}

}  // namespace
