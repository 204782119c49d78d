#pragma once
// Numbering plan of France: closed plan whose trunk prefix 0 is dropped, also from local numbers.
// Sets fields and patterns only; every operation is the generic one.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleFR : public PhoneRule {
public:
    PhoneRuleFR();
};

}  // namespace tallis
