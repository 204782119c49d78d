// The thirteen country classes: their fields, how typed numbers normalise under
// them, and how normalised numbers split.
#include <gtest/gtest.h>

#include "RuleTestSupport.h"
#include "tallis/number/PhoneRuleAT.h"
#include "tallis/number/PhoneRuleCA.h"
#include "tallis/number/PhoneRuleCN.h"
#include "tallis/number/PhoneRuleDK.h"
#include "tallis/number/PhoneRuleES.h"
#include "tallis/number/PhoneRuleFR.h"
#include "tallis/number/PhoneRuleGB.h"
#include "tallis/number/PhoneRuleHK.h"
#include "tallis/number/PhoneRuleIT.h"
#include "tallis/number/PhoneRuleNL.h"
#include "tallis/number/PhoneRulePT.h"
#include "tallis/number/PhoneRuleSE.h"
#include "tallis/number/PhoneRuleUS.h"

namespace tallis {
namespace {

using CountryRuleTest = testing::OptionsReset;

// Runs one check per country from a table. The rows show that the fields vary independently: AT
// uses AREA_CODES with an empty trunk prefix, while FR has trunk "0" on a plan without area codes,
// so neither field can be inferred from the other.
TEST_F(CountryRuleTest, FieldsSetByTheConstructors) {
    // Rows are filled by position, and five neighbouring fields share the type const char*. A
    // swapped pair therefore still compiles and shows up only as a failed expectation. In the US
    // and CA rows trunk and cc are both "1", so a swap there would not show at all.
    struct Case {
        const char* iso;
        const char* idd;
        const char* trunk;
        const char* cc;
        const char* mcc;
        PlanKind kind;
        // True just for the two NORTH_AMERICAN rows. On that plan +14155551234 splits off area
        // code 415 whatever kind of line it is, whereas a CN or GB mobile yields no area code.
        bool mobileInAreaRanges;
    } cases[] = {
        {"CN", "00", "0", "86", "460", PlanKind::AREA_CODES, false},
        {"US", "011", "1", "1", "310", PlanKind::NORTH_AMERICAN, true},
        {"CA", "011", "1", "1", "302", PlanKind::NORTH_AMERICAN, true},
        {"HK", "001", "", "852", "454", PlanKind::CLOSED, false},
        {"FR", "00", "0", "33", "208", PlanKind::CLOSED_WITH_TRUNK, false},
        {"SE", "00", "0", "46", "240", PlanKind::AREA_CODES, false},
        {"GB", "00", "0", "44", "234", PlanKind::AREA_CODES, false},
        {"IT", "00", "", "39", "222", PlanKind::CLOSED, false},
        {"ES", "00", "", "34", "214", PlanKind::CLOSED, false},
        {"PT", "00", "", "351", "268", PlanKind::CLOSED, false},
        {"DK", "00", "", "45", "238", PlanKind::CLOSED, false},
        {"AT", "00", "", "43", "232", PlanKind::AREA_CODES, false},
        {"NL", "00", "0", "31", "204", PlanKind::AREA_CODES, false},
    };
    for (const Case& c : cases) {
        // All rows share the same expectation lines, so the trace is what tells which country
        // failed.
        SCOPED_TRACE(c.iso);
        auto r = rule(c.iso);
        EXPECT_EQ(r->getIsoCode(), c.iso);
        EXPECT_EQ(r->getIddPrefix(), c.idd);
        EXPECT_EQ(r->getTrunkPrefix(), c.trunk);
        EXPECT_EQ(r->getCountryCode(), c.cc);
        EXPECT_EQ(r->getMcc(), c.mcc);
        EXPECT_EQ(r->getPlanKind(), c.kind);
        EXPECT_EQ(r->isMobileInAreaRanges(), c.mobileInAreaRanges);
    }
    // Canada's rule has to be a PhoneRuleUS or derive from it. The temporary returned by rule()
    // lives until the comparison ends, which is long enough because the raw pointer is only tested
    // against null.
    EXPECT_NE(dynamic_cast<const PhoneRuleUS*>(rule("CA").get()), nullptr);
}

TEST_F(CountryRuleTest, EveryPatternCompiles) {
    // The country list is written out by hand here and again in the local form test. A new country
    // has to be added to both, and to the field table above, or it goes unchecked.
    for (const char* iso : {"CN", "US", "CA", "HK", "FR", "SE", "GB", "IT", "ES", "PT", "DK", "AT", "NL"}) {
        auto r = std::dynamic_pointer_cast<const PhoneRule>(rule(iso));
        // Stops the test at once, since the loop below dereferences r.
        ASSERT_NE(r, nullptr);
        // Count serves as the end marker. The loop relies on the roles running from 0 up to it
        // without gaps, so a role added before Count is covered without touching this test.
        for (int role = 0; role < static_cast<int>(PatternRole::Count); ++role) {
            // A failure names the role by its number, to be counted off in PatternRole.
            SCOPED_TRACE(std::string(iso) + " role " + std::to_string(role));
            EXPECT_TRUE(r->pattern(static_cast<PatternRole>(role)).isCompiled());
        }
    }
}

// A typed number and its normalised form under the rule of a country, with the
// SIM operator (and its area code) set first where the number needs it.
struct NormaliseCase {
    const char* iso;
    // Handed to setSim together with simArea before the row is normalised. It matters for more
    // than China: the US and CA rules give an area code only for an operator of their own country.
    const char* simOperator;
    // Written as dialled, with the trunk digit where the plan has one ("010", "020"). Empty means
    // no area code is known, and then a local number cannot be completed: CN 62345678 stays as
    // typed.
    const char* simArea;
    const char* typed;
    // Not necessarily in "+" form. Service and short numbers such as 95588, 911 or 1813 are
    // expected back unchanged.
    const char* normalised;
};

// The rows pin down which typed numbers gain a country code, which also gain the SIM's area code,
// and which stay as they are. Near neighbours are deliberate contrasts: in CN 96123 gains the area
// code but 95588 does not, and in DK 1234 gains +45 but 1813 does not.
TEST_F(CountryRuleTest, TypedNumbersNormalise) {
    // Area codes lose their trunk digit when inserted: GB 71234567 with area 020 becomes +44, 20,
    // 71234567. AT 15123456 with area 1 is taken as a local number although it begins with 1,
    // giving +43, 1, 15123456. US 5551234 takes 415, but 8001234 becomes +18001234 because
    // nationwide numbers skip the area code. IT keeps its leading zero, as it has no trunk prefix
    // to strip.
    const NormaliseCase cases[] = {
        // China: trunk prefix, mobiles and IP prefixes, service numbers, local numbers.
        {"CN", "46000", "010", "01012345678", "+861012345678"},
        {"CN", "46000", "010", "(010) 1234-5678", "+861012345678"},
        {"CN", "46000", "010", "02112345678", "+862112345678"},
        {"CN", "46000", "010", "13912345678", "+8613912345678"},
        {"CN", "46000", "010", "17012345678", "+8617012345678"},
        {"CN", "46000", "010", "17951013912345678", "+8617951013912345678"},
        {"CN", "46000", "010", "008613912345678", "+8613912345678"},
        {"CN", "46000", "010", "+852 9876 5432", "+85298765432"},
        {"CN", "46000", "010", "4001234567", "4001234567"},
        {"CN", "46000", "010", "95588", "95588"},
        {"CN", "46000", "010", "62345678", "+861062345678"},
        {"CN", "46000", "", "62345678", "62345678"},
        {"CN", "46000", "010", "12345678", "12345678"},
        {"CN", "46000", "010", "96123", "+861096123"},
        {"CN", "46000", "010", "10086", "10086"},
        {"CN", "46000", "010", "19912345678", "+8619912345678"},
        // United States and Canada.
        {"US", "310260", "415", "4155551234", "+14155551234"},
        {"US", "310260", "415", "14155551234", "+14155551234"},
        {"US", "310260", "415", "(415) 555-1234", "+14155551234"},
        {"US", "310260", "415", "01144201234", "+44201234"},
        {"US", "310260", "415", "911", "911"},
        {"US", "310260", "415", "5551234", "+14155551234"},
        {"US", "310260", "415", "8885551234", "+18885551234"},
        {"US", "310260", "415", "8001234", "+18001234"},
        {"CA", "302720", "416", "5551234", "+14165551234"},
        {"CA", "302720", "416", "6135551234", "+16135551234"},
        // Hong Kong.
        {"HK", "45400", "", "98765432", "+85298765432"},
        {"HK", "45400", "", "21234567", "+85221234567"},
        {"HK", "45400", "", "99123", "99123"},
        {"HK", "45400", "", "0018613912345678", "+8613912345678"},
        // Europe.
        {"GB", "23410", "020", "02071234567", "+442071234567"},
        {"GB", "23410", "020", "7911123456", "+447911123456"},
        {"GB", "23410", "020", "71234567", "+442071234567"},
        {"GB", "23410", "020", "12345678", "+442012345678"},
        {"FR", "20801", "", "0612345678", "+33612345678"},
        {"FR", "20801", "", "612345678", "+33612345678"},
        {"FR", "20801", "", "0145678901", "+33145678901"},
        {"IT", "22201", "", "0612345678", "+390612345678"},
        {"IT", "22201", "", "3471234567", "+393471234567"},
        {"ES", "21401", "", "912345678", "+34912345678"},
        {"ES", "21401", "", "612345678", "+34612345678"},
        {"ES", "21401", "", "11223", "11223"},
        {"PT", "26801", "", "1020", "1020"},
        {"PT", "26801", "", "912345678", "+351912345678"},
        {"DK", "23801", "", "32123456", "+4532123456"},
        {"DK", "23801", "", "20123456", "+4520123456"},
        {"DK", "23801", "", "112", "112"},
        {"DK", "23801", "", "1813", "1813"},
        {"DK", "23801", "", "16123", "16123"},
        {"DK", "23801", "", "1234", "+451234"},
        {"AT", "23201", "1", "6641234567", "+436641234567"},
        {"AT", "23201", "1", "15123456", "+43115123456"},
        {"NL", "20404", "020", "0201234567", "+31201234567"},
        {"NL", "20404", "020", "0612345678", "+31612345678"},
        {"NL", "20404", "020", "1234567", "+31201234567"},
        {"SE", "24001", "08", "0812345678", "+46812345678"},
        {"SE", "24001", "08", "1234567", "+4681234567"},
    };
    for (const NormaliseCase& c : cases) {
        SCOPED_TRACE(std::string(c.iso) + " " + c.typed);
        // Has to come before normalise, which completes local numbers from the SIM's area code.
        // Each row sets both values, so none depends on what the row before it left behind.
        setSim(c.simOperator, c.simArea);
        EXPECT_EQ(testing::normalise(*rule(c.iso), c.typed), c.normalised);
    }
}

// A normalised number and how the rule of its country splits it.
struct SplitCase {
    const char* iso;
    const char* number;
    // Trunk prefix followed by the national number, as in 0 + 2071234567 for GB or 1 + 4155551234
    // for US. A CN mobile gets the zero as well, although its display form drops it.
    const char* nationalForm;
    // The digits after the country code. IT keeps its zero here because it belongs to the number.
    // It is empty when the rule cannot split the number, as in the SE row.
    const char* nationalNumber;
    // What remains once the area code is removed, or the whole national number when there is none.
    // The SE row shows the fallback for an unsplit number, its last eight digits.
    const char* local;
    // Without the trunk digit, so "20" here corresponds to a SIM area of "020". Empty for mobiles,
    // toll-free numbers and closed plans.
    const char* areaCode;
    // Differs from nationalForm in two plans. The CN rows keep the zero only when an area code was
    // found, and the US and CA rows drop the leading 1.
    const char* displayNational;
};

// Five views of the same normalised number are checked side by side. For +8675512345678, removing
// 86 leaves 75512345678, the area code 755 splits off, and 12345678 is local; the trunk zero then
// returns for the national and display forms. Area codes vary in length, 10 against 755, so the
// split cannot use a fixed position.
TEST_F(CountryRuleTest, NormalisedNumbersSplit) {
    const SplitCase cases[] = {
        {"CN", "+861012345678", "01012345678", "1012345678", "12345678", "10", "01012345678"},
        {"CN", "+8675512345678", "075512345678", "75512345678", "12345678", "755", "075512345678"},
        {"CN", "+8613912345678", "013912345678", "13912345678", "13912345678", "", "13912345678"},
        {"CN", "+86800123456", "0800123456", "800123456", "800123456", "", "800123456"},
        {"CN", "+8612345", "012345", "12345", "12345", "", "12345"},
        {"US", "+14155551234", "14155551234", "4155551234", "5551234", "415", "4155551234"},
        {"US", "+18885551234", "18885551234", "8885551234", "8885551234", "", "8885551234"},
        {"CA", "+14165551234", "14165551234", "4165551234", "5551234", "416", "4165551234"},
        {"HK", "+85298765432", "98765432", "98765432", "98765432", "", "98765432"},
        {"GB", "+442071234567", "02071234567", "2071234567", "71234567", "20", "02071234567"},
        {"GB", "+447911123456", "07911123456", "7911123456", "7911123456", "", "07911123456"},
        {"FR", "+33612345678", "0612345678", "612345678", "612345678", "", "0612345678"},
        {"FR", "+33145678901", "0145678901", "145678901", "145678901", "", "0145678901"},
        {"IT", "+390612345678", "0612345678", "0612345678", "0612345678", "", "0612345678"},
        {"ES", "+34912345678", "912345678", "912345678", "912345678", "", "912345678"},
        {"PT", "+351212345678", "212345678", "212345678", "212345678", "", "212345678"},
        {"DK", "+4532123456", "32123456", "32123456", "32123456", "", "32123456"},
        {"AT", "+4315123456", "15123456", "15123456", "5123456", "1", "15123456"},
        {"NL", "+31201234567", "0201234567", "201234567", "1234567", "20", "0201234567"},
        {"SE", "+46812345678", "+46812345678", "", "12345678", "", "+46812345678"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string(c.iso) + " " + c.number);
        auto r = rule(c.iso);
        EXPECT_EQ(r->toNationalForm(c.number), c.nationalForm);
        EXPECT_EQ(r->toNationalNumber(c.number), c.nationalNumber);
        EXPECT_EQ(r->toLocalNumber(c.number), c.local);
        EXPECT_EQ(r->getAreaCodeOf(c.number), c.areaCode);
        EXPECT_EQ(r->toDisplayNational(c.number), c.displayNational);
    }
}

// Normalisation reads only the first character of the local form; that reading
// must agree with the form built, on every plan, for numbers each pattern takes,
// numbers no pattern takes (last eight, without "+", as given) and empty forms.
TEST_F(CountryRuleTest, LocalFormLeadAgreesWithTheLocalForm) {
    // Each number is tried under every country, so most pairs are foreign to the rule and exercise
    // the fallbacks. For instance +390612345678 has the local form 0612345678 under IT, where both
    // readings must say zero, while a number reduced to its last eight digits may lead with a
    // different digit than its national part.
    const char* numbers[] = {"",
                             "+",
                             "+0",
                             "+05",
                             "0",
                             "05",
                             "95588",
                             "0123456789012",
                             "+8613912345678",
                             "+861001234567",
                             "+86800123",
                             "+8612",
                             "+861019312345",
                             "+860755123",
                             "+9900000000001",
                             "+14155551234",
                             "+18005551234",
                             "+390612345678",
                             "+442071234567",
                             "+447911123456",
                             "+4315123456",
                             "+4301234567",
                             "+31201234567",
                             "+46812345678",
                             "+85298765432",
                             "+33612345678",
                             "+351212345678",
                             "+4532123456",
                             "+34912345678"};
    for (const char* iso : {"CN", "US", "CA", "HK", "FR", "SE", "GB", "IT", "ES", "PT", "DK", "AT", "NL"}) {
        auto r = rule(iso);
        // Building a std::string from each literal lets n be assigned to local below.
        for (const std::string n : numbers) {
            std::string local = r->toLocalNumber(n);
            // An empty local form stands for the number itself, and localFormStartsWithZero has to
            // follow the same convention. Without this line the two sides would be judging
            // different text.
            if (local.empty()) local = n;
            EXPECT_EQ(r->startsWithZero(local), r->localFormStartsWithZero(n)) << iso << " " << n << " -> " << local;
        }
    }
}

// A leading zero alone does not make a number national. A mobile or service number behind the zero
// is refused, as is the international prefix 00, while a lone "0" is accepted and "01" is not. The
// test is thus no inverse of toNationalForm, which does produce 013912345678.
TEST_F(CountryRuleTest, ChinaNationalForm) {
    auto cn = rule("CN");
    const std::pair<const char*, bool> cases[] = {
        {"01012345678", true},      {"013912345678", false}, {"02112345678", true}, {"0400123456", false},
        {"008613912345678", false}, {"13912345678", false},  {"0", true},           {"01", false},
    };
    for (auto [number, national] : cases) EXPECT_EQ(cn->isNationalForm(number), national) << number;
}

// Several network codes of one operator fold into a main code: 46002, 46007 and 46020 into 46000,
// and 46099 into 46003. A code that is already main, and an empty one, come back unchanged.
TEST_F(CountryRuleTest, ChinaMainOperatorCodes) {
    auto cn = rule("CN");
    const std::pair<const char*, const char*> cases[] = {
        {"46000", "46000"}, {"46002", "46000"}, {"46007", "46000"}, {"46020", "46000"},
        {"46099", "46003"}, {"46001", "46001"}, {"", ""},
    };
    for (auto [code, main] : cases) EXPECT_EQ(cn->getMainOperatorCode(code), main) << code;
    // The folding belongs to the China rule; the US rule hands the same code back as given.
    EXPECT_EQ("46002", rule("US")->getMainOperatorCode("46002"));
}

TEST_F(CountryRuleTest, ChinaServiceNumbersAndOtherNumbers) {
    // Needed for the normalizeOther check below, which inserts this area code.
    setSim("46000", "010");
    auto cn = rule("CN");
    EXPECT_TRUE(cn->isServiceNumber("4001234567"));
    EXPECT_TRUE(cn->isServiceNumber("8001234567"));
    EXPECT_TRUE(cn->isServiceNumber("95588"));
    EXPECT_TRUE(cn->isServiceNumber("10100"));
    // Starting with 95 is not sufficient: 95588 is a service number, this longer one is not.
    EXPECT_FALSE(cn->isServiceNumber("95096123"));
    EXPECT_FALSE(cn->isServiceNumber(""));
    // Built as +86, then 010 without its trunk zero, then 96123.
    EXPECT_EQ("+861096123", cn->normalizeOther("96123", 0));
    // Stays as typed even though an area code is set, matching the 12345678 row of the
    // normalisation table.
    EXPECT_EQ("12345678", cn->normalizeOther("12345678", 0));
}

// Covers two kinds of IP number: one with a carrier prefix in front of another number, and one
// that is an IP number in itself.
TEST_F(CountryRuleTest, IpCallNumbers) {
    auto cn = rule("CN");
    EXPECT_TRUE(cn->isIpPrefixed("+8617951013912345678"));
    EXPECT_EQ("17951", cn->getIpPrefix("+8617951013912345678"));
    // Both +86 and 17951 go, and what follows is returned as dialled, so the zero before the
    // mobile number survives.
    EXPECT_EQ("013912345678", cn->stripIpPrefix("+8617951013912345678"));
    EXPECT_FALSE(cn->isIpPrefixed("+8613912345678"));
    EXPECT_EQ("", cn->getIpPrefix("+8613912345678"));
    auto pt = rule("PT");
    EXPECT_TRUE(pt->isIpPrefixed("+351301234567"));
    // A true isIpPrefixed does not promise a non-empty prefix. Here the whole number counts as the
    // IP number, so stripping removes just the country code.
    EXPECT_EQ("", pt->getIpPrefix("+351301234567"));
    EXPECT_EQ("301234567", pt->stripIpPrefix("+351301234567"));
    EXPECT_TRUE(rule("AT")->isIpPrefixed("+437801234"));
}

TEST_F(CountryRuleTest, NorthAmericanNationalTests) {
    auto us = std::dynamic_pointer_cast<const PhoneRuleUS>(rule("US"));
    ASSERT_NE(us, nullptr);
    EXPECT_TRUE(us->isNationalForm("4155551234"));
    EXPECT_TRUE(us->isNationalForm("14155551234"));
    EXPECT_FALSE(us->isNationalForm("01144201234"));
    EXPECT_FALSE(us->isNationalForm("5551234"));
    // Eight digits are enough to count as national, while seven are refused because that is the
    // length of a local number such as 5551234.
    EXPECT_TRUE(us->isNationalWithoutTrunk("41555512"));
    EXPECT_FALSE(us->isNationalWithoutTrunk("4155551"));
    EXPECT_FALSE(us->isNationalWithoutTrunk(""));
    EXPECT_TRUE(us->isVerbatimNumber("911"));
    EXPECT_TRUE(us->isVerbatimNumber("411"));
    EXPECT_TRUE(us->isLocalNumber("5551234"));
    EXPECT_FALSE(us->isLocalNumber("2111234"));  // look-ahead: no N11 local numbers
    // Nationwide: a repeated second digit (back-reference), but never 555 (look-ahead).
    EXPECT_TRUE(us->isNationwideNumber("8001234"));
    EXPECT_TRUE(us->isNationwideNumber("8771234"));
    EXPECT_FALSE(us->isNationwideNumber("5551234"));
    // Fails the back-reference, since its second and third digits are 1 and 5; 8771234 passes with
    // 7 and 7. The 5551234 case above would pass that part and is stopped by the look-ahead alone.
    EXPECT_FALSE(us->isNationwideNumber("4151234"));
}

// Each of the two rules yields the SIM's area code only when the operator is from its own country,
// and an empty string otherwise. The same SIM therefore never supplies an area code to both, as
// the swapped operator in the second half confirms.
TEST_F(CountryRuleTest, CanadaTakesTheAreaCodeOfACanadianOperator) {
    setSim("302720", "416");
    EXPECT_EQ("416", rule("CA")->getAreaCode(0));
    EXPECT_EQ("", rule("US")->getAreaCode(0));
    setSim("310260", "415");
    EXPECT_EQ("", rule("CA")->getAreaCode(0));
    EXPECT_EQ("415", rule("US")->getAreaCode(0));
}

TEST_F(CountryRuleTest, MobileNumbers) {
    const std::pair<const char*, const char*> mobiles[] = {
        {"CN", "+8613912345678"}, {"CN", "+8617812345678"}, {"HK", "+85261234567"}, {"GB", "+447911123456"},
        {"IT", "+393471234567"},  {"FR", "+33712345678"},   {"NL", "+31612345678"}, {"AT", "+436641234567"},
        {"ES", "+34612345678"},   {"PT", "+351912345678"},  {"DK", "+4520123456"},
    };
    for (auto [iso, number] : mobiles) EXPECT_TRUE(rule(iso)->isMobileNumber(number)) << number;
    // Near misses of the list above: 179 against 178 in CN, 600 against 612 in HK, 341 against 347
    // in IT. The ES number has one digit too many, so the pattern must cover the number to its
    // end.
    const std::pair<const char*, const char*> others[] = {
        {"CN", "+8617912345678"}, {"CN", "+861012345678"}, {"HK", "+85260012345"},
        {"IT", "+393412345678"},  {"ES", "+346123456789"}, {"SE", "+46701234567"},
    };
    for (auto [iso, number] : others) EXPECT_FALSE(rule(iso)->isMobileNumber(number)) << number;
}

TEST_F(CountryRuleTest, HongKongFixedLineLookAheads) {
    auto hk = std::dynamic_pointer_cast<const PhoneRule>(rule("HK"));
    // The pattern is matched against the full normalised number, +852 included. Keeping hk in a
    // local variable keeps the rule alive while this reference is in use.
    const RulePattern& fixed = hk->pattern(PatternRole::FixedLine);
    EXPECT_TRUE(fixed.matches("+85221234567"));
    // The look-aheads cut ranges out of otherwise valid leading digits: 2 is accepted in 21234567
    // but not when followed by 00 or 80, and 3 is accepted in 31234567 but not in 30123456.
    EXPECT_FALSE(fixed.matches("+85220012345"));
    EXPECT_FALSE(fixed.matches("+85228012345"));
    EXPECT_TRUE(fixed.matches("+85231234567"));
    EXPECT_FALSE(fixed.matches("+85230123456"));
}

}  // namespace
}  // namespace tallis
