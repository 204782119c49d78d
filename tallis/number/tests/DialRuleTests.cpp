// Dial rules and methods, the profile store, the built-in profiles and the
// collection of the rules that apply to a number.
#include <gtest/gtest.h>

#include <thread>

#include "RuleTestSupport.h"
#include "tallis/number/BuiltinProfiles.h"
#include "tallis/number/PhoneNumber.h"
#include "tallis/number/RuleProfileManager.h"

namespace tallis {
namespace {

// Exercises dial rules from their creation to the numbers they produce. It starts with the
// defaults of a bare rule and dial method, goes on to a store of hand-made profiles, then compares
// the built-in profiles with tables of expected rows. The last tests fill a store, make one
// profile active and pair each collected rule with the number it would dial. Those results depend
// on the SIM and network, so both are set before anything is collected.
TEST(DialRuleRecordTest, CreationValues) {
    auto method = RuleProfileManager::createDialMethod("12593", "{D}");
    EXPECT_EQ(0, method->getId());
    EXPECT_EQ("12593", method->getServiceNumber());
    EXPECT_EQ("{D}", method->getTransformFormat());
    auto rule = RuleProfileManager::createDialRule("n", "d", 7, 2);
    EXPECT_EQ(0, rule->getId());
    EXPECT_EQ("n", rule->getName());
    EXPECT_EQ("d", rule->getDescription());
    EXPECT_EQ(7, rule->getRomaingType());
    EXPECT_EQ(2, rule->getDestinationType());
    EXPECT_EQ("", rule->getDestinationPattern());
    // A new rule is enabled but has no dial method; one has to be attached with setDialMethod, as
    // the "Mine" rule further down does.
    EXPECT_TRUE(rule->isEnable());
    EXPECT_EQ(nullptr, rule->getDialMethod());
    EXPECT_EQ(0, rule->getDailruleType());
    EXPECT_EQ(0, rule->getSource());
}

// The info object is moved into the profile, so the operator codes go in first. The id is set
// afterwards because creation takes none.
std::shared_ptr<IRuleProfile> profile(int id, std::initializer_list<const char*> codes) {
    auto info = RuleProfileManager::createProfileInfo("p", "All", "desc", "");
    for (const char* code : codes) info->addOperatorCode(code);
    std::shared_ptr<IRuleProfile> p = RuleProfileManager::createRuleProfile(std::move(info));
    p->setId(id);
    return p;
}

// Keeps the order of the profiles, so comparing the result checks order as well as membership.
std::vector<int> ids(const std::vector<RuleProfilePtr>& profiles) {
    std::vector<int> out;
    for (const auto& p : profiles) out.push_back(p->getId());
    return out;
}

TEST(RuleProfileStoreTest, AddReplacesAndMovesToTheEnd) {
    RuleProfileManager store;
    store.addProfile(profile(1, {}));
    store.addProfile(profile(2, {}));
    // Adding id 1 again drops the earlier entry and puts the new one last: 1, 2 becomes 2, 1, not
    // 1, 2, 1.
    store.addProfile(profile(1, {}));
    EXPECT_EQ(ids(store.getProfiles()), (std::vector<int>{2, 1}));
    store.removeProfile(7);
    EXPECT_EQ(ids(store.getProfiles()), (std::vector<int>{2, 1}));
    store.removeProfile(2);
    EXPECT_EQ(ids(store.getProfiles()), (std::vector<int>{1}));
    // A stored profile does not become active by itself.
    EXPECT_EQ(nullptr, store.getActiveProfile());
    store.setActiveProfile(1);
    EXPECT_EQ(1, store.getActiveProfile()->getId());
    // An id that no profile has clears the active profile; the earlier choice of 1 is not kept.
    store.setActiveProfile(99);
    EXPECT_EQ(nullptr, store.getActiveProfile());
}

TEST(RuleProfileStoreTest, LookupsByOperatorCodeAndCountry) {
    RuleProfileManager store;
    store.addProfile(profile(1, {"46000", "46002"}));
    // The repeated code must not make the profile appear twice in a lookup.
    store.addProfile(profile(2, {"46002", "46002"}));
    store.addProfile(profile(3, {"310260"}));
    // Text after the digits or a space before them does not prevent a match, while an empty code
    // finds nothing.
    const std::pair<const char*, std::vector<int>> byCode[] = {{"46002", {1, 2}}, {"46002ab", {1, 2}}, {" 46000", {1}},
                                                               {"", {}},          {"46011", {}},       {"310260", {3}}};
    for (const auto& [code, expected] : byCode) {
        std::vector<RuleProfilePtr> found;
        store.getProfilesByOperatorCode(code, found);
        EXPECT_EQ(ids(found), expected) << code;
    }
    std::vector<RuleProfilePtr> found;
    // The country is the first three digits of an operator code: 46000 and 46002 fall under 460,
    // 310260 under 310. Profile 2 is listed once although both its codes match.
    store.getProfilesByCountryCode(460, found);
    EXPECT_EQ(ids(found), (std::vector<int>{1, 2}));
    // Emptied so that the next expectation sees the results of its own lookup alone.
    found.clear();
    store.getProfilesByCountryCode(310, found);
    EXPECT_EQ(ids(found), (std::vector<int>{3}));
}

// One expected rule; service and format are checked against its dial method. The row does not own
// its texts, so whatever the pointers refer to must outlive it.
struct RuleRowCase {
    int id;
    const char* name;
    const char* description;
    int roaming;
    int destination;
    const char* service;
    const char* format;
    int kind;
    bool enabled;
};

// Rows are matched by position, so the order of the rules counts. The size is asserted first to
// keep the indexing in range; a failed ASSERT leaves this helper only, and the calling test goes
// on.
void expectRules(const IRuleProfile& p, const std::vector<RuleRowCase>& rows) {
    const auto rules = p.getRules();
    ASSERT_EQ(rules.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const RuleRowCase& r = rows[i];
        SCOPED_TRACE(std::to_string(p.getId()) + " rule " + std::to_string(r.id));
        EXPECT_EQ(rules[i]->getId(), r.id);
        EXPECT_EQ(rules[i]->getName(), r.name);
        EXPECT_EQ(rules[i]->getDescription(), r.description);
        EXPECT_EQ(rules[i]->getRomaingType(), r.roaming);
        EXPECT_EQ(rules[i]->getDestinationType(), r.destination);
        // Fatal, because the next two lines dereference the method.
        ASSERT_NE(rules[i]->getDialMethod(), nullptr);
        EXPECT_EQ(rules[i]->getDialMethod()->getServiceNumber(), r.service);
        EXPECT_EQ(rules[i]->getDialMethod()->getTransformFormat(), r.format);
        EXPECT_EQ(rules[i]->getDailruleType(), r.kind);
        EXPECT_EQ(rules[i]->isEnable(), r.enabled);
    }
}

// The eight rows the three carriers share: ip serves rules 1 to 4, cb the two call-back rules, ip2
// the last two. With ip "12593", rule 1 is named "12593 International" and has the format "{I}".
std::vector<RuleRowCase> carrier(const std::string& ip, const std::string& cb, const std::string& ip2) {
    static std::vector<std::string> texts;  // keeps the composed texts alive for the rows
    auto keep = [](std::string s) {
        texts.push_back(std::move(s));
        return texts.back().c_str();
    };
    // The rows hold c_str() pointers, and a short string may store its characters inside the
    // object, so a reallocation of the vector would leave them dangling. One call keeps 8 × 3 = 24
    // texts and the three carriers 72, well below 1000. The reserve has to come before the first
    // keep.
    texts.reserve(1000);
    return {
        {1, keep(ip + " International"), keep(ip + " International call"), 7, 6, keep(ip), "{I}", 7, true},
        {2, keep(ip + " Domestic"), keep(ip + " Domestic call"), 4, 7, keep(ip), "{D}", 7, false},
        {3, keep(ip + " Domestic Roaming"), keep(ip + " Domestic Roaming call"), 3, 2, keep(ip), "{D}", 7, true},
        {4, keep(ip + " Home"), keep(ip + " Home call"), 4, 0, keep(ip), "{D}", 7, false},
        {5, keep(cb + " Call Back"), keep(cb + " USSD Call Back for International Roaming"), 3, 2, keep(cb), "{G}#", 7,
         true},
        {6, keep(cb + " Call Back"), keep(cb + " USSD Call Back for International Roaming"), 0, 2, keep(cb), "{G}#", 7,
         true},
        {7, keep(ip2 + " International"), keep(ip2 + " International call"), 7, 6, keep(ip2), "{I}", 7, false},
        {8, keep(ip2 + " Domestic"), keep(ip2 + " Domestic call"), 4, 7, keep(ip2), "{D}", 7, false},
    };
}

// All five, in the number layer's order: internal, custom, then the three carriers.
void setupBuiltinProfiles(RuleProfileManager& store) {
    setupInternalProfile(store);
    setupProfileCustom(store);
    setupChinaMobile(store);
    setupChinaUnicom(store);
    setupChinaTelecom(store);
}

TEST(BuiltinProfileTest, FiveProfilesWithTheirRulesInOrder) {
    RuleProfileManager store;
    setupBuiltinProfiles(store);
    // The second setup replaces each profile by its id. As each one moves to the end in turn, five
    // profiles remain, in the same order.
    setupBuiltinProfiles(store);
    const auto profiles = store.getProfiles();
    // Fatal, since the code below indexes profiles 0 to 4.
    ASSERT_EQ(ids(profiles), (std::vector<int>{10101, 10102, 46000004, 46000104, 46000302}));
    struct InfoCase {
        const char* name;
        const char* region;
        const char* description;
        std::vector<int> codes;
    };
    const InfoCase infos[] = {
        {"Default", "Generic", "Internal profile", {}},
        {"Custom", "Generic", "Custom profile", {}},
        {"China Mobile", "All", "G3&G2", {46000, 46002, 46007, 46020}},
        {"China Unicom", "All", "wo 3G&LuyiTong", {46001, 46006}},
        {"China Telecom", "All", "eSurfing", {46003, 46005, 46099}},
    };
    for (size_t i = 0; i < 5; ++i) {
        const ProfileInfo* info = profiles[i]->getInfo();
        EXPECT_EQ(info->getName(), infos[i].name);
        EXPECT_EQ(info->getRegion(), infos[i].region);
        EXPECT_EQ(info->getDescription(), infos[i].description);
        EXPECT_EQ(info->getOperatorCodes(), infos[i].codes);
    }
    // The default rules have an empty service number, so the format alone makes up the dialled
    // number.
    expectRules(*profiles[0], {{1, "Direct Call", "Direct Call", 8, 5, "", "{ORIGINMAINPART}", 6, true},
                               {2, "Domestic Call", "Domestic Call", 7, 2, "", "{NATIONAL}", 2, true},
                               {3, "IDD Call", "IDD Call", 8, 5, "", "{INTERNATIONAL}", 1, true}});
    expectRules(*profiles[1], {});
    expectRules(*profiles[2], carrier("12593", "**139*", "17951"));
    expectRules(*profiles[3], carrier("10193", "**100*", "17911"));
    expectRules(*profiles[4], carrier("11808", "**133*", "17909"));
    // Rule ids repeat from one profile to the next; the profile id after the "@" keeps the keys
    // apart.
    EXPECT_EQ("rule1@46000004", profiles[2]->findRule(1)->getKey(*profiles[2]));
    EXPECT_EQ("rule1@46000104", profiles[3]->findRule(1)->getKey(*profiles[3]));
    EXPECT_EQ("rule2@10101", profiles[0]->findRule(2)->getKey(*profiles[0]));
    EXPECT_EQ(nullptr, profiles[0]->findRule(9));

    std::vector<RuleProfilePtr> found;
    store.getProfilesByOperatorCode("46020", found);
    EXPECT_EQ(ids(found), (std::vector<int>{46000004}));
    found.clear();
    store.getProfilesByOperatorCode("46011", found);
    EXPECT_TRUE(found.empty());
    // The default and custom profiles have no operator codes, so a lookup by country leaves them
    // out.
    store.getProfilesByCountryCode(460, found);
    EXPECT_EQ(ids(found), (std::vector<int>{46000004, 46000104, 46000302}));
}

class RuleCollectionTest : public testing::OptionsReset {
protected:
    void SetUp() override {
        OptionsReset::SetUp();
        setupBuiltinProfiles(store_);
        // Comes after the setup, because activating an id that is not stored yet would leave no
        // active profile.
        store_.setActiveProfile(kChinaMobileProfileId);
    }
    // Returns the name of each collected rule with the number it makes of the typed one, in
    // collection order. Set the SIM and network before calling it.
    std::vector<std::pair<std::string, std::string>> collect(const std::string& typed) {
        PhoneNumber number(typed, 0);
        std::vector<DialRulePtr> rules;
        store_.getRules(&number, rules);
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : rules) out.emplace_back(r->getName(), r->getDialNumber(number, true));
        return out;
    }
    RuleProfileManager store_;
};

TEST_F(RuleCollectionTest, DefaultThenActiveThenCustom) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Both carrier rules here are disabled in the table above, yet they are collected: getRules
    // does not filter on isEnable. "12593 Home" is missing because 0755 is not the resident area
    // 010.
    EXPECT_EQ(collect("075512345678"), (Rows{{"Direct Call", "075512345678"},
                                             {"Domestic Call", "075512345678"},
                                             {"IDD Call", "+8675512345678"},
                                             {"12593 Domestic", "12593075512345678"},
                                             {"17951 Domestic", "17951075512345678"}}));
    // "{I}" writes the "+" as 00, so 12593 is followed by 0012125551234. The domestic rules drop
    // out.
    EXPECT_EQ(collect("+12125551234"), (Rows{{"Direct Call", "+12125551234"},
                                             {"IDD Call", "+12125551234"},
                                             {"12593 International", "125930012125551234"},
                                             {"17951 International", "179510012125551234"}}));
    // A number that is not in "+" form meets the direct and IDD calls only.
    EXPECT_EQ(collect("10086"), (Rows{{"Direct Call", "10086"}, {"IDD Call", "10086"}}));
}

TEST_F(RuleCollectionTest, CallBackWhileAbroad) {
    setSim("46000", "010");
    setNetwork("45400", "");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Rules 5 and 6 have the same name but different roaming types, and just one of them applies
    // here, so the call back shows once. "{G}#" gives the number with its country code and no "+",
    // then "#": **139* + 8613912345678 + #.
    EXPECT_EQ(collect("13912345678"), (Rows{{"Direct Call", "13912345678"},
                                            {"IDD Call", "+8613912345678"},
                                            {"**139* Call Back", "**139*8613912345678#"}}));
}

TEST_F(RuleCollectionTest, SourceMarksTheProfileARuleCameFrom) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    store_.setActiveProfile(kDefaultProfileId);
    PhoneNumber number("13912345678", 0);
    std::vector<DialRulePtr> rules;
    store_.getRules(&number, rules);
    // The default profile's rules come twice when it is also the active one, marked 1 both times.
    ASSERT_EQ(6u, rules.size());
    // Rules are created with source 0, so a 1 shows that they were marked later.
    for (const auto& r : rules) EXPECT_EQ(1, r->getSource());
    auto custom = store_.getCustomProfile();
    // Types 8 and 5 are those of "Direct Call", which applies to every number collected in these
    // tests.
    auto rule = RuleProfileManager::createDialRule("Mine", "Mine", 8, 5);
    rule->setDialMethod(RuleProfileManager::createDialMethod("", "{O}"));
    // The profile belongs to the store, so the added rule shows up in the next getRules. The dial
    // method is attached beforehand because the move gives the rule away.
    custom->addRule(std::move(rule));
    rules.clear();
    store_.getRules(&number, rules);
    // The custom profile is collected last, which puts its rule at the back.
    EXPECT_EQ("Mine", rules.back()->getName());
    EXPECT_EQ(2, rules.back()->getSource());
}

TEST_F(RuleCollectionTest, CollectedRulesOutliveARebuildOnAnotherThread) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    PhoneNumber number("13912345678", 0);
    std::vector<DialRulePtr> rules;
    store_.getRules(&number, rules);
    // The store drops its profiles and builds new ones while rules still holds the old entries,
    // which must stay usable through their own pointers. Joining before they are read keeps the
    // two threads from overlapping.
    std::thread rebuild([this] {
        store_.resetForTesting();
        setupBuiltinProfiles(store_);
    });
    rebuild.join();
    ASSERT_FALSE(rules.empty());
    EXPECT_EQ("13912345678", rules.front()->getDialNumber(number, true));
}

}  // namespace
}  // namespace tallis
