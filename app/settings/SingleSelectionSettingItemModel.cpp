#include "app/settings/SingleSelectionSettingItemModel.h"

#include "app/foundation/BasicUtil.h"
#include "app/foundation/settings/AppSettingsModel.h"

std::shared_ptr<SingleSelectionSettingItemModel>
SingleSelectionSettingItemModel::itemWithTitleSettingKeyForExpectedValueInSettings(
    const std::optional<std::string>& title, const std::string& settingKey, const platform::Value& expectedValue,
    std::shared_ptr<AppSettingsModel> settings) {
    auto item = std::make_shared<SingleSelectionSettingItemModel>();
    item->title = title;
    item->settingKey = settingKey;
    item->expectedValue = expectedValue;
    item->settings = std::move(settings);
    return item;
}

bool SingleSelectionSettingItemModel::isChecked() const {
    if (!settings) return false;
    return BasicUtil::objectEqualTo(expectedValue, settings->settingValueForKey(settingKey));
}

void SingleSelectionSettingItemModel::executeAction(platform::ViewController&) {
    if (!settings) return;
    settings->setSettingValueForKey(expectedValue, settingKey);
    settings->saveToFile();
}
