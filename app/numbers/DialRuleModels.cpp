// Conversions of the number core's dial methods, rules and profiles into the
// application's models.
#include "app/numbers/DialMethordModel.h"
#include "app/numbers/ProfileModel.h"
#include "app/numbers/RuleModel.h"
#include "platform/foundation/Text.h"
#include "tallis/number/DialRule.h"
#include "tallis/number/RuleProfile.h"

namespace {

// The core's texts are UTF-8 bytes; one that is not valid UTF-8 becomes nil.
std::optional<std::string> utf8(const std::string& text) {
    // The text is judged as a whole, so one bad byte drops all of it and not just that character.
    if (!platform::text::isValidUtf8(text)) return std::nullopt;
    return text;
}

}  // namespace

std::shared_ptr<DialMethordModel> toDialMethordModel(const tallis::IDialMethod* method) {
    if (!method) return nullptr;
    auto model = std::make_shared<DialMethordModel>();
    model->Id = method->getId();
    model->ServiceNumber = utf8(method->getServiceNumber());
    model->TransformFormat = utf8(method->getTransformFormat());
    return model;
}

// Leaves number and key unset, because they depend on the phone number and the profile; MagicUltis
// fills them in where it knows these.
std::shared_ptr<RuleModel> toRuleModel(const tallis::IDialRule* rule) {
    if (!rule) return nullptr;
    auto model = std::make_shared<RuleModel>();
    model->ID = rule->getId();
    model->name = utf8(rule->getName());
    model->description = utf8(rule->getDescription());
    model->romaingType = rule->getRomaingType();
    model->destinationType = rule->getDestinationType();
    model->destinationPattern = utf8(rule->getDestinationPattern());
    model->isEnable = rule->isEnable();
    model->dailruleType = rule->getDailruleType();
    model->source = rule->getSource();
    // A rule without a dial method gets null here, so readers of the model have to test for it.
    model->dialMethod = toDialMethordModel(rule->getDialMethod());
    return model;
}

std::shared_ptr<ProfileModel> toProfileModel(const tallis::IRuleProfile* profile) {
    // A profile without its info counts as none, since the model's name is taken from there.
    if (!profile || !profile->getInfo()) return nullptr;
    auto model = std::make_shared<ProfileModel>();
    model->ID = profile->getId();
    model->name = utf8(profile->getInfo()->getDescription());
    // Only the ids are kept, in the profile's order; getProfileByRule finds the rules again
    // through them.
    for (const auto& rule : profile->getRules()) model->rule_list.push_back(rule->getId());
    return model;
}

// Null whatever the argument, so callers must test the result before using it.
std::unique_ptr<tallis::IRuleProfile> toRuleProfile(const std::shared_ptr<ProfileModel>&) { return nullptr; }
