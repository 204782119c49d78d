#pragma once
// Numbering plan of the United Kingdom: area codes with trunk prefix 0.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleGB : public PhoneRule {
public:
    PhoneRuleGB();
};

}  // namespace tallis
