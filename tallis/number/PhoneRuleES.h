#pragma once
// Numbering plan of Spain: closed plan without trunk prefix.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleES : public PhoneRule {
public:
    PhoneRuleES();
};

}  // namespace tallis
