/*
 * Names a rule's settings key and hands dialling over to the number object, which expands the
 * template.
 */
#include "tallis/number/DialRule.h"

#include "tallis/number/IPhoneNumber.h"
#include "tallis/number/RuleProfile.h"

namespace tallis {

IDialRule::IDialRule(const std::string& name, const std::string& description, int romaingType, int destinationType)
    : name_(name), description_(description), romaingType_(romaingType), destinationType_(destinationType) {}

IDialRule::~IDialRule() = default;

// Rule 2 under profile 10101 gives "rule2@10101"; the profile id keeps equal rule ids in different
// profiles apart.
std::string IDialRule::getKey(const IRuleProfile& profile) const {
    return "rule" + std::to_string(id_) + "@" + std::to_string(profile.getId());
}

std::string IDialRule::getDialNumber(const IPhoneNumber& number, bool withServiceNumber) const {
    return number.format(this, withServiceNumber ? 1 : 0);
}

}  // namespace tallis
