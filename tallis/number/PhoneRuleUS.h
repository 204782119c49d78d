#pragma once
// Numbering plan of the United States (North American plan). Numbers of eight or
// more digits beginning 2–9 count as national without the trunk prefix "1"; the
// mobile pattern is not tried ahead of the others (mobiles share area codes),
// and the national display form never carries a trunk prefix.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleUS : public PhoneRule {
public:
    PhoneRuleUS();

    bool isNationalForm(const std::string& number) const override;
    std::string nationalToInternational(const std::string& number) const override;
    std::string toDisplayNational(const std::string& number) const override;
    // A national number written without the trunk prefix.
    virtual bool isNationalWithoutTrunk(const std::string& number) const;

protected:
    RulePattern nationalWithoutTrunkPattern_;
};

}  // namespace tallis
