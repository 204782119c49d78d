// The list of numbers kept from IP dialling: order, duplicates, removal, the older file,
// number forms and the contacts still offered.
#include "CallPathFixture.h"

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace {

class ExcludedNumbersTest : public CallPathTest {
protected:
    static IPExcudeNumberModelManager& store() { return IPExcudeNumberModelManager::sharedManager(); }
    static std::vector<std::string> stored() {
        std::vector<std::string> out;
        if (auto array = UserDefaultsManager::arrayForKey(IPExcudeNumberModelManager::kExcludedMembersKey.name))
            for (const auto& v : *array) out.push_back(v.stringValue());
        return out;
    }
    static std::string oldFile() {
        return platform::Files::join(platform::Files::documentsDirectory(),
                                     IPExcudeNumberModelManager::kOldListFileName);
    }
    static std::string key(const std::string& number) { return IPExcudeNumberModelManager::comparisonKey(number); }
};

TEST_F(ExcludedNumbersTest, AdditionsKeepOrderAndDuplicatesAndOneRemovalTakesEveryCopy) {
    EXPECT_FALSE(store().getExcludedFromSmartDialPersonList());
    store().addItemsToExcludedList({});
    EXPECT_FALSE(store().getExcludedFromSmartDialPersonList());  // nothing persisted
    EXPECT_TRUE(UserDefaultsManager::objectForKey(IPExcudeNumberModelManager::kExcludedMembersKey.name).isNull());

    store().addItemsToExcludedList({"138 0013 8000", "010-62345678"});
    store().addItemsToExcludedList({"13800138000"});
    const std::vector<std::string> expected{key("13800138000"), key("01062345678"), key("13800138000")};
    EXPECT_EQ(expected, stored());
    EXPECT_EQ(expected, store().getExcludedFromSmartDialPersonList());
    EXPECT_TRUE(store().isThisNumberExcludedFromSmartDial("(138)00138000"));

    store().removeItemFromExcludedList("13800138000");
    EXPECT_EQ(std::vector<std::string>{key("01062345678")}, stored());
    EXPECT_FALSE(store().isThisNumberExcludedFromSmartDial("13800138000"));
    // A number not in the list changes nothing, and the list is still written.
    UserDefaultsManager::removeObjectForKey(IPExcudeNumberModelManager::kExcludedMembersKey.name);
    store().removeItemFromExcludedList("10086");
    EXPECT_EQ(std::vector<std::string>{key("01062345678")}, stored());

    // Read back as stored at the next start.
    store().resetForTesting();
    EXPECT_TRUE(store().isThisNumberExcludedFromSmartDial("01062345678"));
}

TEST_F(ExcludedNumbersTest, NumberFormsMatchOnlyWhenTheyNormaliseAlike) {
    store().addItemsToExcludedList({"+86 138 0013 8000", "+1 650 253 0000"});
    struct Case {
        const char* dialled;
        bool excluded;
    } cases[] = {
        {"13800138000", true},
        {"+8613800138000", true},
        {"6502530000", false},
        {"13800138001", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.excluded, store().isThisNumberExcludedFromSmartDial(c.dialled)) << c.dialled;
    // On this mainland SIM the national and the "+86" forms of a mobile are one number, a
    // foreign number without its country code another.
    EXPECT_EQ(key("13800138000"), key("+8613800138000"));
    EXPECT_NE(key("6502530000"), key("+16502530000"));
}

TEST_F(ExcludedNumbersTest, OlderFileIsTakenOverOnceAndAStoredListWins) {
    platform::Value::Dictionary old{{"138-0013-8000", platform::Value(true)}, {"10086", platform::Value(true)}};
    ASSERT_TRUE(platform::PropertyList::writeFile(oldFile(), platform::Value(old)));
    store().resetForTesting();
    // Keys in the dictionary's order, each normalised; the list is stored at once.
    EXPECT_EQ((std::vector<std::string>{key("10086"), key("13800138000")}), stored());
    EXPECT_TRUE(store().isThisNumberExcludedFromSmartDial("13800138000"));

    // A stored list (even an empty one) wins over the file.
    store().removeItemFromExcludedList("10086");
    store().removeItemFromExcludedList("13800138000");
    store().resetForTesting();
    EXPECT_EQ(std::vector<std::string>{}, store().getExcludedFromSmartDialPersonList());
    EXPECT_FALSE(store().isThisNumberExcludedFromSmartDial("10086"));

    // A file that is no dictionary, or no property list at all, gives nothing.
    for (const char* bytes : {"not a property list", "<plist><array><string>10086</string></array></plist>"}) {
        UserDefaultsManager::removeObjectForKey(IPExcudeNumberModelManager::kExcludedMembersKey.name);
        ASSERT_TRUE(platform::Files::writeFileAtomically(oldFile(), std::string(bytes)));
        store().resetForTesting();
        EXPECT_FALSE(store().getExcludedFromSmartDialPersonList()) << bytes;
        EXPECT_FALSE(store().isThisNumberExcludedFromSmartDial("10086"));
    }
}

TEST_F(ExcludedNumbersTest, ContactsWithAFreeNumberAreOffered) {
    auto contact = [](int32_t id, std::vector<const char*> numbers) {
        ContactCacheDataModel::Phones phones;
        for (const char* n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(std::string(n)));
        auto c =
            ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, "P" + std::to_string(id), 0, phones);
        ContactCacheDataManager::instance()->addItemByID(c);
        return c;
    };
    contact(1, {"13800138000"});                 // every number excluded
    contact(2, {"13800138000", "13900139000"});  // one free
    contact(3, {});                              // no phones
    contact(4, {"10086"});
    store().addItemsToExcludedList({"+8613800138000"});
    std::vector<int32_t> offered;
    for (const auto& c : store().getPersonListThatIsNotInExcludedList()) offered.push_back(c->personID);
    EXPECT_EQ((std::vector<int32_t>{2, 4}), offered);
}

}  // namespace
