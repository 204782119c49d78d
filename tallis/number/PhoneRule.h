#pragma once
// The generic numbering-plan rule: every operation of IPhoneRule worked out from
// the rule's fields and patterns. Countries without a class of their own use it
// as it is, configured through the setters; the country classes (PhoneRuleCN,
// PhoneRuleUS, ...) derive from it, set fields and patterns in their
// constructors and replace a few operations.
//
// National-form patterns (local, nationwide, verbatim, service, service
// exception) are tested against a number as dialled; international-form patterns
// (toll-free, non-geographic, fixed-line, mobile, special, IP) against a
// normalised number and carry group roles. An unset pattern matches nothing.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "tallis/number/IPhoneRule.h"
#include "tallis/number/RulePattern.h"

namespace tallis {

// Whether the text begins with the prefix: an inline byte loop, as prefixes are
// a few characters and a library compare call costs more than the loop.
inline bool hasTextPrefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (text[i] != prefix[i]) return false;
    return true;
}

// Whether the text is the given one, in the same inline way.
inline bool isText(std::string_view text, std::string_view given) {
    return text.size() == given.size() && hasTextPrefix(text, given);
}

enum class PatternRole : int {
    Local,
    Nationwide,
    Verbatim,
    Service,
    ServiceException,
    TollFree,
    NonGeographic,
    FixedLine,
    Mobile,
    Special,
    Ip,
    Count
};

class PhoneRule : public IPhoneRule {
public:
    PhoneRule();
    ~PhoneRule() override;

    std::string stripSeparators(const std::string& number) const override;

    std::string getIsoCode() const override { return isoCode_; }
    void setIsoCode(const std::string& code) override { isoCode_ = code; }
    std::string getIddPrefix() const override { return iddPrefix_; }
    void setIddPrefix(const std::string& prefix) override;
    std::string getTrunkPrefix() const override { return trunkPrefix_; }
    void setTrunkPrefix(const std::string& prefix) override;
    std::string getCountryCode() const override { return countryCode_; }
    void setCountryCode(const std::string& code) override { countryCode_ = code; }
    std::string getAreaCode(int numberType) const override;
    std::string getMcc() const override { return mcc_; }
    void setMcc(const std::string& mcc) override { mcc_ = mcc; }
    bool isMobileInAreaRanges() const override { return mobileInAreaRanges_; }
    void setPlanKind(PlanKind kind) override { planKind_ = kind; }
    PlanKind getPlanKind() const override { return planKind_; }
    bool hasAreaCodes() const override;

    bool startsWithPlus(const std::string& number) const override;
    bool startsWithIddPrefix(const std::string& number) const override;
    bool isNationalForm(const std::string& number) const override;
    bool isVerbatimNumber(const std::string& number) const override;
    bool isNationwideNumber(const std::string& number) const override;
    bool isLocalNumber(const std::string& number) const override;
    bool isServiceNumber(const std::string& number) const override;
    bool startsWithZero(const std::string& number) const override;

    std::string replaceIddPrefix(const std::string& number) const override;
    std::string nationalToInternational(const std::string& number) const override;
    std::string normalizeVerbatim(const std::string& number, int numberType) const override;
    std::string prependCountryCode(const std::string& number) const override;
    std::string localToInternational(const std::string& number, int numberType) const override;
    std::string normalizeOther(const std::string& number, int numberType) const override;

    std::string toDisplayNational(const std::string& number) const override;
    std::string toNationalForm(const std::string& number) const override;
    std::string toNationalNumber(const std::string& number) const override;
    std::string toInternationalWithIdd(const std::string& number) const override;
    std::string toInternationalWithoutPrefix(const std::string& number) const override;
    std::string toInternational(const std::string& number) const override;
    std::string toLocalNumber(const std::string& number) const override;
    bool localFormStartsWithZero(const std::string& number) const override;
    std::string getAreaCodeOf(const std::string& number) const override;
    bool isMobileNumber(const std::string& number) const override;

    bool isIpPrefixed(const std::string& number) const override;
    std::string getIpPrefix(const std::string& number) const override;
    std::string stripIpPrefix(const std::string& number) const override;

    std::string getMainOperatorCode(const std::string& code) const override;

    const RulePattern& pattern(PatternRole role) const { return patterns_[static_cast<size_t>(role)]; }
    // The number without the longest trunk prefix it begins with (unchanged
    // when it begins with none).
    std::string withoutTrunkPrefix(const std::string& number) const;

protected:
    // The prefix fields as set, without a copy.
    const std::string& trunkPrefix() const { return trunkPrefix_; }
    const std::string& iddPrefix() const { return iddPrefix_; }
    void setPattern(PatternRole role, const std::string& text, int countryCodeGroup = -1, int areaCodeGroup = -1,
                    int numberGroup = -1);
    void setMobileInAreaRanges(bool value) { mobileInAreaRanges_ = value; }
    // Sets the fields a country class fills in its constructor.
    void setFields(const char* isoCode, const char* iddPrefix, const char* trunkPrefix, const char* countryCode,
                   const char* mcc, PlanKind kind);

private:
    // Mobile (unless the mobile pattern is not tried first), toll-free, special,
    // fixed-line and non-geographic patterns in turn; the first that extracts.
    std::optional<std::string> decompose(const std::string& number, int partMask, bool tryMobile) const;

    // The prefix fields read as lists: values separated by spaces ("0 082");
    // commas in an IDD prefix are pauses of a dial string ("8,,10": 8, wait,
    // 10), typed without them too, and its first step is the trunk prefix when
    // the trunk field is empty.
    void updatePrefixLists();
    // The longest listed prefix the number begins with, or null.
    static const std::string* longestPrefix(const std::vector<std::string>& prefixes, const std::string& number);
    const std::string* iddPrefixOf(const std::string& number) const { return longestPrefix(iddPrefixes_, number); }
    const std::string* trunkPrefixOf(const std::string& number) const { return longestPrefix(trunkPrefixes_, number); }

    std::string isoCode_;
    std::string iddPrefix_ = "00";
    std::string trunkPrefix_ = "0";
    std::vector<std::string> iddPrefixes_{"00"};   // longest first
    std::vector<std::string> trunkPrefixes_{"0"};  // longest first
    std::string mainTrunkPrefix_ = "0";            // the first listed, written before national numbers
    std::string mainIddPrefix_ = "00";             // the first listed, dialled before international numbers
    std::string countryCode_;
    std::string mcc_;
    bool mobileInAreaRanges_ = false;
    PlanKind planKind_ = PlanKind::CLOSED;
    std::array<RulePattern, static_cast<size_t>(PatternRole::Count)> patterns_;
};

}  // namespace tallis
