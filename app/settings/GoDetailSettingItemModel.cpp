/*
 * Builds rows that carry the number of the page they lead to. The two shorter factories forward to
 * the longest one, so the fields are filled in one place.
 */
#include "app/settings/GoDetailSettingItemModel.h"

std::shared_ptr<GoDetailSettingItemModel>
GoDetailSettingItemModel::itemWithTitleSubTitleWithHintTypeWithHintCountPageType(
    const std::optional<std::string>& title, const std::optional<std::string>& subtitle, int32_t hintType,
    int32_t hintCount, int32_t pageType) {
    auto item = std::make_shared<GoDetailSettingItemModel>();
    item->title = title;
    item->subtitle = subtitle;
    item->hintType = hintType;
    item->hintCount = hintCount;
    // The number is not checked here; SettingsCreator::modelForPage gives null for a value outside
    // 0 to 9.
    item->settingPageType = pageType;
    return item;
}

std::shared_ptr<GoDetailSettingItemModel> GoDetailSettingItemModel::itemWithTitleSubTitlePageType(
    const std::optional<std::string>& title, const std::optional<std::string>& subtitle, int32_t pageType) {
    // Hint type 0 means no badge, so the count of 0 has no effect.
    return itemWithTitleSubTitleWithHintTypeWithHintCountPageType(title, subtitle, 0, 0, pageType);
}

std::shared_ptr<GoDetailSettingItemModel> GoDetailSettingItemModel::itemWithTitlePageType(
    const std::optional<std::string>& title, int32_t pageType) {
    return itemWithTitleSubTitleWithHintTypeWithHintCountPageType(title, std::nullopt, 0, 0, pageType);
}
