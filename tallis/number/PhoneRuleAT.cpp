/*
 * Fills the generic rule with one country's fields and patterns at construction, after which the
 * inherited operations do all the work.
 */
#include "tallis/number/PhoneRuleAT.h"

namespace tallis {

PhoneRuleAT::PhoneRuleAT() {
    setFields("AT", "00", "", "43", "232", PlanKind::AREA_CODES);
    setPattern(PatternRole::Local, R"(^(1|70|222|316|463|512|644|662|732|[2-7][^0][^0]\d)(\d{6,10}))");
    setPattern(PatternRole::Nationwide, R"(^([89]|7[1-48]0|711|718|6[56]0|66[24]|67[68]|68[01]|699)\d+)");
    setPattern(PatternRole::TollFree, R"(^\+(43)((80[02]|80400)\d+))", 1, -1, 2);
    setPattern(PatternRole::NonGeographic, R"(^\+(43)((7[1-4]0)\d+))", 1, -1, 2);
    // "+4312345678" splits into area code "1" and number "2345678".
    setPattern(PatternRole::FixedLine, R"(^\+(43)(1|70|222|316|463|512|644|662|732|[2-7][^0][^0]\d)(\d{6,10}))", 1, 2,
               3);
    setPattern(PatternRole::Mobile, R"(^\+(43)((6([56]0|6[24]|7[68]|8[01]|99))\d+))", 1, -1, 2);
    // The mobile ranges recur here, but decompose tries Mobile first, so Special serves them only
    // when mobile is skipped.
    setPattern(PatternRole::Special, R"(^\+(43)(([89]|7[1-48]0|711|718|6([56]0|6[24]|7[68]|8[01]|99))\d+))", 1, -1, 2);
    // Unanchored: on a normalised number it can only match where the calling code stands.
    setPattern(PatternRole::Ip, R"(\+(43)((780)\d+))", 1, -1, 2);
}

}  // namespace tallis
