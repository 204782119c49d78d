#pragma once
// Numbering plan of Hong Kong: closed plan without trunk prefix, IDD 001.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleHK : public PhoneRule {
public:
    PhoneRuleHK();
};

}  // namespace tallis
