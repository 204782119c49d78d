#pragma once
// One choice of a single-selection list over a key of the settings record.
#include <memory>
#include <optional>
#include <string>

#include "app/settings/ActionableSettingItemModel.h"
#include "platform/foundation/Value.h"

class AppSettingsModel;

class SingleSelectionSettingItemModel : public ActionableSettingItemModel {
public:
    static std::shared_ptr<SingleSelectionSettingItemModel> itemWithTitleSettingKeyForExpectedValueInSettings(
        const std::optional<std::string>& title, const std::string& settingKey, const platform::Value& expectedValue,
        std::shared_ptr<AppSettingsModel> settings);
    std::string className() const override { return "SingleSelectionSettingItemModel"; }

    // Whether the stored value equals this choice (numbers by value; nothing stored is
    // unequal).
    bool isChecked() const;
    // Stores this choice and writes the settings file at once, so that the choice
    // outlives the process.
    void executeAction(platform::ViewController& controller) override;

    std::string settingKey;
    platform::Value expectedValue;
    std::shared_ptr<AppSettingsModel> settings;
};
