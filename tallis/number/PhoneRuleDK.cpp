/*
 * Gives the base rule Denmark's fields and patterns, one set for numbers as dialled and one for
 * +45 forms.
 */
#include "tallis/number/PhoneRuleDK.h"

namespace tallis {

PhoneRuleDK::PhoneRuleDK() {
    setFields("DK", "00", "", "45", "238", PlanKind::CLOSED);
    // Short service numbers, kept as dialled: 11x, 12x, 18xx and 16xxx, whole.
    setPattern(PatternRole::Verbatim, R"(^(1[12]\d|18\d\d|16\d{3})$)");
    // The fixed-line pattern repeats these two-digit starts, so 32123456 is local and +4532123456
    // fixed-line; change both lists together.
    setPattern(PatternRole::Local, R"(^(3[2689]|4[39]|5[49]|6[269]|7[029]|8[269]|9[69])\d{6})");
    setPattern(PatternRole::Nationwide, R"(^([24-9]0|31|42|53|[678]1)\d+)");
    setPattern(PatternRole::TollFree, R"(^\+(45)(80\d{6}))", 1, -1, 2);
    setPattern(PatternRole::FixedLine, R"(^\+(45)((3[2689]|4[39]|5[49]|6[269]|7[029]|8[269]|9[69])\d{6}))", 1, -1, 2);
    setPattern(PatternRole::Mobile, R"(^\+(45)(([2456]0|[3678]1|42|53)\d+))", 1, -1, 2);
    setPattern(PatternRole::Special, R"(^\+(45)(([245689]0|[3678]1|42|53)\d+))", 1, -1, 2);
}

}  // namespace tallis
