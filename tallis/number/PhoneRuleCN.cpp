/*
 * Loads the Chinese patterns into the base rule, then overrides the operations where China
 * differs. Some patterns sort numbers as dialled, the others split a number beginning +86 into its
 * parts. One mobile test serves both the nationwide check and the adding of the country code, so
 * the two agree on which numbers already carry 86.
 */
#include "tallis/number/PhoneRuleCN.h"

#include "tallis/number/ChinaMobile.h"

namespace tallis {

PhoneRuleCN::PhoneRuleCN() {
    setFields("CN", "00", "0", "86", "460", PlanKind::AREA_CODES);
    const std::string mobile = chinaMobileSegmentPattern();
    // A subscriber number is seven or eight digits, no more: "8613217506457" is
    // a mobile with its calling code, not a local number.
    setPattern(PatternRole::Local, R"(^[2-8]([1-9][0-9]|0[1-9])\d{4,5}$)");
    // The group opened here is closed only by the string after the mobile segments, so the
    // segments are its last alternative, beside the call prefixes.
    setPattern(PatternRole::Nationwide, R"(^(12593|179\d\d|10193|11808|)" + mobile + R"()\d*)");
    setPattern(PatternRole::Service, R"(^([48]00|95|1010\d*))");
    setPattern(PatternRole::ServiceException, R"(^(95096\d*))");
    setPattern(PatternRole::TollFree, R"(^\+(86)(800\d+))", 1, -1, 2);
    setPattern(PatternRole::NonGeographic, R"(^\+(86)(700\d+))", 1, -1, 2);
    // The area code is group 2 and the rest group 3: +8675512345678 gives 755 and 12345678.
    setPattern(PatternRole::FixedLine, R"(^\+(86)(10|2\d|[3-8][1-9]\d|9\d\d|@)(\d+))", 1, 2, 3);
    setPattern(PatternRole::Mobile, R"(^\+(86)()" + mobile + R"(\d+))", 1, -1, 2);
    setPattern(PatternRole::Special, R"(^\+(86)((12|179\d\d|10193|11808|200|700|[34568][0]\d)(\d*)))", 1, -1, 2);
    setPattern(PatternRole::Ip, R"(^\+(86)(179\d\d|12593|10193|11808)(\d+))", 1, 2, 3);
}

bool PhoneRuleCN::isNationalForm(const std::string& number) const {
    const std::string& trunk = trunkPrefix();
    const std::string& idd = iddPrefix();
    // An IDD number such as 0044… also begins with the trunk prefix 0, so the trunk test alone
    // would take it as national.
    if (!hasTextPrefix(number, trunk) || hasTextPrefix(number, idd)) return false;
    if (hasTextPrefix(number, "01")) return hasTextPrefix(number, "010");
    return !hasTextPrefix(number, "0400");
}

bool PhoneRuleCN::isMobileWithCallingCode(const std::string& number) {
    // The length is tested first, so substr(2) stays in range; 8613217506457 leaves 13217506457
    // for the mobile test.
    return number.size() == 13 && hasTextPrefix(number, "86") &&
           isChinaMobileNumber(std::string_view(number).substr(2));
}

bool PhoneRuleCN::isNationwideNumber(const std::string& number) const {
    return isMobileWithCallingCode(number) || PhoneRule::isNationwideNumber(number);
}

std::string PhoneRuleCN::prependCountryCode(const std::string& number) const {
    if (isMobileWithCallingCode(number)) return "+" + number;
    return PhoneRule::prependCountryCode(number);
}

std::string PhoneRuleCN::normalizeOther(const std::string& number, int numberType) const {
    if (!hasTextPrefix(number, "96")) return number;
    return PhoneRule::normalizeOther(number, numberType);
}

std::string PhoneRuleCN::toDisplayNational(const std::string& number) const {
    // The pattern needs the leading +86, so a number written 010… takes the other path.
    if (pattern(PatternRole::FixedLine).matches(number)) return toNationalForm(number);
    return toNationalNumber(number);
}

std::string PhoneRuleCN::getMainOperatorCode(const std::string& code) const {
    if (code == "46002" || code == "46007" || code == "46020") return "46000";
    if (code == "46099") return "46003";
    return code;
}

}  // namespace tallis
