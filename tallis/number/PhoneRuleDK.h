#pragma once
// Numbering plan of Denmark: closed plan without trunk prefix; short numbers 11x, 12x, 18xx and 16xxx kept verbatim.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleDK : public PhoneRule {
public:
    PhoneRuleDK();
};

}  // namespace tallis
