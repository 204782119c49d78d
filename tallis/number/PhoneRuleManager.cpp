#include "tallis/number/PhoneRuleManager.h"

#include <memory>

#include "tallis/number/CountryTable.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneRuleAT.h"
#include "tallis/number/PhoneRuleCA.h"
#include "tallis/number/PhoneRuleCN.h"
#include "tallis/number/PhoneRuleDK.h"
#include "tallis/number/PhoneRuleES.h"
#include "tallis/number/PhoneRuleFR.h"
#include "tallis/number/PhoneRuleGB.h"
#include "tallis/number/PhoneRuleHK.h"
#include "tallis/number/PhoneRuleIT.h"
#include "tallis/number/PhoneRuleNL.h"
#include "tallis/number/PhoneRulePT.h"
#include "tallis/number/PhoneRuleSE.h"
#include "tallis/number/PhoneRuleUS.h"

namespace tallis {

namespace {

template <class Rule>
std::shared_ptr<PhoneRule> make() {
    return std::make_shared<Rule>();
}

struct OwnRuleClass {
    const char* isoCode;
    std::shared_ptr<PhoneRule> (*create)();
};

const OwnRuleClass kOwnRuleClasses[] = {
    {"CN", make<PhoneRuleCN>}, {"US", make<PhoneRuleUS>}, {"CA", make<PhoneRuleCA>}, {"HK", make<PhoneRuleHK>},
    {"SE", make<PhoneRuleSE>}, {"GB", make<PhoneRuleGB>}, {"FR", make<PhoneRuleFR>}, {"IT", make<PhoneRuleIT>},
    {"ES", make<PhoneRuleES>}, {"PT", make<PhoneRulePT>}, {"DK", make<PhoneRuleDK>}, {"AT", make<PhoneRuleAT>},
    {"NL", make<PhoneRuleNL>},
};

// A new rule for a code of the table, or null for any other code.
std::shared_ptr<PhoneRule> buildRule(const std::string& isoCode) {
    for (const OwnRuleClass& own : kOwnRuleClasses) {
        if (isoCode == own.isoCode) return own.create();
    }
    const CountryRow* row = findGenericCountry(isoCode);
    if (!row) return nullptr;
    auto rule = std::make_shared<PhoneRule>();
    rule->setCountryCode(row->countryCode);
    rule->setIsoCode(row->isoCode);
    rule->setMcc(row->mcc);
    rule->setIddPrefix(row->iddPrefix);
    rule->setTrunkPrefix(row->trunkPrefix);
    rule->setPlanKind(row->planKind);
    return rule;
}

// Rules live as long as the process (the manager keeps every one it makes and is
// never destroyed), so they are handed out without a share of their own: copying
// one then costs no atomic count, and every number object copies two.
PhoneRulePtr unshared(const PhoneRulePtr& kept) { return PhoneRulePtr(PhoneRulePtr(), kept.get()); }

}  // namespace

PhoneRuleManager* PhoneRuleManager::getInstance() {
    // Never destroyed: rules stay valid for threads still running at exit.
    static PhoneRuleManager* manager = new PhoneRuleManager();
    return manager;
}

PhoneRulePtr PhoneRuleManager::missRule() {
    std::call_once(missOnce_, [this] { miss_ = std::make_shared<PhoneRuleCN>(); });
    return unshared(miss_);
}

PhoneRulePtr PhoneRuleManager::getRuleByCountry(const std::string& isoCode) {
    {
        platform::ReaderLock lock(mutex_);
        auto it = rules_.find(isoCode);
        if (it != rules_.end()) return unshared(it->second);
    }
    {
        platform::WriterLock lock(mutex_);
        auto it = rules_.find(isoCode);
        if (it != rules_.end()) return unshared(it->second);
        std::shared_ptr<PhoneRule> rule = buildRule(isoCode);
        if (rule) {
            rules_.emplace(isoCode, rule);
            return unshared(rule);
        }
    }
    return missRule();
}

PhoneRulePtr PhoneRuleManager::getRuleByNumberType(int numberType) {
    Option* options = Option::getInstance()->getInstancePointer();
    // Remembered per thread until the operator records change: every number
    // object asks it. A country's rule, once made, stays.
    struct Remembered {
        uint64_t version = 0;
        PhoneRulePtr rule;
    };
    thread_local Remembered remembered[2];
    Remembered& r = remembered[numberType == 1 ? 1 : 0];
    const uint64_t version = options->operatorVersion();  // read before the record it covers
    if (r.rule && r.version == version) return r.rule;
    const OperatorInfo info = numberType == 1 ? options->getNetworkOperatorInfo() : options->getSimOperatorInfo();
    r.rule = getRuleByCountry(info.isoCode);
    r.version = version;
    return r.rule;
}

namespace {

// Rules by the table's ISO-code texts, remembered per thread: a table code always
// gives the same rule, since a rule once made is kept.
struct RememberedRules {
    static constexpr size_t kSlots = 16;
    const char* code[kSlots] = {};
    PhoneRulePtr rule[kSlots];
    size_t next = 0;
};

}  // namespace

PhoneRulePtr PhoneRuleManager::getDefaultRule() { return getRuleByCountry("CN"); }

PhoneRulePtr PhoneRuleManager::getRuleByInternationalNumber(const std::string& number) {
    const char* isoCode = isoCodeOfInternationalNumber(number);
    if (!isoCode) return getRuleByCountry("");
    thread_local RememberedRules remembered;
    for (size_t i = 0; i < RememberedRules::kSlots; ++i)
        if (remembered.code[i] == isoCode) return remembered.rule[i];
    PhoneRulePtr rule = getRuleByCountry(isoCode);
    const size_t slot = remembered.next++ % RememberedRules::kSlots;
    remembered.code[slot] = isoCode;
    remembered.rule[slot] = rule;
    return rule;
}

PhoneRulePtr PhoneRuleManager::getRuleByMcc(const std::string& operatorCode) {
    const char* isoCode = isoCodeOfOperatorCode(operatorCode);
    return getRuleByCountry(isoCode ? isoCode : "");
}

bool PhoneRuleManager::hasStoredRule(const std::string& isoCode) const {
    platform::ReaderLock lock(mutex_);
    return rules_.count(isoCode) != 0;
}

size_t PhoneRuleManager::storedRuleCount() const {
    platform::ReaderLock lock(mutex_);
    return rules_.size();
}

}  // namespace tallis
