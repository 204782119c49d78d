/*
 * Gives the base rule the fields and patterns of the Netherlands.
 */
#include "tallis/number/PhoneRuleNL.h"

namespace tallis {

PhoneRuleNL::PhoneRuleNL() {
    setFields("NL", "00", "0", "31", "204", PlanKind::AREA_CODES);
    setPattern(PatternRole::Local, R"(^[1-57]\d{6,10})");
    setPattern(PatternRole::Nationwide, R"(^[689]\d+)");
    setPattern(PatternRole::TollFree, R"(^\+(31)((800)\d+))", 1, -1, 2);
    // Listed two-digit codes come before the three-digit fallback: +31201234567 splits into 20 and
    // 1234567, +31111234567 into 111 and 234567.
    setPattern(PatternRole::FixedLine, R"(^\+(31)(1[035]|2[0346]|3[03568]|4[356]|5[0358]|7[0-9]|[1-57]\d\d)(\d+))", 1,
               2, 3);
    setPattern(PatternRole::Mobile, R"(^\+(31)((6)\d+))", 1, -1, 2);
    setPattern(PatternRole::Special, R"(^\+(31)(([689])\d+))", 1, -1, 2);
}

}  // namespace tallis
