/*
 * Tests the number layer behind the dialler: its built-in rule profiles, the dialling suggestions
 * made from them, the forms of a number and the attribution texts. Most tests call setup() first,
 * which by default gives a Chinese SIM at home, then adjust switches in user defaults or settings
 * on the layer and compare the rule names or dial strings. The rule switches must be written
 * before the call that asks for suggestions. The last test holds the façade's combined dial pad
 * call against the separate calls it replaces.
 */
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/tests/NumberFixture.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"

namespace {

// Turns an optional rule list into names that can be compared in order. No list and an empty list
// both give an empty vector, so tests for "no suggestions" check the optional itself.
std::vector<std::string> names(const std::optional<MagicUltis::Rules>& rules) {
    std::vector<std::string> out;
    if (rules)
        for (const auto& r : *rules) out.push_back(r->name.value_or("(nil)"));
    return out;
}

std::shared_ptr<MagicUltis> layer() { return MagicUltis::instance(); }

// The defaults describe a user at home with the advice on, so a test names just the conditions it
// changes.
std::optional<MagicUltis::Rules> suggest(const std::string& number, bool autoDial, bool advice = true,
                                         bool roaming = false, bool abroad = false) {
    return layer()->getSuggestionsNumberAutoDialSmartDialAdviceRoamingInternationalRoaming(number, autoDial, advice,
                                                                                           roaming, abroad);
}

}  // namespace

TEST_F(NumberLayerTest, SetupBuildsTheFiveProfilesAndActivatesTheSimsOne) {
    setup();
    setup();  // a second set-up replaces, it does not add
    std::vector<int> ids;
    for (const auto& p : tallis::RuleProfileManager::getInstance()->getProfiles()) ids.push_back(p->getId());
    // The order is part of the check: two general profiles first, then the three whose ids begin
    // with a Chinese operator code.
    EXPECT_EQ(ids, (std::vector<int>{10101, 10102, 46000004, 46000104, 46000302}));
    ASSERT_TRUE(layer()->getActiveProfile());
    // The SIM code 46000 selects 46000004 among the three Chinese profiles.
    EXPECT_EQ(46000004, layer()->getActiveProfile()->ID);
    // The set-up also writes the operator codes to a property list; they are read back from the
    // file rather than from memory.
    auto written = platform::PropertyList::readFile(AdvancedCalllog::advancedSettingPath());
    ASSERT_TRUE(written);
    EXPECT_EQ("46000", (*written)[MagicUltis::ADVANCED_SETTING_SIM_OPERATOR_CODE].stringValue());
    EXPECT_EQ("46000", (*written)[MagicUltis::ADVANCED_SETTING_NETWORK_OPERATOR_CODE].stringValue());
}

TEST_F(NumberLayerTest, ProfileModelsCopyTheBuiltInProfiles) {
    setup();
    auto mobile = layer()->getProfile(46000004);
    ASSERT_TRUE(mobile);
    EXPECT_EQ("G3&G2", mobile->name);
    EXPECT_EQ(mobile->rule_list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    auto custom = layer()->getProfile(10102);
    ASSERT_TRUE(custom);
    EXPECT_EQ("Custom profile", custom->name);
    EXPECT_TRUE(custom->rule_list.empty());
    // An unknown id gives null rather than an empty profile, and -1, which the settings use for
    // "no profile", gives no rule list.
    EXPECT_FALSE(layer()->getProfile(0));
    EXPECT_FALSE(layer()->getProfile(12345));
    EXPECT_FALSE(layer()->getProfileByRule(-1));

    auto rules = layer()->getProfileByRule(46000004);
    ASSERT_TRUE(rules);
    ASSERT_EQ(8u, rules->size());
    // The list is in rule order and rule ids start at 1, so index 4 is rule 5, as the key
    // "rule5@46000004" below confirms.
    const auto& callBack = *(*rules)[4];
    EXPECT_EQ("**139* Call Back", callBack.name);
    EXPECT_EQ("**139* USSD Call Back for International Roaming", callBack.description);
    EXPECT_EQ(3, callBack.romaingType);
    EXPECT_EQ(2, callBack.destinationType);
    EXPECT_EQ(7, callBack.dailruleType);
    EXPECT_TRUE(callBack.isEnable);
    ASSERT_TRUE(callBack.dialMethod);
    EXPECT_EQ("**139*", callBack.dialMethod->ServiceNumber);
    EXPECT_EQ("{G}#", callBack.dialMethod->TransformFormat);
    EXPECT_EQ("rule5@46000004", callBack.key);
    // The rule has not been applied to a phone number yet, so it carries no dial string.
    EXPECT_FALSE(callBack.number);

    auto rule = tallis::RuleProfileManager::getInstance()->getProfile(46000004)->findRule(5);
    // Two conversions of one rule give separate objects with equal content, so changing one model
    // does not touch the other. The key is null here, whereas the model taken from
    // getProfileByRule above has one.
    auto a = toRuleModel(rule.get()), b = toRuleModel(rule.get());
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, b->name);
    EXPECT_FALSE(a->key);
    EXPECT_FALSE(toRuleModel(nullptr));
    EXPECT_FALSE(toProfileModel(nullptr));
    // There is no way back from a model to a core profile: the result is null even for a valid
    // model.
    EXPECT_FALSE(toRuleProfile(mobile));
    layer()->addProfile(mobile);
    layer()->removeProfile(nullptr);
    // Neither adding a profile the layer already has nor removing null changes the five built-in
    // ones.
    EXPECT_EQ(5u, tallis::RuleProfileManager::getInstance()->getProfiles().size());
}

TEST_F(NumberLayerTest, ProfilesByOperatorAndCountry) {
    setup();
    // One operator can be reached through several codes: 46020 leads to the same profile as 46000,
    // while 46011 has none.
    auto byCode = layer()->getProfileByOperCode("46020");
    ASSERT_EQ(1u, byCode.size());
    EXPECT_EQ(46000004, byCode[0]->ID);
    EXPECT_TRUE(layer()->getProfileByOperCode("46011").empty());
    std::vector<int> country;
    for (const auto& p : layer()->getProfileByCountryCode("460")) country.push_back(p->ID);
    // Asking by country code gives the three Chinese profiles but not the two general ones, 10101
    // and 10102.
    EXPECT_EQ(country, (std::vector<int>{46000004, 46000104, 46000302}));
}

TEST_F(NumberLayerTest, SuggestionsForAMobileNumberAtHome) {
    setup();
    // A rule is switched on in user defaults under its own key, made of rule number and profile
    // id.
    UserDefaultsManager::setBoolValueForKey(true, "rule2@46000004");
    // With automatic dialling on and a single carrier rule enabled, the answer is that one rule
    // instead of a list to choose from. Its dial string is the prefix 12593 followed by the typed
    // 13912345678.
    auto one = suggest("13912345678", true);
    ASSERT_TRUE(one);
    ASSERT_EQ(1u, one->size());
    EXPECT_EQ("12593 Domestic", (*one)[0]->name);
    EXPECT_EQ("1259313912345678", (*one)[0]->number);
    EXPECT_EQ("rule2@46000004", (*one)[0]->key);

    // Without automatic dialling the rules are offered; the default domestic rule dials
    // the typed digits unchanged and is left out.
    EXPECT_EQ(names(suggest("13912345678", false)),
              (std::vector<std::string>{"Direct Call", "IDD Call", "12593 Domestic"}));

    // Abroad, even one candidate is offered rather than dialled.
    EXPECT_EQ(names(suggest("13912345678", true, true, false, true)),
              (std::vector<std::string>{"Direct Call", "IDD Call", "12593 Domestic"}));

    // Without a switched-on carrier rule there is nothing to suggest at home.
    UserDefaultsManager::setBoolValueForKey(false, "rule2@46000004");
    // The result is no list at all, not an empty one. It also shows that the switch is read again
    // for each request, without a new setup().
    EXPECT_FALSE(suggest("13912345678", true));
}

TEST_F(NumberLayerTest, SuggestionsWhileRoamingInTheHomeCountry) {
    // SIM and network are both 46000, so the user is roaming inside the home country; the last
    // argument turns the roaming switch on.
    setup("46000", "46000", "10", true);
    EXPECT_EQ(names(suggest("13912345678", true, true, true, false)),
              (std::vector<std::string>{"Direct Call", "IDD Call", "12593 Domestic Roaming", "**139* Call Back"}));
    auto rules = suggest("13912345678", true, true, true, false);
    // Traces the call-back rule: service number "**139*", then the format "{G}#" with {G} replaced
    // by 8613912345678, the number with its country code but without the plus. Index 3 is that
    // rule's place in the list checked above.
    EXPECT_EQ("**139*8613912345678#", (*rules)[3]->number);
}

TEST_F(NumberLayerTest, NumbersThatNeverGetSuggestions) {
    setup();
    UserDefaultsManager::setBoolValueForKey(true, "rule2@46000004");
    // The rule is switched on, so an empty answer is due to the numbers: 13800138000 is refused
    // although it has the form of a mobile, "139123" is too short, and the others begin with
    // service prefixes.
    for (const char* number : {"13800138000", "4001234567", "12520123456", "139123", ""})
        EXPECT_FALSE(suggest(number, false)) << number;
    EXPECT_FALSE(suggest("13912345678", true, false));  // advice off
    EXPECT_FALSE(layer()->getRulelistWithRoming(std::nullopt, false));
    // "172" and "197" stand for service codes, but mobiles of those segments
    // get suggestions like any other; "179" is no mobile segment.
    for (const char* number : {"17212345678", "19712345678"})
        EXPECT_FALSE(layer()->isInNoSuggestionList(number)) << number;
    // "1721234" starts like the mobile 17212345678 but is not a full mobile number, so the service
    // code 172 applies to it.
    for (const char* number : {"1721234", "17912345678", "13800138000"})
        EXPECT_TRUE(layer()->isInNoSuggestionList(number)) << number;
}

TEST_F(NumberLayerTest, ShowListSkipsDomesticRulesForPlusNumbersAndRepeatedDialStrings) {
    // Builds an enabled rule by hand, so the list filters can be tested without profiles or stored
    // switches. The type defaults to 6; the domestic rule below passes 2, which is what the filter
    // for plus numbers goes by.
    auto model = [](const char* name, int source, const char* number, int type = 6) {
        auto m = std::make_shared<RuleModel>();
        m->name = name;
        m->source = source;
        m->number = number;
        m->dailruleType = type;
        m->isEnable = true;
        return m;
    };
    // Carrier A and Carrier B share one dial string on purpose: the first of them must stay and
    // the second must go.
    MagicUltis::Rules rules = {model("Direct Call", 1, "+8613912345678"), model("Domestic Call", 1, "013912345678", 2),
                               model("Carrier A", 0, "1259313912345678"), model("Carrier B", 0, "1259313912345678")};
    EXPECT_EQ(names(layer()->getAutoShowlistWithSmartWithOriginalNumber(rules, true, "+8613912345678")),
              (std::vector<std::string>{"Direct Call", "Carrier A"}));
    // The same rules with a number typed without a plus keep the domestic rule, so the typed form
    // decides and not the rule list.
    EXPECT_EQ(names(layer()->getAutoShowlistWithSmartWithOriginalNumber(rules, true, "13912345678")),
              (std::vector<std::string>{"Direct Call", "Domestic Call", "Carrier A"}));
    // Candidates for automatic dialling are the carrier rules, those with source 0, again with the
    // repeated dial string dropped. With the last argument false there are none.
    EXPECT_EQ(names(layer()->getAutoCondinatelistWithSmart(rules, true)), (std::vector<std::string>{"Carrier A"}));
    EXPECT_TRUE(layer()->getAutoCondinatelistWithSmart(rules, false).empty());
}

TEST_F(NumberLayerTest, FormsOfNumbers) {
    setup();
    // Spaces are dropped and the country code is added, since the SIM is Chinese.
    EXPECT_EQ("+8613912345678", layer()->getNormalizedNumber(std::string("139 1234 5678")));
    EXPECT_EQ("", layer()->getNormalizedNumber(std::nullopt));
    EXPECT_EQ("", layer()->getNormalizedNumberAccordingNetwork(std::nullopt));
    // The original form goes the other way: it removes separators and the +86 but adds nothing, so
    // a 400 number stays without a country code.
    EXPECT_EQ("4001234567", layer()->getOriginalNumber(std::string("400-123-4567")));
    EXPECT_EQ("13912345678", layer()->getOriginalNumber(std::string("+86 139 1234 5678")));
    EXPECT_EQ("+8613912345678", layer()->getCNnormalNumber(std::string("13912345678")));
    EXPECT_EQ("", layer()->getNumberAttrWithType(std::string(""), 1));
}

TEST_F(NumberLayerTest, OperatorAndCountryInformation) {
    setup();
    EXPECT_EQ("cn", layer()->getSimCountryName());
    EXPECT_EQ("CN(+86)", layer()->getAreaCountryInfo());
    // Several codes of one carrier lead to its main one: 46002 to 46000 and 46099 to 46003.
    EXPECT_EQ("46000", layer()->getMainOperateByMnc("46002"));
    EXPECT_EQ("46003", layer()->getMainOperateByMnc("46099"));
    EXPECT_EQ("US", layer()->getCountryCodeByMnc("31026"));
    EXPECT_EQ("234", layer()->getMccByCountryCode("+44"));
}

TEST_F(NumberLayerTest, EmptyNetworkCodeFollowsTheSim) {
    setup("46000", "31026");
    // Held as a reference to the shared option object, so the checks below see what the layer
    // changes.
    auto& option = *tallis::Option::getInstance()->getInstancePointer();
    EXPECT_EQ("US", option.getNetworkOperatorInfo().isoCode);
    // An empty network code is not stored as such: the SIM's 46000 takes the place of 31026, and
    // the country goes from US back to CN.
    layer()->setNetworkOperationCode(std::string(""));
    EXPECT_EQ("CN", option.getNetworkOperatorInfo().isoCode);
    EXPECT_EQ("46000", option.getNetworkOperatorInfo().operatorCode);
    EXPECT_EQ(4, option.getRoamingState(1));
    layer()->setRoaming(true);
    EXPECT_TRUE(layer()->getRoaming());
    // The roaming switch alone changes the state from 4 to 3, although SIM and network are still
    // the same operator.
    EXPECT_EQ(3, option.getRoamingState(1));
}

TEST_F(NumberLayerTest, AreaCodeChangeRenormalisesLocalNumbers) {
    setup();
    // An eight-digit local number gets the resident area code: 10 gives +86 10 62345678, and after
    // the change to 21 the same input gives +86 21 62345678.
    EXPECT_EQ("+861062345678", layer()->getNormalizedNumber(std::string("62345678")));
    // Set directly on the layer, so it takes effect at once, without the settings' queue.
    layer()->setAreaCode(std::string("21"));
    EXPECT_EQ("+862162345678", layer()->getNormalizedNumber(std::string("62345678")));
    layer()->setSimOperationCode(std::string(""));  // ignored
    EXPECT_EQ("cn", layer()->getSimCountryName());
}

TEST_F(NumberLayerTest, MissingAttributionFileGivesEmptyTexts) {
    // Both directories have to be redirected before setup(), which is when the attribution data is
    // opened.
    platform::Device::setResourcesDirectory(home_);  // a package without numberAttr.img
    platform::Device::setPackageDataDirectory(home_);
    setup();
    EXPECT_EQ("", layer()->getNumberAttr_WithOutConsidertingPersonExistWithType(std::string("13912345678"), 1));
}

TEST_F(NumberLayerTest, BuiltAttributionDataNamesCityAndCarrier) {
    setup();  // the package's generated attribution data
    // Looks for the city name inside the text, so the rest of the wording may change without
    // breaking the test.
    EXPECT_NE(layer()->getNumberAttr_WithOutConsidertingPersonExistWithType(std::string("13800138000"), 1).find("北京"),
              std::string::npos);
}

// The dial pad's one call answers as the two calls it stands for, before the
// attribution index is built and after: forms, texts, translations, short and odd inputs.
TEST_F(NumberLayerTest, DialPadAttributionAnswersAsTheSeparateCalls) {
    setup();
    ASSERT_TRUE(tallis::isAttributionDataOpen());
    auto facade = PhoneNumber::sharedInstance();
    const PhoneNumber::Number typed[] = {
        std::nullopt,
        std::string(""),
        std::string("1"),
        std::string("12"),
        std::string("abc"),
        std::string("中国"),
        std::string("中国人"),
        std::string("138"),
        std::string("13800138000"),
        std::string("138 0013 8000"),
        std::string("+86 138-0013-8000"),
        std::string("0086 10 6234 5678"),
        std::string("(010) 6234-5678"),
        std::string("17951 13800138000"),
        std::string("1259301062345678"),
        std::string("62345678"),
        std::string("97070033"),
        std::string("95588"),
        std::string("400-812-3456"),
        std::string("10086"),
        std::string("+1 415 555 1234"),
        std::string("001 650 253 0000"),
        std::string("+019123"),
        std::string(" 13800138000 "),
        std::string("+85298765432"),
    };
    // The order of the passes matters: the first has to run before the index exists, because the
    // second builds it.
    for (bool indexed : {false, true}) {
        if (indexed) ASSERT_TRUE(tallis::buildAttributionIndex());
        for (const auto& t : typed) {
            SCOPED_TRACE(t.value_or("(nil)") + (indexed ? " indexed" : ""));
            const std::string normalized = facade->getNormalizedNumberAccordingNetwork(t);
            // rfind with position 0 is a prefix test. Chinese numbers ask for type 1 and others
            // for type 3, the choice that getDialPadAttribution has to make by itself.
            const int type = normalized.rfind("+86", 0) == 0 ? 1 : 3;
            const auto shown = facade->getDialPadAttribution(t);
            EXPECT_EQ(shown.normalized, normalized);
            // Optionals are compared, so a missing text and an empty one count as different
            // answers.
            EXPECT_EQ(shown.attribution, facade->getNumberAttribution_WithOutConsideringPersonExistWithType(t, type));
        }
    }
    // Texts of every kind were met: a place, a translated service and none.
    EXPECT_NE(facade->getDialPadAttribution(std::string("13800138000")).attribution.value_or("").find("北京"),
              std::string::npos);
    EXPECT_EQ(facade->getDialPadAttribution(std::string("95588")).attribution,
              platform::Localization::localizedString("Local service", ""));
    // Two digits are too few for an attribution, and that must show as no value rather than as an
    // empty text.
    EXPECT_EQ(facade->getDialPadAttribution(std::string("12")).attribution, std::nullopt);
}
