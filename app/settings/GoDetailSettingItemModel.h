/*
 * Keeps the destination as a plain number, so making a row builds no page;
 * SettingsCreator::modelForPage turns the number into a page.
 */
#pragma once
// A row that opens another settings page by its page type (SettingItemActions opens it).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/ActionableSettingItemModel.h"

// The factories leave the inherited actionBlock empty, so executeAction does nothing on such a row
// until a block is set.
class GoDetailSettingItemModel : public ActionableSettingItemModel {
public:
    static std::shared_ptr<GoDetailSettingItemModel> itemWithTitleSubTitleWithHintTypeWithHintCountPageType(
        const std::optional<std::string>& title, const std::optional<std::string>& subtitle, int32_t hintType,
        int32_t hintCount, int32_t pageType);
    static std::shared_ptr<GoDetailSettingItemModel> itemWithTitleSubTitlePageType(
        const std::optional<std::string>& title, const std::optional<std::string>& subtitle, int32_t pageType);
    static std::shared_ptr<GoDetailSettingItemModel> itemWithTitlePageType(const std::optional<std::string>& title,
                                                                           int32_t pageType);
    std::string className() const override { return "GoDetailSettingItemModel"; }

    // Takes a SettingPageType value. The default 0 is the main page, not a "no page" mark.
    int32_t settingPageType = 0;
};
