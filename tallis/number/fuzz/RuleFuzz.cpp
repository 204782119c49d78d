// Feeds arbitrary text to every test, conversion and split of the numbering-plan
// rules, and to the rule manager's look-ups by number and by operator code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tallis/number/PhoneRuleManager.h"

namespace {

void exercise(const tallis::IPhoneRule& rule, const std::string& text) {
    const std::string s = rule.stripSeparators(text);
    (void)rule.startsWithPlus(s);
    (void)rule.startsWithIddPrefix(s);
    (void)rule.replaceIddPrefix(s);
    (void)rule.isNationalForm(s);
    (void)rule.nationalToInternational(s);
    (void)rule.isVerbatimNumber(s);
    (void)rule.isServiceNumber(s);
    (void)rule.isNationwideNumber(s);
    (void)rule.prependCountryCode(s);
    (void)rule.isLocalNumber(s);
    (void)rule.startsWithZero(s);
    for (int type = 0; type < 2; ++type) {
        (void)rule.normalizeVerbatim(s, type);
        (void)rule.localToInternational(s, type);
        (void)rule.normalizeOther(s, type);
    }
    // The split of a normalised number, with the text as typed and as "+" and
    // the calling code followed by the text.
    for (const std::string& n : {s, "+" + rule.getCountryCode() + s}) {
        (void)rule.toDisplayNational(n);
        (void)rule.toNationalForm(n);
        (void)rule.toNationalNumber(n);
        const std::string local = rule.toLocalNumber(n);
        // The first-character reading normalisation uses agrees with the built form.
        if (rule.localFormStartsWithZero(n) != rule.startsWithZero(local.empty() ? n : local)) std::abort();
        (void)rule.getAreaCodeOf(n);
        (void)rule.toInternationalWithIdd(n);
        (void)rule.toInternationalWithoutPrefix(n);
        (void)rule.toInternational(n);
        (void)rule.isMobileNumber(n);
        (void)rule.isIpPrefixed(n);
        (void)rule.getIpPrefix(n);
        (void)rule.stripIpPrefix(n);
    }
    (void)rule.getMainOperatorCode(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto* manager = tallis::PhoneRuleManager::getInstance();
    static const char* const kCountries[] = {"CN", "US", "CA", "HK", "SE", "GB", "FR", "IT", "ES",
                                             "PT", "DK", "AT", "NL", "DE", "RU", "CO", "XX"};
    for (const char* code : kCountries) exercise(*manager->getRuleByCountry(code), text);
    exercise(*manager->getRuleByInternationalNumber(text), text);
    exercise(*manager->getRuleByMcc(text), text);
    (void)manager->getRuleByCountry(text);
    return 0;
}
