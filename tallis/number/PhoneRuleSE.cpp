/*
 * Sets Sweden's fields alone, leaving the base rule's patterns untouched.
 */
#include "tallis/number/PhoneRuleSE.h"

namespace tallis {

PhoneRuleSE::PhoneRuleSE() { setFields("SE", "00", "0", "46", "240", PlanKind::AREA_CODES); }

}  // namespace tallis
