#pragma once
// Numbering plan of Canada: the United States plan with ISO code "CA" and MCC 302.
#include "tallis/number/PhoneRuleUS.h"

namespace tallis {

class PhoneRuleCA : public PhoneRuleUS {
public:
    PhoneRuleCA();
};

}  // namespace tallis
