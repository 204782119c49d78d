/*
 * Makes one choice of a list and derives its tick from the settings record instead of keeping it
 * on the row. Rows over the same key therefore exclude each other without knowing of one another.
 */
#include "app/settings/SingleSelectionSettingItemModel.h"

#include "app/foundation/BasicUtil.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/foundation/Localization.h"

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

// This override does not run the inherited actionBlock and ignores the page.
void SingleSelectionSettingItemModel::executeAction(platform::ViewController&) {
    if (!settings) return;
    // Must be read before the write below, which replaces the old value in the record.
    const platform::Value before = settings->settingValueForKey(settingKey);
    settings->setSettingValueForKey(expectedValue, settingKey);
    if (settings->saveToFile()) return;
    // Not stored: the choice goes back and the person is told.
    settings->setSettingValueForKey(before, settingKey);
    DefaultUIAlertViewHandler::showAlertView(platform::L("Failed to save the setting"), std::nullopt);
}
