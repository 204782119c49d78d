#pragma once
// Numbering plan of the Netherlands: area codes with trunk prefix 0.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleNL : public PhoneRule {
public:
    PhoneRuleNL();
};

}  // namespace tallis
