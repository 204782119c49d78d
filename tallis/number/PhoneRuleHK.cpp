/*
 * Gives the base rule Hong Kong's fields and patterns, none of which captures an area code.
 */
#include "tallis/number/PhoneRuleHK.h"

namespace tallis {

PhoneRuleHK::PhoneRuleHK() {
    setFields("HK", "001", "", "852", "454", PlanKind::CLOSED);
    setPattern(PatternRole::Verbatim, R"(^(99\d+))");
    setPattern(PatternRole::Nationwide, R"(^(1|200|293|30|[4-8]|9[^9])\d+)");
    setPattern(PatternRole::Local, R"(^(2[^09]|29[^3]|3[^0])\d+)");
    setPattern(PatternRole::TollFree, R"(^\+(852)(80\d+))", 1, -1, 2);
    setPattern(PatternRole::NonGeographic, R"(^\+(852)(8[123]\d+))", 1, -1, 2);
    // The lookaheads reject a start without consuming digits: +85221234567 matches and keeps
    // 21234567 as its number, while +85228012345 does not match.
    setPattern(PatternRole::FixedLine, R"(^\+(852)((2(?!0[0789]|80)|3(?!0)|5[78])\d+))", 1, -1, 2);
    setPattern(PatternRole::Mobile, R"(^\+(852)((5[13469]|6(?!00)|9(?!00))\d+))", 1, -1, 2);
    setPattern(PatternRole::Special, R"(^\+(852)([156789]\d*))", 1, -1, 2);
}

}  // namespace tallis
