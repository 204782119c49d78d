/*
 * Overwrites two identity fields once the base constructor has run.
 */
#include "tallis/number/PhoneRuleCA.h"

namespace tallis {

PhoneRuleCA::PhoneRuleCA() {
    setIsoCode("CA");
    setMcc("302");
}

}  // namespace tallis
