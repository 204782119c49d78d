#pragma once
// The Swedish numbering plan: area codes with trunk prefix 0, and no number patterns.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleSE : public PhoneRule {
public:
    PhoneRuleSE();
};

}  // namespace tallis
