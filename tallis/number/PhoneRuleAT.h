#pragma once
// Numbering plan of Austria: area codes without trunk prefix.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleAT : public PhoneRule {
public:
    PhoneRuleAT();
};

}  // namespace tallis
