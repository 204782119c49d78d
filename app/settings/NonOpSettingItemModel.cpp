/*
 * Fills a display-only row. With no subtitle, as on the About page, additionalInfo is the value on
 * the right.
 */
#include "app/settings/NonOpSettingItemModel.h"

std::shared_ptr<NonOpSettingItemModel> NonOpSettingItemModel::itemWithTitleSubTitleAdditionalInfo(
    const std::optional<std::string>& title, const std::optional<std::string>& subtitle,
    const std::optional<std::string>& additionalInfo) {
    auto item = std::make_shared<NonOpSettingItemModel>();
    item->title = title;
    item->subtitle = subtitle;
    item->additionalInfo = additionalInfo;
    return item;
}
