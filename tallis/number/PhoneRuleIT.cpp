/*
 * Gives the base rule Italy's fields and patterns, with area digits left inside the number.
 */
#include "tallis/number/PhoneRuleIT.h"

namespace tallis {

PhoneRuleIT::PhoneRuleIT() {
    setFields("IT", "00", "", "39", "222", PlanKind::CLOSED);
    setPattern(PatternRole::Nationwide, R"(^(878|800|84|178|199|3912|11[2-7]|144|151[58]|1530|1[67]6|1[89]|3)\d+)");
    setPattern(PatternRole::Local, R"(^0[1-9]([^0159]\d|[0159])(\d+))");
    setPattern(PatternRole::TollFree, R"(^\+(39)((800)\d+))", 1, -1, 2);
    setPattern(PatternRole::NonGeographic, R"(^\+(39)((178|199)\d+))", 1, -1, 2);
    // Group 2 spans the area digits too, so +390212345678 yields 0212345678 with its 0.
    setPattern(PatternRole::FixedLine, R"(^\+(39)((0[1-9]([^0159]\d|[0159]))\d+))", 1, -1, 2);
    // The lookahead bars some digits after the 3: +393331234567 matches, but +39341… does not and
    // fits only the special pattern.
    setPattern(PatternRole::Mobile, R"(^\+(39)(3(?!([0159]|2[1-4]|3[12]|4[1-6]|6[2-59]|7[1-7]|8[1-6]))\d+))", 1, -1, 2);
    setPattern(PatternRole::Special,
               R"(^\+(39)((0878|3912|11[2-7]|144|151[58]|1530|1[67]6|1[89]|800|84\d|178|199|3)\d+))", 1, -1, 2);
}

}  // namespace tallis
