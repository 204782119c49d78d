#include "app/settings/FeatureTipModel.h"

#include "app/foundation/BasicUtil.h"
#include "app/foundation/UserDefaultsManager.h"

std::shared_ptr<FeatureTipModel> FeatureTipModel::featureTipModelWithKeyExpectedValue(
    const std::string& key, const platform::Value& expectedValue) {
    return std::make_shared<FeatureTipModel>(key, expectedValue);
}

FeatureTipModel::FeatureTipModel(const std::string& key, const platform::Value& expected)
    : tipKey(key), expectedValue(expected) {
    const platform::Value stored = UserDefaultsManager::objectForKey(key);
    if (!stored.isNull() && BasicUtil::objectEqualTo(expectedValue, stored)) showTip = false;
}

void FeatureTipModel::removeTip() {
    if (!showTip) return;
    UserDefaultsManager::setObjectForKey(expectedValue, tipKey);
    showTip = false;
}
