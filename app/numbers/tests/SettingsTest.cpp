#include <sqlite3.h>

#include <atomic>
#include <map>

#include "app/foundation/UserDefaultsManager.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/tests/NumberFixture.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneRuleManager.h"

namespace {

std::shared_ptr<SmartDailerSettingModel> settings() { return SmartDailerSettingModel::settings(); }

tallis::Option& option() { return *tallis::Option::getInstance()->getInstancePointer(); }

}  // namespace

class FacadeTest : public NumberLayerTest {};

TEST_F(FacadeTest, AttributionNeedsThreeCharactersAndTranslatesTwoTexts) {
    platform::Device::setResourcesDirectory(std::string(DIALER_TEST_DATA_DIR) + "/resources");
    platform::Device::setPreferredLanguages({"en"});
    platform::Localization::reload();
    setup();
    auto facade = PhoneNumber::sharedInstance();
    EXPECT_FALSE(facade->getNumberAttribution(std::nullopt));
    EXPECT_FALSE(facade->getNumberAttribution(std::string("")));
    EXPECT_FALSE(facade->getNumberAttribution(std::string("11")));
    EXPECT_FALSE(facade->getNumberAttribution_WithOutConsideringPersonExistWithType(std::string("11"), 3));
    // Service numbers under a Chinese network are "Local service" whatever the data holds.
    EXPECT_EQ(facade->getNumberAttribution(std::string("95555")), "Local service number");
    EXPECT_EQ(facade->getNumberAttribution(std::string("13912345678")), "江苏常州移动");  // the built data
    EXPECT_EQ(facade->getNormalizedNumber(std::nullopt), "");
    EXPECT_EQ(PhoneNumber::getNormalizedNumberOf(std::string("13912345678")), "+8613912345678");
    EXPECT_EQ(PhoneNumber::sharedInstance(), facade);
}

TEST_F(FacadeTest, CnSimFollowsTheSimCountry) {
    auto facade = PhoneNumber::sharedInstance();
    EXPECT_FALSE(facade->isCNSim());  // nothing set up: no country
    setup("31026", "31026");
    EXPECT_FALSE(facade->isCNSim());
    setup();
    EXPECT_TRUE(facade->isCNSim());
    EXPECT_EQ(facade->getCountryNameOf2Chars("45400"), "HK");
}

class SettingsTest : public NumberLayerTest {};

TEST_F(SettingsTest, ChinaMobileSimWithNothingStored) {
    setSim("460", "02");
    setup("46002", "46002");
    auto s = settings();
    EXPECT_EQ(s->simMnc(), "46002");
    EXPECT_EQ(s->networkMnc(), "46002");
    EXPECT_EQ(s->currentChinaCarrier(), "China Mobile");
    EXPECT_TRUE(SmartDailerSettingModel::isChinaSim());
    EXPECT_EQ(s->smartDialProfileIDBySim(), 46000004);
    EXPECT_FALSE(s->isSmartDialAdviceEnabled());
    EXPECT_FALSE(s->isAutoDialEnabled());
    EXPECT_FALSE(s->isRoaming());
    EXPECT_FALSE(s->residentAreaCode());
}

TEST_F(SettingsTest, ChineseSimWithoutBuiltInProfile) {
    setSim("460", "11");
    setup("46011", "46011");
    auto s = settings();
    EXPECT_TRUE(SmartDailerSettingModel::isChinaSim());
    EXPECT_EQ(s->currentChinaCarrier(), "");
    EXPECT_EQ(s->smartDialProfileIDBySim(), -1);
    s->setSmartDialAdviceEnabled(true);
    EXPECT_FALSE(PhoneNumber::sharedInstance()->getActiveProfile());
    EXPECT_EQ(tallis::RuleProfileManager::getInstance()->getActiveProfileId(), -1);
}

TEST_F(SettingsTest, CodesFallBackToThePreferredLanguageWithoutUsableSim) {
    struct Case {
        const char* language;
        const char* code;
    };
    const Case cases[] = {{"zh-Hans", "46000"}, {"en", "310000"}, {"en-GB", "23400"}, {"ja", "00"}};
    platform::Telephony::setCarrier(std::nullopt);
    for (const auto& c : cases) {
        platform::Device::setPreferredLanguages({c.language});
        EXPECT_EQ(settings()->simMnc(), c.code) << c.language;
        EXPECT_EQ(settings()->networkMnc(), c.code) << c.language;
    }
    setSim("655", "35");
    platform::Device::setPreferredLanguages({"zh-Hans"});
    EXPECT_EQ(settings()->simMnc(), "46000");
    EXPECT_EQ(settings()->networkMnc(), "65535");
    EXPECT_EQ(SmartDailerSettingModel::countryMccByCountryNameOfTwoChars("cn"), "");
    EXPECT_EQ(SmartDailerSettingModel::countryMccByCountryNameOfTwoChars("PT-PT"), "268");
}

TEST_F(SettingsTest, SimCodeChangePostsOnceAndMovesTheEngine) {
    setup();
    std::atomic<int> posts{0};
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_CARRIER_CHANGED, nullptr, [&](const platform::Notification&) { ++posts; });
    auto s = settings();
    s->setSimMnc(std::string("46000"));
    EXPECT_EQ(posts, 1);
    s->setSimMnc(std::string("46000"));  // already stored
    s->setSimMnc(std::string(""));
    s->setSimMnc(std::nullopt);
    EXPECT_EQ(posts, 1);

    s->setSimMnc(std::string("46001"));
    EXPECT_EQ(posts, 2);
    // The network code is handed over at once; the SIM code on the renormalisation thread.
    EXPECT_EQ(option().getNetworkOperatorInfo().operatorCode, "46001");
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ(option().getSimOperatorInfo().operatorCode, "46001");
    EXPECT_EQ(tallis::RuleProfileManager::getInstance()->getActiveProfileId(), 46000104);
    EXPECT_EQ(UserDefaultsManager::stringForKey(SmartDailerSettingModel::kNetworkMncKey), "46001");

    s->setSimMnc(std::string("31026"));
    EXPECT_FALSE(SmartDailerSettingModel::isChinaSim());
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

TEST_F(SettingsTest, CarrierNameSetsBothCodes) {
    setup();
    auto s = settings();
    s->setCurrentChinaCarrier("China Unicom");
    EXPECT_EQ(s->currentChinaCarrier(), "China Unicom");
    EXPECT_EQ(UserDefaultsManager::stringForKey(SmartDailerSettingModel::kSimMncKey), "46001");
    EXPECT_EQ(UserDefaultsManager::stringForKey(SmartDailerSettingModel::kNetworkMncKey), "46001");
    s->setCurrentChinaCarrier("Other Carrier");
    EXPECT_EQ(s->currentChinaCarrier(), "Other Carrier");
    EXPECT_EQ(s->simMnc(), "46001");
}

TEST_F(SettingsTest, SimCodeFromCallingCode) {
    setup();
    auto s = settings();
    s->setSimMncWithNonHeadingPlusCountryCode("1");
    EXPECT_EQ(s->simMnc(), "310000");
    s->setSimMncWithNonHeadingPlusCountryCode("44");
    EXPECT_EQ(s->simMnc(), "23400");
    EXPECT_EQ(s->networkMnc(), "23400");
}

TEST_F(SettingsTest, InternationalRoamingComparesCountries) {
    setup();
    auto s = settings();
    UserDefaultsManager::setObjectForKey(platform::Value("46000"), SmartDailerSettingModel::kSimMncKey);
    UserDefaultsManager::setObjectForKey(platform::Value("31026"), SmartDailerSettingModel::kNetworkMncKey);
    EXPECT_FALSE(s->isInternationalRoaming());  // roaming switch off
    s->setRoaming(true);
    EXPECT_TRUE(PhoneNumber::sharedInstance()->getRoaming());
    EXPECT_TRUE(s->isInternationalRoaming());
    UserDefaultsManager::setObjectForKey(platform::Value("46001"), SmartDailerSettingModel::kNetworkMncKey);
    EXPECT_FALSE(s->isInternationalRoaming());
}

TEST_F(SettingsTest, ReportsTheSimProfilesEnabledRules) {
    setup();
    ZVAnalyticManager::sharedManager()->startWithAgentTypesReportPolicy(ZVAnalyticManager::kAgentUmeng, 1);
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto s = settings();
    s->reportEnabledVoipRulesToAnalyticManager();  // advice off: nothing
    EXPECT_TRUE(UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary().empty());
    s->setSmartDialAdviceEnabled(true);
    s->reportEnabledVoipRulesToAnalyticManager();
    std::map<std::string, int> counts;
    for (const auto& [model, count] : UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary())
        counts[model->eventId() + "|" + model->label().value_or("")] = count;
    EXPECT_EQ(counts, (std::map<std::string, int>{
                          {"EV_SMART_DIALER_ON|EV_SMART_DIALER_ON", 1},
                          {"EV_SMART_DIALER_RULE_ON|SMART_DIALER_RULE_NAME12593 International", 1},
                          {"EV_SMART_DIALER_RULE_ON|SMART_DIALER_RULE_NAME12593 Domestic Roaming", 1},
                          {"EV_SMART_DIALER_RULE_ON|SMART_DIALER_RULE_NAME**139* Call Back", 2},
                      }));
}

class RenormalisationTest : public NumberLayerTest {
protected:
    void exec(const std::string& sql) {
        DataBaseModel::executeInDatabase([&](sqlite3* db) { ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK); },
                                         DataBaseModel::kForegroundDatabase);
    }
    std::map<std::string, std::string> normalized() {
        std::map<std::string, std::string> rows;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, "SELECT number, normalizedNumber FROM numbers;", -1, &st, nullptr);
                while (sqlite3_step(st) == SQLITE_ROW)
                    rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                        reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                sqlite3_finalize(st);
            },
            DataBaseModel::kForegroundDatabase);
        return rows;
    }
};

// Two numbers that share a normalised form under area 10 part ways under area 21: each
// row gets its own recomputed form.
TEST_F(RenormalisationTest, AreaChangeRewritesEachRowFromItsOwnNumber) {
    setup("46000", "46000", "10");
    settings()->setResidentAreaCode(std::string("10"));
    SmartDailerSettingModel::waitForRenormalisation();
    DataBaseModel::instance();
    exec("INSERT INTO numbers VALUES (1, '62345678', '+861062345678');"
         "INSERT INTO numbers VALUES (2, '010 6234 5678', '+861062345678');"
         "INSERT INTO numbers VALUES (3, '13912345678', '+8613912345678');");

    settings()->setResidentAreaCode(std::string("21"));
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ(normalized(), (std::map<std::string, std::string>{{"62345678", "+862162345678"},
                                                                 {"010 6234 5678", "+861062345678"},
                                                                 {"13912345678", "+8613912345678"}}));
}

TEST_F(RenormalisationTest, SameAreaCodeStartsNothing) {
    setup();
    settings()->setResidentAreaCode(std::string("10"));
    SmartDailerSettingModel::waitForRenormalisation();
    int runs = 0;
    SimNormalizedContactCacheChangeCommand::setContactCacheUpdater([&] { ++runs; });
    settings()->setResidentAreaCode(std::string("10"));
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ(runs, 0);
    settings()->setResidentAreaCode(std::string("21"));
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ(runs, 1);
    SimNormalizedContactCacheChangeCommand::setContactCacheUpdater(nullptr);
}

TEST_F(RenormalisationTest, SettingsChangeFromSeveralThreadsAtOnce) {
    setup();
    std::atomic<int> done{0};
    const char* codes[] = {"46000", "46001", "46003", "46002"};
    for (int t = 0; t < 4; ++t)
        platform::Thread::detach([&, t] {
            auto s = settings();
            for (int i = 0; i < 20; ++i) {
                s->setSimMnc(std::string(codes[(t + i) % 4]));
                s->setResidentAreaCode(std::string(i % 2 ? "10" : "21"));
                s->setRoaming(i % 2);
                (void)SmartDailerSettingModel::isChinaSim();
                (void)PhoneNumber::sharedInstance()->getNormalizedNumber(std::string("62345678"));
            }
            ++done;
        });
    ASSERT_TRUE(platform::pumpUntil([&] { return done == 4; }));
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_TRUE(SmartDailerSettingModel::isChinaSim());
}

// Forms written under earlier number rules are derived again once, at the first
// set-up with new rules; the version is stored when that has finished.
TEST_F(RenormalisationTest, NewNumberRulesRewriteStoredFormsOnce) {
    DataBaseModel::instance();
    exec("INSERT INTO numbers VALUES (1, '8613217506457', '+86108613217506457');"
         "INSERT INTO numbers VALUES (2, '199 1234 5678', '199 1234 5678');"
         "INSERT INTO numbers VALUES (3, '13912345678', '+8613912345678');");
    EXPECT_EQ(UserDefaultsManager::intValueForKeyDefaultValue(SmartDailerSettingModel::kNumberRulesVersionKey, 0), 0);
    setup();
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ(normalized(), (std::map<std::string, std::string>{{"8613217506457", "+8613217506457"},
                                                                 {"199 1234 5678", "+8619912345678"},
                                                                 {"13912345678", "+8613912345678"}}));
    EXPECT_EQ(UserDefaultsManager::intValueForKey(SmartDailerSettingModel::kNumberRulesVersionKey),
              tallis::kNumberRulesVersion);
    // Same rules: nothing more to do.
    EXPECT_FALSE(SmartDailerSettingModel::renormaliseIfRulesChanged());
    UserDefaultsManager::setIntValueForKey(1, SmartDailerSettingModel::kNumberRulesVersionKey);
    EXPECT_TRUE(SmartDailerSettingModel::renormaliseIfRulesChanged());
}
