/*
 * Gives the base rule Portugal's fields and patterns, some of which overlap.
 */
#include "tallis/number/PhoneRulePT.h"

namespace tallis {

PhoneRulePT::PhoneRulePT() {
    setFields("PT", "00", "", "351", "268", PlanKind::CLOSED);
    setPattern(PatternRole::Verbatim, R"(^10\d\d$)");
    setPattern(PatternRole::Nationwide, R"(^[^2]\d+)");
    setPattern(PatternRole::Local, R"(^2([12]|[3-9][1-9])\d+)");
    setPattern(PatternRole::TollFree, R"(^\+(351)(800\d+))", 1, -1, 2);
    setPattern(PatternRole::NonGeographic, R"(^\+(351)(700\d+))", 1, -1, 2);
    setPattern(PatternRole::FixedLine, R"(^\+(351)((2([12]|[3-9][1-9]))\d+))", 1, -1, 2);
    setPattern(PatternRole::Mobile, R"(^\+(351)(9\d+))", 1, -1, 2);
    // Also covers the 9 and 30 starts of the mobile and IP patterns, so +35130… matches here and
    // there.
    setPattern(PatternRole::Special, R"(^\+(351)((80[^0]|[78]00|9|30)\d+))", 1, -1, 2);
    // No area group is named, so the 30 stays in the extracted number.
    setPattern(PatternRole::Ip, R"(^\+(351)(30\d+))", 1, -1, 2);
}

}  // namespace tallis
