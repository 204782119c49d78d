/*
 * Gives the base rule the United States' fields and patterns, and adds one of its own for numbers
 * dialled without the trunk 1, which the national test and the international conversion both
 * consult.
 */
#include "tallis/number/PhoneRuleUS.h"

namespace tallis {

PhoneRuleUS::PhoneRuleUS() {
    setFields("US", "011", "1", "1", "310", PlanKind::NORTH_AMERICAN);
    setMobileInAreaRanges(true);
    setPattern(PatternRole::Verbatim, R"(^\d11)");
    setPattern(PatternRole::Local, R"(^[2-9](?!11)\d{3,6})");
    nationalWithoutTrunkPattern_.setPattern(R"(^[2-9]\d{7,})", -1, -1, -1);
    // \1 repeats the second digit, so 8005551234 matches; 2125551234 does not, and 555 is barred.
    setPattern(PatternRole::Nationwide, R"(^(?!555)[2-9](\d)\1\d*)");
    setPattern(PatternRole::TollFree, R"(^\+(1)(8(\d)\3\d+))", 1, -1, 2);
    setPattern(PatternRole::NonGeographic, R"(^\+(1)(700\d+))", 1, -1, 2);
    setPattern(PatternRole::FixedLine, R"(^\+(1)([2-9]\d\d|@)(\d+))", 1, 2, 3);
    setPattern(PatternRole::Mobile, R"(^\+(1)([2-9]\d\d|@)(\d+))", 1, 2, 3);
    // Group 3 is only the repeated digit, so the number is group 4: +18005551234 gives 800 and
    // 5551234.
    setPattern(PatternRole::Special, R"(^\+(1)([2-9](\d)\3)(\d*))", 1, 2, 4);
}

bool PhoneRuleUS::isNationalForm(const std::string& number) const {
    return PhoneRule::isNationalForm(number) || isNationalWithoutTrunk(number);
}

std::string PhoneRuleUS::nationalToInternational(const std::string& number) const {
    // There is no trunk prefix to remove: 2125551234 becomes +12125551234.
    if (isNationalWithoutTrunk(number)) return "+" + getCountryCode() + number;
    return PhoneRule::nationalToInternational(number);
}

std::string PhoneRuleUS::toDisplayNational(const std::string& number) const { return toNationalNumber(number); }

bool PhoneRuleUS::isNationalWithoutTrunk(const std::string& number) const {
    return nationalWithoutTrunkPattern_.matches(number);
}

}  // namespace tallis
