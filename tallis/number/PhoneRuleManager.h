#pragma once
// The rule manager: hands out the numbering-plan rule of a country, keyed by its
// two-letter ISO code. Each country's rule is built on its first request (from
// its rule class, or from the generic country table) and kept for the life of
// the process, so the whole number core shares one rule per country.
//
// Rules are handed out as std::shared_ptr<const IPhoneRule>: read-only, and
// valid for the life of the process (the pointers share no ownership). A code outside the table (the
// empty code, a lower-case code, "XX") gives a China rule that is not stored
// under that code; one such China rule serves every miss. No lookup ever gives
// null.
//
// Thread safety: the map is read and filled from the main thread, the start-up
// thread and the search and caller-id threads; it is guarded by the manager's
// lock, and a rule is built and configured under it before anyone sees it.
#include <map>
#include <mutex>
#include <string>

#include "platform/base/Mutex.h"

#include "tallis/number/IPhoneRule.h"

namespace tallis {

// The version of the numbering-plan rules. Raised with every change that gives
// some stored number another normalised form, so that forms written by an
// earlier build are derived again. 2: the mobile segments of the public plan,
// "86" before a mobile, prefix fields read as lists.
inline constexpr int kNumberRulesVersion = 2;

class PhoneRuleManager {
public:
    // The process-wide manager, created on first use and never destroyed.
    static PhoneRuleManager* getInstance();

    // The rule of the ISO code (byte-exact, case-sensitive). Unknown codes give
    // the China miss rule, and the map gets no entry for them.
    PhoneRulePtr getRuleByCountry(const std::string& isoCode);
    // Number type 1: the rule of the network operator's country; any other
    // type: the rule of the SIM operator's country (engine options).
    PhoneRulePtr getRuleByNumberType(int numberType);
    // The rule of "CN".
    PhoneRulePtr getDefaultRule();
    // The rule of the country whose calling-code prefix the number begins with
    // ("+1" → US, "+7" → RU); the miss rule when none does.
    PhoneRulePtr getRuleByInternationalNumber(const std::string& number);
    // The rule of the country of the operator code's MCC (its first three
    // characters); the miss rule for an unknown, short or empty code.
    PhoneRulePtr getRuleByMcc(const std::string& operatorCode);

    // Whether a rule is stored under the code, and how many are.
    bool hasStoredRule(const std::string& isoCode) const;
    size_t storedRuleCount() const;

private:
    PhoneRuleManager() = default;
    PhoneRulePtr missRule();

    mutable platform::SharedMutex mutex_;
    std::map<std::string, PhoneRulePtr> rules_ GUARDED_BY(mutex_);
    std::once_flag missOnce_;
    PhoneRulePtr miss_;
};

}  // namespace tallis
