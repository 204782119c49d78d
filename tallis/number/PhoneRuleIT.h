#pragma once
// Numbering plan of Italy: closed plan without trunk prefix; fixed-line numbers keep their leading 0.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleIT : public PhoneRule {
public:
    PhoneRuleIT();
};

}  // namespace tallis
