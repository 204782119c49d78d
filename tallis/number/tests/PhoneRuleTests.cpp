// The generic numbering-plan rule, with its base defaults or configured through
// its setters as the rule manager configures countries without a class.
#include <gtest/gtest.h>

#include <memory>

#include "RuleTestSupport.h"
#include "tallis/number/PhoneRule.h"

namespace tallis {
namespace {

using PhoneRuleTest = testing::OptionsReset;

// Fills in only what a table row would supply; number patterns stay unset, which the fallback
// tests below rely on.
std::unique_ptr<PhoneRule> generic(const char* iso, const char* cc, PlanKind kind, const char* trunk = "0",
                                   const char* idd = "00") {
    auto r = std::make_unique<PhoneRule>();
    r->setCountryCode(cc);
    r->setIsoCode(iso);
    r->setIddPrefix(idd);
    r->setTrunkPrefix(trunk);
    r->setPlanKind(kind);
    return r;
}

TEST_F(PhoneRuleTest, BaseDefaults) {
    PhoneRule r;
    EXPECT_EQ("", r.getIsoCode());
    EXPECT_EQ("00", r.getIddPrefix());
    EXPECT_EQ("0", r.getTrunkPrefix());
    EXPECT_EQ("", r.getCountryCode());
    EXPECT_EQ("", r.getMcc());
    EXPECT_FALSE(r.isMobileInAreaRanges());
    EXPECT_EQ(r.getPlanKind(), PlanKind::CLOSED);
    EXPECT_FALSE(r.hasAreaCodes());
    EXPECT_EQ("", r.getAreaCode(0));
    // The base rule hands an operator code back unchanged.
    EXPECT_EQ("46002", r.getMainOperatorCode("46002"));
}

TEST_F(PhoneRuleTest, StripSeparatorsKeepsEverythingElseInOrder) {
    PhoneRule r;
    EXPECT_EQ("01012345678", r.stripSeparators("(010) 1234-5678."));
    // Brackets, spaces, hyphens and dots go, while "+", "*", "#" and letters stay.
    EXPECT_EQ("+86*12#abc", r.stripSeparators("+86 *12#ab-c"));
    EXPECT_EQ("", r.stripSeparators(""));
}

TEST_F(PhoneRuleTest, NationalFormByTrunkAndIddPrefix) {
    PhoneRule r;
    EXPECT_TRUE(r.isNationalForm("0101234567"));
    // This number also begins with the trunk prefix "0", so the IDD prefix "00" has to rule it
    // out.
    EXPECT_FALSE(r.isNationalForm("0086101234567"));
    EXPECT_FALSE(r.isNationalForm("101234567"));
    EXPECT_FALSE(r.isNationalForm(""));
    // An empty trunk prefix must mean that no number is national; a plain prefix comparison would
    // match everything.
    r.setTrunkPrefix("");
    EXPECT_FALSE(r.isNationalForm("0101234567"));
}

TEST_F(PhoneRuleTest, PrefixTests) {
    PhoneRule r;
    EXPECT_TRUE(r.startsWithPlus("+1"));
    EXPECT_FALSE(r.startsWithPlus(""));
    EXPECT_FALSE(r.startsWithPlus(" +1"));
    EXPECT_TRUE(r.startsWithIddPrefix("0044"));
    // Shorter than the prefix "00", so a partial match does not count.
    EXPECT_FALSE(r.startsWithIddPrefix("0"));
    EXPECT_TRUE(r.startsWithZero("0"));
    EXPECT_FALSE(r.startsWithZero("+0"));
    EXPECT_FALSE(r.startsWithZero(""));
}

TEST_F(PhoneRuleTest, UnsetPatternsAnswerFalse) {
    auto r = generic("DE", "49", PlanKind::AREA_CODES);
    for (const char* n : {"", "0", "12345678", "+4930123456"}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(r->isVerbatimNumber(n));
        EXPECT_FALSE(r->isNationwideNumber(n));
        EXPECT_FALSE(r->isLocalNumber(n));
        EXPECT_FALSE(r->isServiceNumber(n));
        EXPECT_FALSE(r->isMobileNumber(n));
        EXPECT_FALSE(r->isIpPrefixed(n));
        EXPECT_EQ("", r->getIpPrefix(n));
        // The result is empty, not the number itself, so it cannot be used as the number when
        // isIpPrefixed is false.
        EXPECT_EQ("", r->stripIpPrefix(n));
    }
}

TEST_F(PhoneRuleTest, FallbacksOfTheSplitWithoutPatterns) {
    auto r = generic("DE", "49", PlanKind::AREA_CODES);
    EXPECT_EQ("+4912345", r->toNationalForm("+4912345"));
    EXPECT_EQ("", r->toNationalNumber("+4912345"));
    // Without a pattern the local part is the last eight characters: "+4930123456" has eleven,
    // which leaves "30123456". A shorter number loses only its "+", as the next case shows.
    EXPECT_EQ("30123456", r->toLocalNumber("+4930123456"));
    EXPECT_EQ("49301", r->toLocalNumber("+49301"));
    EXPECT_EQ("49301", r->toLocalNumber("49301"));
    EXPECT_EQ("", r->getAreaCodeOf("+4930123456"));
    EXPECT_EQ("+4912345", r->toDisplayNational("+4912345"));
    // Without a calling code the number comes back, with the trunk prefix where national.
    PhoneRule bare;
    EXPECT_EQ("012345", bare.toNationalForm("12345"));
    EXPECT_EQ("+12345", bare.toNationalForm("+12345"));
    // With a calling code but no pattern the same call gave an empty string above; here the input
    // comes back.
    EXPECT_EQ("12345", bare.toNationalNumber("12345"));
}

TEST_F(PhoneRuleTest, InternationalForms) {
    auto r = generic("CN", "86", PlanKind::AREA_CODES);
    EXPECT_EQ("008613912345678", r->toInternationalWithIdd("+8613912345678"));
    EXPECT_EQ("8613912345678", r->toInternationalWithoutPrefix("+8613912345678"));
    EXPECT_EQ("+8613912345678", r->toInternational("+8613912345678"));
    // Once a calling code is set, these three conversions need a leading "+" and answer anything
    // else with an empty string. The bare rule below returns its input instead.
    EXPECT_EQ("", r->toInternationalWithIdd("13912345678"));
    EXPECT_EQ("", r->toInternationalWithoutPrefix("13912345678"));
    EXPECT_EQ("", r->toInternational("13912345678"));
    PhoneRule bare;
    EXPECT_EQ("139", bare.toInternationalWithIdd("139"));
    EXPECT_EQ("139", bare.toInternationalWithoutPrefix("139"));
    EXPECT_EQ("139", bare.toInternational("139"));
}

TEST_F(PhoneRuleTest, PrefixConversionsNeverReadPastTheEnd) {
    // Prefixes of two and four characters, so that inputs shorter than the prefix can be tried.
    auto r = generic("XY", "99", PlanKind::AREA_CODES, "06", "0011");
    EXPECT_EQ("+4912", r->replaceIddPrefix("00114912"));
    EXPECT_EQ("001", r->replaceIddPrefix("001"));
    // The number is nothing but the prefix, so only the "+" that replaces it remains.
    EXPECT_EQ("+", r->replaceIddPrefix("0011"));
    EXPECT_EQ("+9912", r->nationalToInternational("0612"));
    // The trunk prefix "06" is two characters long and the input one, so the cut stops at the end
    // and only "+99" is left.
    EXPECT_EQ("+99", r->nationalToInternational("0"));
    EXPECT_EQ("+99", r->nationalToInternational(""));
    EXPECT_EQ("+9912", r->prependCountryCode("12"));
}

TEST_F(PhoneRuleTest, PlanKindDecidesNationalAndLocalConversion) {
    // Supplies the area code that localToInternational inserts for a CN rule; "010" is used as
    // "10".
    setSim("46000", "010");
    struct Case {
        PlanKind kind;
        // Compared with the SIM's country: "GB" under this Chinese SIM gets no area code, so its
        // local number stays as typed.
        const char* iso;
        const char* number;
        // Plans with a trunk prefix cut its length without checking the digits: "12345678" loses
        // its "1" and becomes "+862345678". CLOSED cuts nothing.
        const char* national;
        // AREA_CODES puts "10" before the whole number, so "012345678" gives "+8610012345678".
        // CLOSED_WITH_TRUNK drops a leading "0" only where there is one, so both of its inputs end
        // as "+8612345678".
        const char* local;
    } cases[] = {
        {PlanKind::AREA_CODES, "CN", "012345678", "+8612345678", "+8610012345678"},
        {PlanKind::AREA_CODES, "CN", "12345678", "+862345678", "+861012345678"},
        {PlanKind::NORTH_AMERICAN, "CN", "12345678", "+862345678", "+861012345678"},
        {PlanKind::AREA_CODES, "GB", "12345678", "+862345678", "12345678"},  // operator abroad
        {PlanKind::CLOSED, "CN", "012345678", "+86012345678", "+86012345678"},
        {PlanKind::CLOSED_WITH_TRUNK, "CN", "012345678", "+8612345678", "+8612345678"},
        {PlanKind::CLOSED_WITH_TRUNK, "CN", "12345678", "+862345678", "+8612345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto r = generic(c.iso, "86", c.kind);
        EXPECT_EQ(r->nationalToInternational(c.number), c.national);
        EXPECT_EQ(r->localToInternational(c.number, 0), c.local);
        EXPECT_EQ(r->normalizeVerbatim(c.number, 0), c.number);
    }
}

TEST_F(PhoneRuleTest, AreaCodeFollowsNumberTypeAndCountry) {
    setSim("46000", "010");
    setNetwork("46001", "021");
    auto cn = generic("CN", "86", PlanKind::AREA_CODES);
    // Type 0 reads the SIM's area code and type 1 the network's, each without its leading zero.
    EXPECT_EQ("10", cn->getAreaCode(0));
    EXPECT_EQ("21", cn->getAreaCode(1));
    EXPECT_EQ("+862112345678", cn->localToInternational("12345678", 1));
    // An area code needs a plan that has them and a rule whose ISO code matches the operator's
    // country; these three each fail one condition.
    EXPECT_EQ("", generic("CN", "86", PlanKind::CLOSED)->getAreaCode(0));
    EXPECT_EQ("", generic("", "86", PlanKind::AREA_CODES)->getAreaCode(0));
    EXPECT_EQ("", generic("TW", "886", PlanKind::AREA_CODES)->getAreaCode(0));
    // The same rule object now answers differently, so the area code is read at the time of the
    // call and not kept in the rule.
    setSim("46000", "");
    EXPECT_EQ("", cn->getAreaCode(0));
    // With no area code known, the local number is returned as typed instead of gaining "+86"
    // alone.
    EXPECT_EQ("12345678", cn->localToInternational("12345678", 0));
}

TEST_F(PhoneRuleTest, NormalizeOtherNeedsACallingCode) {
    setSim("46000", "010");
    EXPECT_EQ("1234", generic("CN", "", PlanKind::CLOSED)->normalizeOther("1234", 0));
    EXPECT_EQ("+861234", generic("CN", "86", PlanKind::CLOSED)->normalizeOther("1234", 0));
    // The area code goes in as for a local number: "+86", "10", "1234". The closed plan above adds
    // only the calling code.
    EXPECT_EQ("+86101234", generic("CN", "86", PlanKind::AREA_CODES)->normalizeOther("1234", 0));
}

}  // namespace
}  // namespace tallis
