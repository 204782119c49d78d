/*
 * Holds one profile's rules behind its own mutex and filters them for a number. Rules come in
 * through addRule and leave as shared pointers, singly or as a copied list. The filter works on
 * such a copy, testing its rules against the process-wide options, so a rule added meanwhile is
 * not seen by a pass already running.
 */
#include "tallis/number/RuleProfile.h"

#include <cstdlib>

#include "tallis/number/Option.h"

namespace tallis {

ProfileInfo::ProfileInfo(const std::string& name, const std::string& region, const std::string& description,
                         const std::string& author)
    : name(name), region(region), description(description), author(author) {}

void ProfileInfo::addOperatorCode(const std::string& code) {
    operatorCodes.push_back(static_cast<int>(std::strtol(code.c_str(), nullptr, 10)));
}

IRuleProfile::IRuleProfile(std::unique_ptr<ProfileInfo> info) : info_(std::move(info)) {}

IRuleProfile::~IRuleProfile() = default;

DialRulePtr IRuleProfile::findRule(int id) const {
    platform::MutexLock lock(mutex_);
    for (const auto& rule : rules_) {
        if (rule->getId() == id) return rule;
    }
    return nullptr;
}

void IRuleProfile::addRule(DialRulePtr rule) {
    // Null rules stop here, since findRule and getMatchingRules dereference the entries unchecked.
    if (!rule) return;
    platform::MutexLock lock(mutex_);
    rules_.push_back(std::move(rule));
}

std::vector<DialRulePtr> IRuleProfile::getRules() const {
    platform::MutexLock lock(mutex_);
    return rules_;
}

void IRuleProfile::getMatchingRules(const IPhoneNumber* number, std::vector<DialRulePtr>& out) const {
    const Option* options = Option::getInstance()->getInstancePointer();
    // getRules takes and frees the mutex, so the option tests run without it.
    for (const auto& rule : getRules()) {
        if (!options->matchRoamingType(rule->getRomaingType())) continue;
        if (!options->matchDestinationType(rule->getDestinationType(), number, std::string())) continue;
        out.push_back(rule);
    }
}

}  // namespace tallis
