#pragma once
// The numbering plan of one country, as the rest of the number core sees it.
//
// A rule knows the country's ISO code, IDD prefix, trunk prefix, calling code,
// mobile country code and plan kind, tests numbers written in national form
// (local, nationwide, verbatim, service) and converts and decomposes numbers
// written in normalised international form ("+", calling code, area code,
// subscriber number).
//
// Numbers are UTF-8 byte strings of ASCII characters. Nothing reports an error:
// a test that does not apply answers false, a transformation that does not apply
// answers the empty string or its input.
//
// Rules are handed out by PhoneRuleManager as std::shared_ptr<const IPhoneRule>:
// configured once when built, then only read, from any thread. The setters are
// for the one who builds a rule.
#include <memory>
#include <string>

namespace tallis {

// Kind of numbering plan; decides how national and local numbers are normalised.
enum class PlanKind : int {
    AREA_CODES = 1,         // trunk prefix dropped; local numbers get the user's area code
    CLOSED = 2,             // every digit kept
    CLOSED_WITH_TRUNK = 3,  // trunk prefix dropped, also from local numbers
    NORTH_AMERICAN = 4,     // as AREA_CODES (United States and Canada)
};

class IPhoneRule {
public:
    virtual ~IPhoneRule() = default;

    // Removes every "(", ")", " ", "-" and ".".
    virtual std::string stripSeparators(const std::string& number) const = 0;

    virtual std::string getIsoCode() const = 0;
    virtual void setIsoCode(const std::string& code) = 0;
    virtual std::string getIddPrefix() const = 0;
    virtual void setIddPrefix(const std::string& prefix) = 0;
    virtual std::string getTrunkPrefix() const = 0;
    virtual void setTrunkPrefix(const std::string& prefix) = 0;
    // Calling code, digits without "+".
    virtual std::string getCountryCode() const = 0;
    virtual void setCountryCode(const std::string& code) = 0;
    // The user's area code (from the engine options) for local numbers of this
    // country; numberType 0 reads the SIM operator, 1 the network operator.
    virtual std::string getAreaCode(int numberType) const = 0;
    virtual std::string getMcc() const = 0;
    virtual void setMcc(const std::string& mcc) = 0;
    virtual bool isMobileInAreaRanges() const = 0;
    virtual void setPlanKind(PlanKind kind) = 0;
    virtual PlanKind getPlanKind() const = 0;
    virtual bool hasAreaCodes() const = 0;

    // Tests of a number as dialled (separators stripped).
    virtual bool startsWithPlus(const std::string& number) const = 0;
    virtual bool startsWithIddPrefix(const std::string& number) const = 0;
    virtual bool isNationalForm(const std::string& number) const = 0;
    virtual bool isVerbatimNumber(const std::string& number) const = 0;
    virtual bool isNationwideNumber(const std::string& number) const = 0;
    virtual bool isLocalNumber(const std::string& number) const = 0;
    virtual bool isServiceNumber(const std::string& number) const = 0;
    virtual bool startsWithZero(const std::string& number) const = 0;

    // Normalising transformations.
    virtual std::string replaceIddPrefix(const std::string& number) const = 0;
    virtual std::string nationalToInternational(const std::string& number) const = 0;
    virtual std::string normalizeVerbatim(const std::string& number, int numberType) const = 0;
    virtual std::string prependCountryCode(const std::string& number) const = 0;
    virtual std::string localToInternational(const std::string& number, int numberType) const = 0;
    virtual std::string normalizeOther(const std::string& number, int numberType) const = 0;

    // Forms of a normalised number.
    virtual std::string toDisplayNational(const std::string& number) const = 0;
    virtual std::string toNationalForm(const std::string& number) const = 0;
    virtual std::string toNationalNumber(const std::string& number) const = 0;
    virtual std::string toInternationalWithIdd(const std::string& number) const = 0;
    virtual std::string toInternationalWithoutPrefix(const std::string& number) const = 0;
    virtual std::string toInternational(const std::string& number) const = 0;
    virtual std::string toLocalNumber(const std::string& number) const = 0;
    // Whether the local form (toLocalNumber, or the number itself when that is
    // empty) begins with 0: what normalisation asks of every national number.
    virtual bool localFormStartsWithZero(const std::string& number) const {
        const std::string local = toLocalNumber(number);
        return startsWithZero(local.empty() ? number : local);
    }
    virtual std::string getAreaCodeOf(const std::string& number) const = 0;
    virtual bool isMobileNumber(const std::string& number) const = 0;

    // IP-call numbers ("+86" "17951" "013912345678").
    virtual bool isIpPrefixed(const std::string& number) const = 0;
    virtual std::string getIpPrefix(const std::string& number) const = 0;
    virtual std::string stripIpPrefix(const std::string& number) const = 0;

    // The operator code (MCC and MNC) of the main operator the code belongs to.
    virtual std::string getMainOperatorCode(const std::string& code) const = 0;
};

using PhoneRulePtr = std::shared_ptr<const IPhoneRule>;

}  // namespace tallis
