#include "tallis/number/PhoneRuleFR.h"

namespace tallis {

PhoneRuleFR::PhoneRuleFR() {
    setFields("FR", "00", "0", "33", "208", PlanKind::CLOSED_WITH_TRUNK);
    setPattern(PatternRole::Nationwide, R"(^0[6-9]\d+)");
    setPattern(PatternRole::Local, R"(^0[1-5]\d+)");
    // "[00|05|09|19]" is one character out of 0, 1, 5, 9 and "|", as the plan has always had it.
    setPattern(PatternRole::TollFree, R"(^\+(33)(8[00|05|09|19]\d+))", 1, -1, 2);
    setPattern(PatternRole::FixedLine, R"(^\+(33)([1-5]\d+))", 1, -1, 2);
    setPattern(PatternRole::Mobile, R"(^\+(33)([67]\d+))", 1, -1, 2);
    setPattern(PatternRole::Special, R"(^\+(33)([6789]\d+))", 1, -1, 2);
}

}  // namespace tallis
