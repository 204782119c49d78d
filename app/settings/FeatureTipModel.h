#pragma once
// A new-feature marker kept in user defaults: shown until the user has seen the feature,
// after which the expected value stands under the key.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class FeatureTipModel {
public:
    static std::shared_ptr<FeatureTipModel> featureTipModelWithKeyExpectedValue(const std::string& key,
                                                                                const platform::Value& expectedValue);
    // Shown unless the user default under the key already equals the expected value.
    FeatureTipModel(const std::string& key, const platform::Value& expectedValue);

    // Stores the expected value and hides the tip; nothing when already hidden.
    void removeTip();

    bool showTip = true;
    std::string tipKey;
    platform::Value expectedValue;
};
