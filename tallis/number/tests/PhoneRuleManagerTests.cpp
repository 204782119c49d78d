/*
 * Checks how the rule manager picks a rule from an ISO code, a number type, a "+" number or an
 * operator code, and that its lookup tables agree with one another. Expected hits are compared
 * with getRuleByCountry by pointer, so a match means the same stored object and not merely an
 * equal one. A lookup that finds nothing still answers with a rule, which isMissRule tells apart
 * from the stored CN rule. The manager is one object for the process, so a test must allow for
 * rules that an earlier test stored.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "RuleTestSupport.h"
#include "tallis/number/CountryTable.h"
#include "tallis/number/PhoneRuleCN.h"
#include "tallis/number/PhoneRuleES.h"
#include "tallis/number/PhoneRuleIT.h"
#include "tallis/number/PhoneRuleNL.h"

namespace tallis {
namespace {

using PhoneRuleManagerTest = testing::OptionsReset;

PhoneRuleManager& manager() { return *PhoneRuleManager::getInstance(); }

// These thirteen codes must stay disjoint from genericCountryRows(): together with its 177 rows
// they make the 190 countries counted below.
const char* const kOwnClassCodes[] = {"CN", "US", "CA", "HK", "SE", "GB", "FR", "IT", "ES", "PT", "DK", "AT", "NL"};

// The China rule that answers a code outside the table: not the stored CN rule.
bool isMissRule(const PhoneRulePtr& r) {
    // A null rule gives false. The ISO code could not settle this, because a miss also reports
    // "CN"; the pointer does, since getDefaultRule() returns the stored CN rule.
    return r && dynamic_cast<const PhoneRuleCN*>(r.get()) && r != manager().getDefaultRule();
}

TEST_F(PhoneRuleManagerTest, OneRulePerCountryKeptForTheProcess) {
    EXPECT_EQ(PhoneRuleManager::getInstance(), PhoneRuleManager::getInstance());
    auto first = manager().getRuleByCountry("DE");
    // Counted after the first request, because "DE" may or may not have been stored before this
    // test; the second request must then leave the count alone.
    const size_t count = manager().storedRuleCount();
    auto second = manager().getRuleByCountry("DE");
    EXPECT_EQ(first, second);
    EXPECT_EQ(manager().storedRuleCount(), count);
    EXPECT_TRUE(manager().hasStoredRule("DE"));
    EXPECT_EQ(manager().getDefaultRule(), manager().getDefaultRule());
    // isMissRule depends on this identity: without it the stored CN rule would pass for a miss.
    EXPECT_EQ(manager().getDefaultRule(), manager().getRuleByCountry("CN"));
}

TEST_F(PhoneRuleManagerTest, CountriesWithAClassOfTheirOwn) {
    EXPECT_NE(dynamic_cast<const PhoneRuleES*>(manager().getRuleByCountry("ES").get()), nullptr);
    EXPECT_NE(dynamic_cast<const PhoneRuleIT*>(manager().getRuleByCountry("IT").get()), nullptr);
    EXPECT_NE(dynamic_cast<const PhoneRuleNL*>(manager().getRuleByCountry("NL").get()), nullptr);
    for (const char* code : kOwnClassCodes) {
        auto r = manager().getRuleByCountry(code);
        EXPECT_EQ(r->getIsoCode(), code);
        // typeid looks at the object behind the pointer, so a country served by a plain PhoneRule
        // fails here even when its ISO code is right.
        EXPECT_NE(typeid(*r), typeid(PhoneRule)) << code;
    }
}

TEST_F(PhoneRuleManagerTest, GenericRowsConfigureAPlainRule) {
    const CountryRow cases[] = {
        {"TW", "886", "466", "011", "0", PlanKind::AREA_CODES},
        {"ZA", "27", "655", "00", "0", PlanKind::CLOSED},
        {"BE", "32", "206", "00", "", PlanKind::CLOSED_WITH_TRUNK},
        {"RU", "7", "250", "8,,10", "", PlanKind::AREA_CODES},
        {"KZ", "7", "401", "810", "8", PlanKind::AREA_CODES},
        {"CO", "57", "732", "009", "09 07 05", PlanKind::AREA_CODES},
        {"KR", "82", "450", "001", "0 082", PlanKind::AREA_CODES},
        {"DE", "49", "262", "00", "0", PlanKind::AREA_CODES},
        {"CH", "41", "228", "00", "", PlanKind::CLOSED},
        {"WS", "685", "549", "0", "", PlanKind::CLOSED},
    };
    for (const CountryRow& c : cases) {
        SCOPED_TRACE(c.isoCode);
        auto r = manager().getRuleByCountry(c.isoCode);
        // Asks for the exact type; a dynamic_cast to PhoneRule would accept a derived class as
        // well.
        EXPECT_EQ(typeid(*r), typeid(PhoneRule));
        EXPECT_EQ(r->getIsoCode(), c.isoCode);
        EXPECT_EQ(r->getCountryCode(), c.countryCode);
        EXPECT_EQ(r->getMcc(), c.mcc);
        // Prefix fields come back as one unsplit string, pauses and spaces included, such as
        // "8,,10" for RU here or "09 07 05" for the CO trunk prefix.
        EXPECT_EQ(r->getIddPrefix(), c.iddPrefix);
        EXPECT_EQ(r->getTrunkPrefix(), c.trunkPrefix);
        EXPECT_EQ(r->getPlanKind(), c.planKind);
        EXPECT_FALSE(r->isMobileInAreaRanges());
    }
    // Both have calling code 7, so rules have to be kept per country and not per calling code.
    EXPECT_NE(manager().getRuleByCountry("RU"), manager().getRuleByCountry("KZ"));
}

TEST_F(PhoneRuleManagerTest, TheTableKnowsOneHundredNinetyCountries) {
    std::set<std::string> codes(std::begin(kOwnClassCodes), std::end(kOwnClassCodes));
    for (const CountryRow& row : genericCountryRows()) {
        // insert reports false for a code already present, which catches a repeated row as well as
        // a row for one of the own-class countries.
        EXPECT_TRUE(codes.insert(row.isoCode).second) << row.isoCode;
        EXPECT_EQ(3u, std::string(row.mcc).size()) << row.isoCode;
    }
    EXPECT_EQ(177u, genericCountryRows().size());
    EXPECT_EQ(190u, codes.size());
    for (const std::string& code : codes) {
        auto r = manager().getRuleByCountry(code);
        EXPECT_EQ(r->getIsoCode(), code);
        EXPECT_TRUE(manager().hasStoredRule(code)) << code;
    }
    // The exact count holds whatever ran before: the loop has requested all 190 codes, and a code
    // outside the table adds nothing to the store.
    EXPECT_EQ(190u, manager().storedRuleCount());
}

TEST_F(PhoneRuleManagerTest, CodesOutsideTheTableGiveAChinaRuleThatIsNotStored) {
    // Codes are matched exactly: lower case, a trailing space and a three-letter form all miss,
    // even where the country itself is in the table.
    for (const char* code : {"de", "", "XX", "cn", "CN ", "AS", "CHN"}) {
        SCOPED_TRACE(code);
        auto r = manager().getRuleByCountry(code);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ("CN", r->getIsoCode());
        EXPECT_TRUE(isMissRule(r));
        EXPECT_FALSE(manager().hasStoredRule(code));
        // Asked a second time to show that the first miss left no entry behind that would now be
        // found.
        EXPECT_TRUE(isMissRule(manager().getRuleByCountry(code)));
    }
}

TEST_F(PhoneRuleManagerTest, RuleByNumberTypeFollowsTheOperators) {
    // Asked before setSim, so there is no operator to go by and the miss rule answers.
    auto noSim = manager().getRuleByNumberType(0);
    EXPECT_TRUE(isMissRule(noSim));
    EXPECT_FALSE(manager().hasStoredRule(""));
    setSim("46000", "010");
    setNetwork("45400", "");
    // Type 1 follows the network (45400, so HK), while 0 and 7 follow the SIM (46000, so CN).
    // Different countries are set on purpose, or a mix-up of the two would go unseen.
    EXPECT_EQ(manager().getRuleByNumberType(1), manager().getRuleByCountry("HK"));
    EXPECT_EQ(manager().getRuleByNumberType(0), manager().getRuleByCountry("CN"));
    EXPECT_EQ(manager().getRuleByNumberType(7), manager().getRuleByCountry("CN"));
}

TEST_F(PhoneRuleManagerTest, RuleByInternationalNumber) {
    // A null second member stands for a miss. The number must begin with "+" and a complete
    // calling code: "+86" alone is enough, but "+8", a leading space or the "00" form is not
    // recognised.
    const std::pair<const char*, const char*> cases[] = {
        {"+8613912345678", "CN"},
        {"+86", "CN"},
        {"+85298765432", "HK"},
        {"+886212345678", "TW"},
        {"+85312345678", "MO"},
        {"+1", "US"},
        {"+16135551234", "US"},  // Canada shares +1
        {"+18095551234", "US"},
        {"+77012345678", "RU"},  // Kazakhstan shares +7
        {"+6731234567", "BN"},
        {"+6732345678", "BN"},
        {"+685123456", "WS"},
        {"+31201234567", "NL"},
        {"+4315123456", "AT"},
        {"+442071234567", "GB"},
        {"+27123456789", "ZA"},
        {"+40212345678", "RO"},
        {"8613912345678", nullptr},
        {"008613912345678", nullptr},
        {" +8613912345678", nullptr},
        {"", nullptr},
        {"+", nullptr},
        {"+8", nullptr},
        {"+999123", nullptr},
    };
    for (auto [number, iso] : cases) {
        SCOPED_TRACE(number);
        auto r = manager().getRuleByInternationalNumber(number);
        ASSERT_NE(r, nullptr);
        if (iso)
            EXPECT_EQ(r, manager().getRuleByCountry(iso));
        else
            EXPECT_TRUE(isMissRule(r));
    }
}

TEST_F(PhoneRuleManagerTest, RuleByMcc) {
    // Three digits settle the country and the rest is ignored: "460", "4600" and "46000" all give
    // CN, while "46" is too short. A country can own several codes, as 234 and 235 both give GB.
    const std::pair<const char*, const char*> cases[] = {
        {"46000", "CN"},  {"460", "CN"},    {"4600", "CN"},      {"46100", "CN"},     {"302720", "CA"},
        {"310260", "US"}, {"311480", "US"}, {"40101", "KZ"},     {"54901", "WS"},     {"20404", "NL"},
        {"23201", "AT"},  {"45400", "HK"},  {"45500", "MO"},     {"46692", "TW"},     {"23415", "GB"},
        {"23500", "GB"},  {"25001", "RU"},  {"65501", "ZA"},     {"312530", nullptr}, {"405", nullptr},
        {"46", nullptr},  {"", nullptr},    {" 46000", nullptr}, {"99999", nullptr},
    };
    for (auto [code, iso] : cases) {
        SCOPED_TRACE(code);
        auto r = manager().getRuleByMcc(code);
        ASSERT_NE(r, nullptr);
        if (iso)
            EXPECT_EQ(r, manager().getRuleByCountry(iso));
        else
            EXPECT_TRUE(isMissRule(r));
    }
}

TEST_F(PhoneRuleManagerTest, CallingCodeTableAgreesWithTheCountryTable) {
    const auto rows = callingCodeRows();
    // Two fewer than the 190 countries, because CA shares +1 with US and KZ shares +7 with RU, and
    // a shared prefix has one row.
    EXPECT_EQ(188u, rows.size());
    EXPECT_EQ("+1", std::string(rows[0].prefix));
    EXPECT_EQ("+86", std::string(rows[1].prefix));
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string prefix = rows[i].prefix;
        SCOPED_TRACE(prefix);
        EXPECT_FALSE(isMissRule(manager().getRuleByCountry(rows[i].isoCode)));
        EXPECT_EQ(prefix, "+" + manager().getRuleByCountry(rows[i].isoCode)->getCountryCode());
        for (size_t j = 0; j < rows.size(); ++j) {
            if (i != j) {
                // rfind with position 0 tests only the start of the string. No prefix may begin
                // another, so at most one row fits a number and the order of the rows cannot
                // change the answer; a "+85" row, for example, would clash with "+852".
                EXPECT_NE(std::string(rows[j].prefix).rfind(prefix, 0), 0u) << rows[j].prefix;
            }
        }
    }
}

TEST_F(PhoneRuleManagerTest, MccTableAgreesWithTheCountryTable) {
    std::set<std::string> seen;
    size_t mccs = 0;
    for (const MccRow& row : mccRows()) {
        SCOPED_TRACE(row.isoCode);
        auto r = manager().getRuleByCountry(row.isoCode);
        EXPECT_FALSE(isMissRule(r));
        bool ownMcc = false;
        for (const char* mcc : row.mccs) {
            // Unused slots are null, and building a std::string from null is undefined behaviour.
            if (!mcc) continue;
            ++mccs;
            EXPECT_EQ(3u, std::string(mcc).size());
            // The set spans the rows, so an MCC listed under two countries fails as well as one
            // repeated within a row.
            EXPECT_TRUE(seen.insert(mcc).second) << mcc;
            ownMcc = ownMcc || r->getMcc() == mcc;
        }
        EXPECT_TRUE(ownMcc);
    }
    EXPECT_EQ(190u, mccRows().size());
    // With ownMcc true for each of the 190 rows, 193 leaves three codes beyond one per country.
    EXPECT_EQ(193u, mccs);
}

TEST_F(PhoneRuleManagerTest, ConcurrentRequestsShareOneRulePerCountry) {
    const char* const codes[] = {"CN", "US", "GB", "FR", "DE", "JP", "BR", "XX", "IN", "NL"};
    // Sized before the threads start, so each thread appends to its own element without a lock and
    // the outer vector never reallocates under them.
    std::vector<std::vector<PhoneRulePtr>> seen(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) {
        // t is captured by value because the loop goes on changing it; the locals captured by
        // reference stay alive until the joins below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (const char* code : codes) {
                    auto r = manager().getRuleByCountry(code);
                    (void)r->toNationalForm("+8613912345678");
                    if (round == 0) seen[t].push_back(r);
                }
                (void)manager().getRuleByMcc("46000");
                (void)manager().getRuleByInternationalNumber("+447911123456");
            }
        });
    }
    for (auto& th : threads) th.join();
    // Compares pointers position by position. "XX" is among the codes, so the miss rule too must
    // be one shared object rather than a new one per request.
    for (size_t t = 1; t < seen.size(); ++t) EXPECT_EQ(seen[t], seen[0]);
}

}  // namespace
}  // namespace tallis
