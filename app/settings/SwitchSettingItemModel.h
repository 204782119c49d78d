#pragma once
// A switch over a boolean key of the settings record. The switch has no state of its own:
// `on` reads the record and setOn writes it (memory only; the page saves the record).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/SettingItemModel.h"

class AppSettingsModel;

class SwitchSettingItemModel : public SettingItemModel {
public:
    using ActionBlock = std::function<void(bool on)>;

    static std::shared_ptr<SwitchSettingItemModel> itemWithTitleItemWithSubtitleSettingKeyInSettingsAction(
        const std::optional<std::string>& title, const std::optional<std::string>& subtitle,
        const std::string& settingKey, std::shared_ptr<AppSettingsModel> settings, ActionBlock action);
    static std::shared_ptr<SwitchSettingItemModel> itemWithTitleSettingKeyInSettings(
        const std::optional<std::string>& title, const std::string& settingKey,
        std::shared_ptr<AppSettingsModel> settings);
    static std::shared_ptr<SwitchSettingItemModel> itemWithTitleSettingKeyInSettingsAction(
        const std::optional<std::string>& title, const std::string& settingKey,
        std::shared_ptr<AppSettingsModel> settings, ActionBlock action);
    static std::shared_ptr<SwitchSettingItemModel> itemWithTitleItemWithSubtitleSettingKeyInSettings(
        const std::optional<std::string>& title, const std::optional<std::string>& subtitle,
        const std::string& settingKey, std::shared_ptr<AppSettingsModel> settings);
    std::string className() const override { return "SwitchSettingItemModel"; }

    // The stored boolean (a missing value reads as off), inverted for a reversed switch.
    bool on() const;
    // Stores the state (inverted for a reversed switch), then tells actionBlock the state
    // itself.
    void setOn(bool on);

    bool isReverse = false;
    std::string settingKey;
    std::shared_ptr<AppSettingsModel> settings;
    ActionBlock actionBlock;
    std::optional<std::string> closeAlertStr;
};
