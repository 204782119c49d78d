#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/SimNormalizedContactCacheChangeCommand.h"
#include "app/foundation/UserDefaultsManager.h"
#include "CacheFixture.h"
#include "tallis/number/PhoneRuleManager.h"

namespace {

class RenormalisationTest : public CacheTest {
protected:
    using Rows = std::map<std::pair<int32_t, std::string>, std::string>;
};

// Rows alone (no cache loaded): two numbers that share a form under area 10 part ways
// under area 21, each row from its own number.
TEST_F(RenormalisationTest, AreaChangeRewritesEachRowFromItsOwnNumber) {
    SmartDailerSettingModel::settings()->setResidentAreaCode(std::string("10"));
    SmartDailerSettingModel::waitForRenormalisation();
    exec(
        "INSERT INTO numbers VALUES (1, '62345678', '+861062345678');"
        "INSERT INTO numbers VALUES (2, '010 6234 5678', '+861062345678');"
        "INSERT INTO numbers VALUES (3, '13912345678', '+8613912345678');");
    SmartDailerSettingModel::settings()->setResidentAreaCode(std::string("21"));
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ((Rows{{{1, "62345678"}, "+862162345678"},
                    {{2, "010 6234 5678"}, "+861062345678"},
                    {{3, "13912345678"}, "+8613912345678"}}),
              normalizedRows());
}

// Forms stored under older number rules are derived again at set-up; the version is
// stored afterwards, so the next set-up does nothing.
TEST_F(RenormalisationTest, NewNumberRulesRewriteStoredFormsOnce) {
    exec(
        "INSERT INTO numbers VALUES (1, '8613217506457', '+86108613217506457');"
        "INSERT INTO numbers VALUES (2, '199 1234 5678', '199 1234 5678');");
    UserDefaultsManager::setIntValueForKey(1, SmartDailerSettingModel::kNumberRulesVersionKey.name);
    ASSERT_TRUE(SmartDailerSettingModel::renormaliseIfRulesChanged());
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ((Rows{{{1, "8613217506457"}, "+8613217506457"}, {{2, "199 1234 5678"}, "+8619912345678"}}),
              normalizedRows());
    EXPECT_EQ(tallis::kNumberRulesVersion,
              UserDefaultsManager::intValueForKey(SmartDailerSettingModel::kNumberRulesVersionKey.name));
    EXPECT_FALSE(SmartDailerSettingModel::renormaliseIfRulesChanged());
}

// A SIM change: the local mobile number takes the new country's form, while another
// person's number written with "+86" shared its old form and keeps its row; cache, map
// and table agree, and only the changed row is rewritten.
TEST_F(RenormalisationTest, SimChangeRewritesOnlyChangedRows) {
    auto local = addNamed("Localmobile", {{"mobile", "13912345678"}});
    auto intl = addNamed("Plusmobile", {{"mobile", "+86 139 1234 5678"}});
    auto cache = load();
    const Rows before = normalizedRows();
    ASSERT_EQ(before.at({local, "13912345678"}), before.at({intl, "+86 139 1234 5678"}));

    SimNormalizedContactCacheChangeCommand command(
        [] { PhoneNumber::sharedInstance()->setSimOperationCode("310000"); });
    command.onExecute();
    const std::string fresh = PhoneNumber::sharedInstance()->getNormalizedNumber(std::string("13912345678"));
    ASSERT_NE("+8613912345678", fresh);

    EXPECT_EQ((std::vector<ContactCacheDataManager::NumberChange>{{local, "13912345678", "+8613912345678", fresh}}),
              command.changes());
    ASSERT_TRUE(command.rewrittenRows());
    EXPECT_EQ(1u, command.rewrittenRows()->size());
    Rows after = before;
    after[{local, "13912345678"}] = fresh;
    EXPECT_EQ(after, normalizedRows());
    EXPECT_EQ(fresh, cache->contactCacheItem(local)->phones[0]->normalizedNumber());
    EXPECT_EQ(local, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("13912345678")));
    EXPECT_EQ(intl, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("+8613912345678")));
}

// Nothing to change: still one (empty) transaction, and nothing is rewritten.
TEST_F(RenormalisationTest, NothingChangedCommitsAnEmptyTransaction) {
    addNamed("Steady", {{"mobile", "13912345678"}});
    load();
    const Rows before = normalizedRows();
    SimNormalizedContactCacheChangeCommand command(nullptr);
    command.onExecute();
    EXPECT_TRUE(command.changes().empty());
    ASSERT_TRUE(command.rewrittenRows());
    EXPECT_TRUE(command.rewrittenRows()->empty());
    EXPECT_EQ(before, normalizedRows());
}

}  // namespace
