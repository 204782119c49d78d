/*
 * Builds switch rows and translates between the state shown and the boolean stored. The factories
 * all end in the longest one, which fills the fields. Reading and writing apply the same
 * inversion, so a state that was set reads back unchanged when the record keeps it.
 */
#include "app/settings/SwitchSettingItemModel.h"

#include "app/foundation/settings/AppSettingsModel.h"

std::shared_ptr<SwitchSettingItemModel> SwitchSettingItemModel::itemWithTitleItemWithSubtitleSettingKeyInSettingsAction(
    const std::optional<std::string>& title, const std::optional<std::string>& subtitle, const std::string& settingKey,
    std::shared_ptr<AppSettingsModel> settings, ActionBlock action) {
    auto item = std::make_shared<SwitchSettingItemModel>();
    item->title = title;
    item->subtitle = subtitle;
    item->settingKey = settingKey;
    item->settings = std::move(settings);
    item->actionBlock = std::move(action);
    // Factories always make a plain switch; a caller wanting a reversed one sets isReverse
    // afterwards, before the state is read or set.
    item->isReverse = false;
    return item;
}

std::shared_ptr<SwitchSettingItemModel> SwitchSettingItemModel::itemWithTitleSettingKeyInSettings(
    const std::optional<std::string>& title, const std::string& settingKey,
    std::shared_ptr<AppSettingsModel> settings) {
    // The null action becomes an empty block, which setOn skips.
    return itemWithTitleItemWithSubtitleSettingKeyInSettingsAction(title, std::nullopt, settingKey, std::move(settings),
                                                                   nullptr);
}

std::shared_ptr<SwitchSettingItemModel> SwitchSettingItemModel::itemWithTitleSettingKeyInSettingsAction(
    const std::optional<std::string>& title, const std::string& settingKey, std::shared_ptr<AppSettingsModel> settings,
    ActionBlock action) {
    return itemWithTitleItemWithSubtitleSettingKeyInSettingsAction(title, std::nullopt, settingKey, std::move(settings),
                                                                   std::move(action));
}

std::shared_ptr<SwitchSettingItemModel> SwitchSettingItemModel::itemWithTitleItemWithSubtitleSettingKeyInSettings(
    const std::optional<std::string>& title, const std::optional<std::string>& subtitle, const std::string& settingKey,
    std::shared_ptr<AppSettingsModel> settings) {
    return itemWithTitleItemWithSubtitleSettingKeyInSettingsAction(title, subtitle, settingKey, std::move(settings),
                                                                   nullptr);
}

bool SwitchSettingItemModel::on() const {
    // Without a settings record the stored value counts as false, so a plain switch reads off and
    // a reversed one reads on. The same holds for a missing value.
    const bool stored = settings && settings->settingValueForKey(settingKey).boolValue();
    return isReverse ? !stored : stored;
}

void SwitchSettingItemModel::setOn(bool on) {
    // Writing comes first, so the block already finds the new value in the record. On a reversed
    // switch, setOn(true) stores false but passes true to the block. Without a record nothing is
    // stored, yet the block still runs.
    if (settings) settings->setSettingValueForKey(platform::Value(isReverse ? !on : on), settingKey);
    if (actionBlock) actionBlock(on);
}
