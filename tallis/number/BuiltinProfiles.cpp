/*
 * Builds the built-in dial profiles from constant rows and hands them to a RuleProfileManager.
 * Each setup function describes its profile as a ProfileRow, and addProfile() turns that row into
 * a profile with its operator codes and rules, so that they are all made the same way. The
 * carriers take one more step: a CarrierRow holds just what differs between them, and
 * carrierRules() makes the rule rows from its three numbers.
 */
#include "tallis/number/BuiltinProfiles.h"

#include <string>
#include <vector>

namespace tallis {

namespace {

constexpr const char* kAuthor = "Dialer team";

// Filled by position, so the order of the members is part of every table below: swapping the two
// neighbouring numbers would still compile and give other rules. The texts are owned strings
// because carrierRules() puts them together at run time.
struct RuleRow {
    std::string name;
    std::string description;
    int romaingType;
    int destinationType;
    std::string serviceNumber;
    std::string transformFormat;
    int dailruleType;
    bool enabled;
};

struct ProfileRow {
    int id;
    const char* name;
    const char* region;
    const char* description;
    std::vector<const char*> operatorCodes;
    std::vector<RuleRow> rules;
};

void addProfile(RuleProfileManager& store, const ProfileRow& row) {
    auto info = RuleProfileManager::createProfileInfo(row.name, row.region, row.description, kAuthor);
    for (const char* code : row.operatorCodes) info->addOperatorCode(code);
    std::shared_ptr<IRuleProfile> profile = RuleProfileManager::createRuleProfile(std::move(info));
    // A rule's id is its place in the list, from 1, so a row inserted in the middle renumbers
    // those after it. The ids start again in each profile.
    int counter = 1;
    for (const RuleRow& r : row.rules) {
        std::shared_ptr<IDialRule> rule =
            RuleProfileManager::createDialRule(r.name, r.description, r.romaingType, r.destinationType);
        rule->setDialMethod(RuleProfileManager::createDialMethod(r.serviceNumber, r.transformFormat));
        rule->setDailruleType(r.dailruleType);
        rule->setEnable(r.enabled);
        rule->setId(counter++);
        profile->addRule(std::move(rule));
    }
    // The id has to be set before the hand-over below, which leaves this pointer empty; by the id
    // the store finds a profile to replace.
    profile->setId(row.id);
    store.addProfile(std::move(profile));
}

// The eight rules of a carrier: its IP-call prefix (rules 1-4), its call-back
// code for international roaming (5-6) and its second IP-call prefix (7-8).
std::vector<RuleRow> carrierRules(const std::string& ip, const std::string& callBack, const std::string& ip2) {
    const std::string callBackName = callBack + " Call Back";
    const std::string callBackDescription = callBack + " USSD Call Back for International Roaming";
    // All eight have dailruleType 7, and rules 1, 3, 5 and 6 start enabled. Rules 5 and 6 differ
    // only in romaingType (3 and 0).
    return {
        {ip + " International", ip + " International call", 7, 6, ip, "{I}", 7, true},
        {ip + " Domestic", ip + " Domestic call", 4, 7, ip, "{D}", 7, false},
        {ip + " Domestic Roaming", ip + " Domestic Roaming call", 3, 2, ip, "{D}", 7, true},
        {ip + " Home", ip + " Home call", 4, 0, ip, "{D}", 7, false},
        {callBackName, callBackDescription, 3, 2, callBack, "{G}#", 7, true},
        {callBackName, callBackDescription, 0, 2, callBack, "{G}#", 7, true},
        {ip2 + " International", ip2 + " International call", 7, 6, ip2, "{I}", 7, false},
        {ip2 + " Domestic", ip2 + " Domestic call", 4, 7, ip2, "{D}", 7, false},
    };
}

// A mainland carrier: its profile and the three numbers its eight rules dial.
struct CarrierRow {
    int id;
    const char* name;
    const char* description;
    const char* operatorCodes[4];  // unused places are null
    const char* ipPrefix;
    const char* callBack;
    const char* secondIpPrefix;
};

// China Mobile, China Unicom and China Telecom, in the order the number layer adds them.
const CarrierRow kCarriers[] = {
    {kChinaMobileProfileId, "China Mobile", "G3&G2", {"46000", "46002", "46007", "46020"}, "12593", "**139*", "17951"},
    {kChinaUnicomProfileId, "China Unicom", "wo 3G&LuyiTong", {"46001", "46006"}, "10193", "**100*", "17911"},
    {kChinaTelecomProfileId, "China Telecom", "eSurfing", {"46003", "46005", "46099"}, "11808", "**133*", "17909"},
};

void addCarrierProfile(RuleProfileManager& store, const CarrierRow& carrier) {
    std::vector<const char*> codes;
    // China Unicom fills two of the four places. The null ones are dropped here, because
    // addProfile() passes on every code it is given.
    for (const char* code : carrier.operatorCodes)
        if (code) codes.push_back(code);
    addProfile(store, {carrier.id, carrier.name, "All", carrier.description, std::move(codes),
                       carrierRules(carrier.ipPrefix, carrier.callBack, carrier.secondIpPrefix)});
}

}  // namespace

void setupInternalProfile(RuleProfileManager& store) {
    addProfile(store, {kDefaultProfileId,
                       "Default",
                       "Generic",
                       "Internal profile",
                       {},
                       {
                           {"Direct Call", "Direct Call", 8, 5, "", "{ORIGINMAINPART}", 6, true},
                           {"Domestic Call", "Domestic Call", 7, 2, "", "{NATIONAL}", 2, true},
                           {"IDD Call", "IDD Call", 8, 5, "", "{INTERNATIONAL}", 1, true},
                       }});
}

void setupProfileCustom(RuleProfileManager& store) {
    addProfile(store, {kCustomProfileId, "Custom", "Generic", "Custom profile", {}, {}});
}

// The index ties each of these functions to a place in kCarriers, so reordering that table would
// make them add another carrier.
void setupChinaMobile(RuleProfileManager& store) { addCarrierProfile(store, kCarriers[0]); }

void setupChinaUnicom(RuleProfileManager& store) { addCarrierProfile(store, kCarriers[1]); }

void setupChinaTelecom(RuleProfileManager& store) { addCarrierProfile(store, kCarriers[2]); }

}  // namespace tallis
