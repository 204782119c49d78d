/*
 * Tests the number facade, the stored dialler settings and the rewrite of contact rows that a
 * changed setting starts. Most tests put a SIM on the faked device, call setup() to hand codes to
 * the number core, change a setting and then read the result back through the settings, the
 * facade, the stored defaults or the core itself. Part of a change lands on a renormalisation
 * thread, so checks on that part come after waitForRenormalisation(). Settings, core and stored
 * defaults are process-wide, and the fixture resets the shared state around each test.
 */
#include <atomic>
#include <filesystem>
#include <map>

#include "app/foundation/UserDefaultsManager.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/tests/NumberFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneRuleManager.h"

namespace {

std::shared_ptr<SmartDailerSettingModel> settings() { return SmartDailerSettingModel::settings(); }

// The core's own state, read past the facade and the settings to show that a change really arrived
// there.
tallis::Option& option() { return *tallis::Option::getInstance()->getInstancePointer(); }

}  // namespace

class FacadeTest : public NumberLayerTest {};

TEST_F(FacadeTest, AttributionNeedsThreeCharactersAndTranslatesTwoTexts) {
    // The texts come from the test data folder, and the reload makes the table of the language
    // just chosen the current one.
    platform::Device::setResourcesDirectory(std::string(DIALER_TEST_DATA_DIR) + "/resources");
    platform::Device::setPreferredLanguages({"en"});
    platform::Localization::reload();
    setup();
    auto facade = PhoneNumber::sharedInstance();
    EXPECT_FALSE(facade->getNumberAttribution(std::nullopt));
    EXPECT_FALSE(facade->getNumberAttribution(std::string("")));
    // Two characters are still too few, so the answer is no value at all rather than an empty
    // text.
    EXPECT_FALSE(facade->getNumberAttribution(std::string("11")));
    EXPECT_FALSE(facade->getNumberAttribution_WithOutConsideringPersonExistWithType(std::string("11"), 3));
    // Service numbers under a Chinese network are "Local service" whatever the data holds.
    EXPECT_EQ("Local service number", facade->getNumberAttribution(std::string("95555")));
    EXPECT_EQ("江苏常州移动", facade->getNumberAttribution(std::string("13912345678")));  // the built data
    // Normalising differs from attribution here: a missing number gives an empty string, not an
    // absent value.
    EXPECT_EQ("", facade->getNormalizedNumber(std::nullopt));
    EXPECT_EQ("+8613912345678", PhoneNumber::getNormalizedNumberOf(std::string("13912345678")));
    EXPECT_EQ(PhoneNumber::sharedInstance(), facade);
}

// The dial pad's translated text follows the language: a change of the preferred languages
// and a reload of the texts are both seen at the next key press.
TEST_F(FacadeTest, DialPadTranslationFollowsTheLanguage) {
    const std::string resources = home_ + "/resources";
    auto writeTable = [&](const std::string& language, const std::string& service) {
        const std::string folder = resources + "/" + language + ".lproj";
        std::filesystem::create_directories(folder);
        // An ASSERT inside a lambda leaves just the lambda, so after a failed write the test runs
        // on and fails at the texts below.
        ASSERT_TRUE(platform::Files::writeFileAtomically(folder + "/Localizable.strings",
                                                         "\"Local service\" = \"" + service + "\";\n"));
    };
    writeTable("en", "service here");
    writeTable("zh-Hans", "本地服务");
    platform::Device::setResourcesDirectory(resources);
    platform::Device::setPreferredLanguages({"en"});
    platform::Localization::reload();
    setup();
    // Asks the facade afresh at each call, so a text kept from an earlier language would show up
    // as a wrong answer.
    auto shown = [] { return PhoneNumber::sharedInstance()->getDialPadAttribution(std::string("95588")).attribution; };
    EXPECT_EQ(shown(), "service here");
    // Both tables are already on disk, so switching the language is enough and no reload is called
    // for.
    platform::Device::setPreferredLanguages({"zh-Hans"});
    EXPECT_EQ(shown(), "本地服务");
    // Here the language stays and the file changes, which is seen after the reload.
    writeTable("zh-Hans", "本地服务号码");
    platform::Localization::reload();
    EXPECT_EQ(shown(), "本地服务号码");
}

// The fixture's device already holds a 460 00 SIM, yet the first answer is false: the facade goes
// by the codes given to setup(), not by the carrier on the device.
TEST_F(FacadeTest, CnSimFollowsTheSimCountry) {
    auto facade = PhoneNumber::sharedInstance();
    EXPECT_FALSE(facade->isCNSim());  // nothing set up: no country
    setup("31026", "31026");
    EXPECT_FALSE(facade->isCNSim());
    setup();
    EXPECT_TRUE(facade->isCNSim());
    // The code is passed in, so the answer does not depend on the Chinese SIM set up just before.
    EXPECT_EQ("HK", facade->getCountryNameOf2Chars("45400"));
}

class SettingsTest : public NumberLayerTest {};

TEST_F(SettingsTest, ChinaMobileSimWithNothingStored) {
    // With nothing stored, the settings' codes are the carrier's two parts joined: "460" and "02"
    // give "46002".
    setSim("460", "02");
    setup("46002", "46002");
    auto s = settings();
    EXPECT_EQ("46002", s->simMnc());
    EXPECT_EQ("46002", s->networkMnc());
    EXPECT_EQ("China Mobile", s->currentChinaCarrier());
    EXPECT_TRUE(SmartDailerSettingModel::isChinaSim());
    EXPECT_EQ(46000004, s->smartDialProfileIDBySim());
    EXPECT_FALSE(s->isSmartDialAdviceEnabled());
    EXPECT_FALSE(s->isAutoDialEnabled());
    EXPECT_FALSE(s->isRoaming());
    EXPECT_FALSE(s->residentAreaCode());
}

// A 460 SIM counts as Chinese by its country part alone. For 46011 there is neither a carrier name
// nor a profile, which shows as an empty string and -1.
TEST_F(SettingsTest, ChineseSimWithoutBuiltInProfile) {
    setSim("460", "11");
    setup("46011", "46011");
    auto s = settings();
    EXPECT_TRUE(SmartDailerSettingModel::isChinaSim());
    EXPECT_EQ("", s->currentChinaCarrier());
    EXPECT_EQ(-1, s->smartDialProfileIDBySim());
    // With advice switched on, the missing active profile below can't be put down to the switch
    // being off.
    s->setSmartDialAdviceEnabled(true);
    EXPECT_FALSE(PhoneNumber::sharedInstance()->getActiveProfile());
    EXPECT_EQ(-1, tallis::RuleProfileManager::getInstance()->getActiveProfileId());
}

// Without a carrier, both codes come from the preferred language: "en-GB" gives 23400 while plain
// "en" gives 310000, and a language without a country of its own in the table, such as "ja", gives
// "00".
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
    // For this carrier the two codes part ways: the SIM code falls back to the language's 46000,
    // while the network code stays the carrier's own 65535.
    setSim("655", "35");
    platform::Device::setPreferredLanguages({"zh-Hans"});
    EXPECT_EQ("46000", settings()->simMnc());
    EXPECT_EQ("65535", settings()->networkMnc());
    // The lookup gives an empty string for "cn", and it also accepts a longer language-region form
    // such as "PT-PT".
    EXPECT_EQ("", SmartDailerSettingModel::countryMccByCountryNameOfTwoChars("cn"));
    EXPECT_EQ("268", SmartDailerSettingModel::countryMccByCountryNameOfTwoChars("PT-PT"));
}

TEST_F(SettingsTest, SimCodeChangePostsOnceAndMovesTheEngine) {
    setup();
    // Atomic because a SIM code change does part of its work on another thread.
    std::atomic<int> posts{0};
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_CARRIER_CHANGED, nullptr, [&](const platform::Notification&) { ++posts; });
    auto s = settings();
    // The first write posts although setup() was already given 46000, so being set up with a code
    // is not the same as having it stored.
    s->setSimMnc(std::string("46000"));
    EXPECT_EQ(1, posts);
    s->setSimMnc(std::string("46000"));  // already stored
    s->setSimMnc(std::string(""));
    s->setSimMnc(std::nullopt);
    EXPECT_EQ(1, posts);

    // A different code posts once more and takes the network code along, as the stored value below
    // shows.
    s->setSimMnc(std::string("46001"));
    EXPECT_EQ(2, posts);
    // The network code is handed over at once; the SIM code on the renormalisation thread.
    EXPECT_EQ("46001", option().getNetworkOperatorInfo().operatorCode);
    // The SIM code and the active profile are settled on the renormalisation thread, so reading
    // them before this wait would be a race.
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ("46001", option().getSimOperatorInfo().operatorCode);
    EXPECT_EQ(46000104, tallis::RuleProfileManager::getInstance()->getActiveProfileId());
    EXPECT_EQ("46001", UserDefaultsManager::stringForKey(SmartDailerSettingModel::kNetworkMncKey.name));

    s->setSimMnc(std::string("31026"));
    EXPECT_FALSE(SmartDailerSettingModel::isChinaSim());
    // The observer holds a reference to the local counter, so it has to go before the test
    // returns.
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

// The same SIM seen twice, or again after a gap without one, leaves the flag false. Going from 460
// 00 to 460 01 sets it.
TEST_F(SettingsTest, AnotherSimThanTheLastSeenIsNoted) {
    auto changed = [] {
        return UserDefaultsManager::boolValueForKeyDefaultValue(SmartDailerSettingModel::kSimChangedKey.name, false);
    };
    SmartDailerSettingModel::checkSimChange();  // the first SIM seen
    EXPECT_FALSE(changed());
    SmartDailerSettingModel::checkSimChange();
    EXPECT_FALSE(changed());
    platform::Telephony::setCarrier(std::nullopt);  // no SIM: nothing noted, nothing forgotten
    SmartDailerSettingModel::checkSimChange();
    setSim("460", "00");
    SmartDailerSettingModel::checkSimChange();
    EXPECT_FALSE(changed());
    setSim("460", "01");
    SmartDailerSettingModel::checkSimChange();
    EXPECT_TRUE(changed());
    // A choice made on the my-phone page is no SIM change.
    UserDefaultsManager::setBoolValueForKey(false, SmartDailerSettingModel::kSimChangedKey.name);
    // The flag was cleared just before and the device still holds 460 01. The chosen carrier name
    // changes the settings, but the check compares the device's SIM, so nothing is noted.
    SmartDailerSettingModel::settings()->setCurrentChinaCarrier("China Telecom");
    SmartDailerSettingModel::checkSimChange();
    EXPECT_FALSE(changed());
}

TEST_F(SettingsTest, CarrierNameSetsBothCodes) {
    setup();
    auto s = settings();
    s->setCurrentChinaCarrier("China Unicom");
    EXPECT_EQ("China Unicom", s->currentChinaCarrier());
    EXPECT_EQ("46001", UserDefaultsManager::stringForKey(SmartDailerSettingModel::kSimMncKey.name));
    EXPECT_EQ("46001", UserDefaultsManager::stringForKey(SmartDailerSettingModel::kNetworkMncKey.name));
    // A name without a known code is kept as the carrier's name, while both codes stay as they
    // were, here 46001.
    s->setCurrentChinaCarrier("Other Carrier");
    EXPECT_EQ("Other Carrier", s->currentChinaCarrier());
    EXPECT_EQ("46001", s->simMnc());
}

// Calling codes come without the plus sign. "1" leads to 310000 and "44" to 23400, and the network
// code follows the SIM code.
TEST_F(SettingsTest, SimCodeFromCallingCode) {
    setup();
    auto s = settings();
    s->setSimMncWithNonHeadingPlusCountryCode("1");
    EXPECT_EQ("310000", s->simMnc());
    s->setSimMncWithNonHeadingPlusCountryCode("44");
    EXPECT_EQ("23400", s->simMnc());
    EXPECT_EQ("23400", s->networkMnc());
}

TEST_F(SettingsTest, InternationalRoamingComparesCountries) {
    setup();
    auto s = settings();
    // Both codes are written straight to the defaults, because setSimMnc would move the network
    // code too and the two could not differ.
    UserDefaultsManager::setObjectForKey(platform::Value("46000"), SmartDailerSettingModel::kSimMncKey.name);
    UserDefaultsManager::setObjectForKey(platform::Value("31026"), SmartDailerSettingModel::kNetworkMncKey.name);
    EXPECT_FALSE(s->isInternationalRoaming());  // roaming switch off
    s->setRoaming(true);
    EXPECT_TRUE(PhoneNumber::sharedInstance()->getRoaming());
    EXPECT_TRUE(s->isInternationalRoaming());
    // 46000 and 46001 share the country part 460, so even with roaming on this is not
    // international.
    UserDefaultsManager::setObjectForKey(platform::Value("46001"), SmartDailerSettingModel::kNetworkMncKey.name);
    EXPECT_FALSE(s->isInternationalRoaming());
}

TEST_F(SettingsTest, ReportsTheSimProfilesEnabledRules) {
    setup();
    ZVAnalyticManager::sharedManager()->startWithAgentTypesReportPolicy(ZVAnalyticManager::kAgentUmeng, 1);
    // Lets the work queued by the start finish before anything is reported.
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto s = settings();
    s->reportEnabledVoipRulesToAnalyticManager();  // advice off: nothing
    EXPECT_TRUE(UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary().empty());
    s->setSmartDialAdviceEnabled(true);
    s->reportEnabledVoipRulesToAnalyticManager();
    std::map<std::string, int> counts;
    // Flattens the store into "event|label" keys, with an empty label where there is none, so that
    // the whole content can be compared at once and an unexpected event fails the test as well.
    for (const auto& [model, count] : UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary())
        counts[model->eventId() + "|" + model->label().value_or("")] = count;
    // Equal pairs add up in the store: the call-back label comes up twice in one report and makes
    // one entry with a count of 2.
    EXPECT_EQ(counts, (std::map<std::string, int>{
                          {"EV_SMART_DIALER_ON|EV_SMART_DIALER_ON", 1},
                          {"EV_SMART_DIALER_RULE_ON|SMART_DIALER_RULE_NAME12593 International", 1},
                          {"EV_SMART_DIALER_RULE_ON|SMART_DIALER_RULE_NAME12593 Domestic Roaming", 1},
                          {"EV_SMART_DIALER_RULE_ON|SMART_DIALER_RULE_NAME**139* Call Back", 2},
                      }));
}

// The rows themselves are rewritten by the contact layer (its own tests); here the
// contact layer's client only counts its runs.
class RenormalisationTest : public NumberLayerTest {
protected:
    std::vector<bool> runs;  // whether each run had an action
    void countRuns() {
        // Replaces the fake's default, which runs just the action, so the action has to be called
        // here too. Holding this is sound because TearDown waits for renormalisation while the
        // fixture still exists.
        contacts_.renormaliser = [this](const std::function<void()>& action) {
            runs.push_back(bool(action));
            if (action) action();
        };
    }
};

TEST_F(RenormalisationTest, SameAreaCodeStartsNothing) {
    setup();
    settings()->setResidentAreaCode(std::string("10"));
    SmartDailerSettingModel::waitForRenormalisation();
    // Counting starts after the first area code has settled, so the runs caused by setup() and by
    // that code are left out.
    countRuns();
    settings()->setResidentAreaCode(std::string("10"));
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_TRUE(runs.empty());
    settings()->setResidentAreaCode(std::string("21"));
    SmartDailerSettingModel::waitForRenormalisation();
    // One run, and it carried an action. The local number below then gets the new area code:
    // 62345678 becomes +86 21 62345678.
    EXPECT_EQ(std::vector<bool>{true}, runs);
    EXPECT_EQ("+862162345678", PhoneNumber::sharedInstance()->getNormalizedNumber(std::string("62345678")));
}

TEST_F(RenormalisationTest, SettingsChangeFromSeveralThreadsAtOnce) {
    setup();
    std::atomic<int> done{0};
    // Each code is Chinese, so the last check holds whichever thread writes last.
    const char* codes[] = {"46000", "46001", "46003", "46002"};
    for (int t = 0; t < 4; ++t)
        platform::Thread::detach([&, t] {
            auto s = settings();
            for (int i = 0; i < 20; ++i) {
                // The threads start at different offsets, so at the same step they write four
                // different codes. Area code and roaming flip with each step: "21" and off on even
                // ones, "10" and on on odd ones.
                s->setSimMnc(std::string(codes[(t + i) % 4]));
                s->setResidentAreaCode(std::string(i % 2 ? "10" : "21"));
                s->setRoaming(i % 2);
                (void)SmartDailerSettingModel::isChinaSim();
                (void)PhoneNumber::sharedInstance()->getNormalizedNumber(std::string("62345678"));
            }
            ++done;
        });
    // The threads use the local counter and code table by reference, so the test must not go on to
    // its end before all four have finished.
    ASSERT_TRUE(platform::pumpUntil([&] { return done == 4; }));
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_TRUE(SmartDailerSettingModel::isChinaSim());
}

// New number rules: the version is stored only once the contact layer has rewritten the
// rows, so a launch that ends during the rewrite tries again at the next set-up.
TEST_F(RenormalisationTest, NewNumberRulesStoreTheVersionOnlyOnceRewritten) {
    const auto version = [] {
        return UserDefaultsManager::intValueForKeyDefaultValue(SmartDailerSettingModel::kNumberRulesVersionKey.name, 0);
    };
    std::vector<int> versionDuringRewrite;
    // A rewrite for new rules comes without an action, which sets it apart from a settings change.
    // Just those runs note the stored version, as it stands in the middle of the rewrite.
    contacts_.renormaliser = [&](const std::function<void()>& action) {
        if (action)
            action();
        else
            versionDuringRewrite.push_back(version());
    };
    setup();
    SmartDailerSettingModel::waitForRenormalisation();
    // One entry of 0 means one rewrite, with the version still unstored while it ran.
    EXPECT_EQ(std::vector<int>{0}, versionDuringRewrite);
    EXPECT_EQ(tallis::kNumberRulesVersion, version());
    EXPECT_FALSE(SmartDailerSettingModel::renormaliseIfRulesChanged());
    // Gives a rewrite started by mistake the time to be recorded before the count is checked.
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ(1u, versionDuringRewrite.size());
}
