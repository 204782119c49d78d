#pragma once
// Numbering plan of mainland China, the default country of the number core.
// Replaces the national-form test (01… is national only as 010…, 0400… never),
// normalises unrecognised numbers only when they begin with 96, shows fixed-line
// numbers with trunk prefix and area code and all others without trunk prefix,
// and knows which operator codes belong to one main operator.
#include "tallis/number/PhoneRule.h"

namespace tallis {

class PhoneRuleCN : public PhoneRule {
public:
    PhoneRuleCN();

    bool isNationalForm(const std::string& number) const override;
    // Also "86" and an eleven-digit mobile, the form many address books store;
    // it keeps its digits and gains the "+".
    bool isNationwideNumber(const std::string& number) const override;
    std::string prependCountryCode(const std::string& number) const override;
    std::string normalizeOther(const std::string& number, int numberType) const override;
    std::string toDisplayNational(const std::string& number) const override;
    // 46002, 46007, 46020 → 46000; 46099 → 46003; any other code unchanged.
    std::string getMainOperatorCode(const std::string& code) const override;

private:
    static bool isMobileWithCallingCode(const std::string& number);
};

}  // namespace tallis
