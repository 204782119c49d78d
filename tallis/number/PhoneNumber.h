#pragma once
// The number object: normalisation of a typed or stored number by the numbering
// plans, its forms, format templates and attribution texts (see IPhoneNumber).
//
// Thread safety: an object has no lock; it may be read from several threads at
// once and is written only by its owner (the cache writes an object only while
// building it, and hands it out read-only).
#include <string>

#include "tallis/number/DialMethod.h"
#include "tallis/number/IPhoneNumber.h"

namespace tallis {

struct AttrPartsView;
struct OperatorInfo;

class PhoneNumber : public IPhoneNumber {
public:
    PhoneNumber(const std::string& originalNumber, int numberType);
    ~PhoneNumber() override;

    std::string getOriginMainPart() const override;
    void setOriginalNumber(const std::string& number) override;
    std::string getNormalizedNumber() const override { return normalizedNumber_; }
    std::string getLocalOrNormalizedNumber() const override;
    void setNumberType(int type) override;
    int getNumberType() const override { return numberType_; }
    bool isJudgedLocally() const override { return judgedLocally_; }
    PhoneRulePtr getHomeRule() const override { return homeRule_; }
    PhoneRulePtr getNumberRule() const override { return numberRule_; }
    bool hasIpPrefix() const override;
    void setServiceNumber(const std::string& serviceNumber) override;
    std::string getServiceNumber() const override { return dialMethod_.serviceNumber; }
    void setTransformFormat(const std::string& format) override;
    std::string getTransformFormat() const override { return dialMethod_.transformFormat; }
    std::string format(const IDialRule* rule, int withServiceNumber) const override;
    void normalize() override;
    int getConstant() const override { return 8; }
    std::string getLocalForm() const override { return getLocalNumber(); }
    std::string getDisplayNational() const override;
    std::string getInternationalForm() const override { return getInternational(); }
    std::string getLocalNumber() const override;
    std::string getNationalForm() const override;
    std::string getNationalNumber() const override;
    std::string getInternationalWithoutPrefix() const override;
    std::string getInternational() const override;
    std::string getInternationalWithIdd() const override;
    std::string getAreaCodeOf() const override;
    std::string getAttribution(int kind) const override;
    std::string getAttributionText() const override { return getAttribution(1); }
    std::string getAttributionAreaCode() const override { return getAttribution(2); }
    std::string getChinaNormalizedNumber() const override;

    // True when the text begins with "+86".
    static bool isChinaNumber(const std::string& text);

private:
    // The text of the given kind from the query's parts (as getAttribution answers once found).
    std::string attributionTextOf(const AttrPartsView& parts, const OperatorInfo& network, int kind) const;

    // The normalised form by the given rules, with no side effects.
    static std::string normalizedForm(const std::string& original, const IPhoneRule& homeRule,
                                      const IPhoneRule& numberRule, int numberType);
    // The placeholder's value, or nothing when the token is not a placeholder.
    bool expandPlaceholder(const std::string& token, std::string& out) const;

    std::string originalNumber_;
    std::string normalizedNumber_;
    std::string localNumber_;
    int numberType_ = 0;
    bool judgedLocally_ = false;
    PhoneRulePtr numberRule_;
    PhoneRulePtr homeRule_;
    DialMethod dialMethod_;
};

}  // namespace tallis
