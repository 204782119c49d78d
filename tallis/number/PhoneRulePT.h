#pragma once
// Numbering plan of Portugal: closed plan without trunk prefix, with IP-call numbers beginning 30.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRulePT : public PhoneRule {
public:
    PhoneRulePT();
};

}  // namespace tallis
