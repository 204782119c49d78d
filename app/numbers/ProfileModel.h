#pragma once
// Application-side copy of one dial-rule profile: its id, the ids of its rules in order,
// and the description text that the screens show as its name.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallis {
class IRuleProfile;
}

class ProfileModel {
public:
    int ID = 0;
    std::vector<int> rule_list;
    std::optional<std::string> name;
};

// A new model of the core's profile; null for none or a profile without information.
std::shared_ptr<ProfileModel> toProfileModel(const tallis::IRuleProfile* profile);
// No model is turned back into a core profile: the model lacks the rules' contents.
// Always null.
std::unique_ptr<tallis::IRuleProfile> toRuleProfile(const std::shared_ptr<ProfileModel>& model);
