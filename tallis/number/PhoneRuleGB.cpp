/*
 * Gives the base rule the United Kingdom's fields and patterns; only the fixed-line pattern splits
 * off an area code.
 */
#include "tallis/number/PhoneRuleGB.h"

namespace tallis {

PhoneRuleGB::PhoneRuleGB() {
    setFields("GB", "00", "0", "44", "234", PlanKind::AREA_CODES);
    // The nationwide list has 7939 where the mobile list has 7937; both kept as they are.
    setPattern(
        PatternRole::Nationwide,
        R"(^(7781|7839|7911|7509|7700|7797|7829|7939|7[569]24|7911[28]|844[2-9]|871[2-9]|80[08]|500|448|820|84[23]|845|87[023]|90[89]|982|141|7[045789]|3[0347]|5[56]|9[0-9])\d+)");
    setPattern(PatternRole::Local, R"(^[12]\d+)");
    setPattern(PatternRole::TollFree, R"(^\+(44)((80[08]|500)\d+))", 1, -1, 2);
    setPattern(PatternRole::NonGeographic, R"(^\+(44)(70\d+))", 1, -1, 2);
    // Alternatives are tried from left to right and the first that fits wins, so longer codes must
    // stay ahead of shorter ones. +441387312345 gives area 13873 and number 12345; with the
    // four-digit form first it would give 1387. +442071234567 falls through to 20.
    setPattern(
        PatternRole::FixedLine,
        R"(^\+(44)(13873|15242|1539[4-6]|1697[347]|19467|1[2-9][^1][0-9]|11[3-8]|1[2-69]1|2[03489]|1[2-9])(\d*))", 1, 2,
        3);
    setPattern(PatternRole::Mobile, R"(^\+(44)((7781|7839|7911|7509|7700|7797|7829|7937|7[569]24|7[45789])\d*))", 1, -1,
               2);
    setPattern(
        PatternRole::Special,
        R"(^\+(44)((3[0347]|5[56]|7911[28]|448|70|820|84[23]|844[2-9]|845|870|871[2-9]|87[23]|90[89]|982|9[0-9]|141)\d*))",
        1, -1, 2);
}

}  // namespace tallis
