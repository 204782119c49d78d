#pragma once
// One number with its normalised international form, its other forms, format
// templates for dialling and its attribution texts.
//
// A number is judged by the country of the SIM operator (number type 0) or of
// the network operator (number type 1). Normalisation gives "+", calling code and
// national number for complete numbers; service and short numbers stay as
// dialled; an empty number stays empty.
//
// Format templates are texts with placeholders in braces: "{LOCAL}"/"{L}",
// "{NATIONAL}"/"{D}", "{INTERNATIONAL}"/"{+}", "{INTERNATIONALWITHOUTPREFIX}"/
// "{G}", "{INTERNATIONALWITHPREFIX}"/"{I}", "{ORIGINMAINPART}"/"{O}"; any other
// text in braces is copied as it stands.
#include <memory>
#include <string>

#include "tallis/number/IPhoneRule.h"

namespace tallis {

class IDialRule;

class IPhoneNumber {
public:
    virtual ~IPhoneNumber() = default;

    // The own service number followed by the original number.
    virtual std::string getOriginMainPart() const = 0;
    // Stores the number and normalises it again.
    virtual void setOriginalNumber(const std::string& number) = 0;
    virtual std::string getNormalizedNumber() const = 0;
    // The number as typed when it was read as a local number without area code,
    // else the normalised number.
    virtual std::string getLocalOrNormalizedNumber() const = 0;
    // Normalises again only when the type changes.
    virtual void setNumberType(int type) = 0;
    virtual int getNumberType() const = 0;
    virtual bool isJudgedLocally() const = 0;
    // The plan of the judging country (reads IDD, "+" and IP-call prefixes).
    virtual PhoneRulePtr getHomeRule() const = 0;
    // The plan of the number's own country.
    virtual PhoneRulePtr getNumberRule() const = 0;
    virtual bool hasIpPrefix() const = 0;
    virtual void setServiceNumber(const std::string& serviceNumber) = 0;
    virtual std::string getServiceNumber() const = 0;
    virtual void setTransformFormat(const std::string& format) = 0;
    virtual std::string getTransformFormat() const = 0;
    // The template of the rule's dial method (the number's own when rule is
    // null) expanded; the method's service number first when withServiceNumber is 1.
    virtual std::string format(const IDialRule* rule, int withServiceNumber) const = 0;
    virtual void normalize() = 0;
    virtual int getConstant() const = 0;
    virtual std::string getLocalForm() const = 0;
    virtual std::string getDisplayNational() const = 0;
    virtual std::string getInternationalForm() const = 0;
    virtual std::string getLocalNumber() const = 0;
    virtual std::string getNationalForm() const = 0;
    virtual std::string getNationalNumber() const = 0;
    virtual std::string getInternationalWithoutPrefix() const = 0;
    virtual std::string getInternational() const = 0;
    virtual std::string getInternationalWithIdd() const = 0;
    virtual std::string getAreaCodeOf() const = 0;
    // Kind 1: full text, 2: attributed area code, 3: short text; empty when
    // nothing is known.
    virtual std::string getAttribution(int kind) const = 0;
    virtual std::string getAttributionText() const = 0;
    virtual std::string getAttributionAreaCode() const = 0;
    // The normalised form that China's plan gives the number.
    virtual std::string getChinaNormalizedNumber() const = 0;
};

// Cached number objects are shared and read-only: they stay valid while held,
// also after the cache is cleared.
using PhoneNumberPtr = std::shared_ptr<const IPhoneNumber>;

}  // namespace tallis
