#pragma once
// Application-side copy of one dial rule of the number core. The number layer completes
// it with the settings key of the user's on/off switch ("rule" + id + "@" + profile id)
// and, for a given number, the dial string; both are nil after conversion.
#include <memory>
#include <optional>
#include <string>

#include "app/numbers/DialMethordModel.h"

namespace tallis {
class IDialRule;
}

class RuleModel {
public:
    bool isEnable = false;
    int ID = 0;
    std::optional<std::string> name;
    std::optional<std::string> key;
    // 1 the default profile, 2 the custom profile, 0 the active profile.
    int source = 0;
    std::optional<std::string> description;
    int romaingType = 0;
    int destinationType = 0;
    std::optional<std::string> destinationPattern;
    // 1 international, 2 domestic, 6 direct, 7 carrier rules.
    int dailruleType = 0;
    std::shared_ptr<DialMethordModel> dialMethod;
    std::optional<std::string> number;
};

// A new model of the core's rule; null for none.
std::shared_ptr<RuleModel> toRuleModel(const tallis::IDialRule* rule);
