/*
 * Gives the base rule Spain's fields and patterns, which sort a number mainly by its first two
 * digits.
 */
#include "tallis/number/PhoneRuleES.h"

namespace tallis {

PhoneRuleES::PhoneRuleES() {
    setFields("ES", "00", "", "34", "214", PlanKind::CLOSED);
    setPattern(PatternRole::Verbatim, R"(^1\d{4,5})");
    setPattern(PatternRole::Nationwide, R"(^([^89]|[89]0)\d+)");
    // Complements the nationwide pattern: 912345678 is local because its second digit is not 0,
    // while 900123456 is nationwide.
    setPattern(PatternRole::Local, R"(^[89][^0]\d+)");
    setPattern(PatternRole::TollFree, R"(^\+(34)((800|900)\d+))", 1, -1, 2);
    setPattern(PatternRole::NonGeographic, R"(^\+(34)((5\d|70)\d{7})$)", 1, -1, 2);
    setPattern(PatternRole::FixedLine, R"(^\+(34)(([89][^0]\d)\d+))", 1, -1, 2);
    setPattern(PatternRole::Mobile, R"(^\+(34)(([67][^0])\d{7})$)", 1, -1, 2);
    setPattern(PatternRole::Special, R"(^\+(34)(([^89]|[89]0)\d+))", 1, -1, 2);
}

}  // namespace tallis
