#include "app/settings/ui/NonOpSettingCellView.h"

#include "app/settings/NonOpSettingItemModel.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

namespace {

std::optional<std::string> valueOf(const SettingItemModel& data) {
    auto* item = dynamic_cast<const NonOpSettingItemModel*>(&data);
    if (!item || !item->additionalInfo || item->additionalInfo->empty()) return std::nullopt;
    return item->additionalInfo;
}

}  // namespace

std::shared_ptr<NonOpSettingCellView> NonOpSettingCellView::nonopCellWithDataForPosition(
    const std::shared_ptr<SettingItemModel>& data, int position) {
    auto cell =
        makeCell<NonOpSettingCellView>(data, position, styleForData(*data), platform::TableViewCellSelectionStyle::None,
                                       platform::TableViewCellAccessoryType::None);
    cell->fillData(data);
    return cell;
}

platform::TableViewCellStyle NonOpSettingCellView::styleForData(const SettingItemModel& data) {
    if (data.subtitle && !data.subtitle->empty()) return platform::TableViewCellStyle::Subtitle;
    if (valueOf(data)) return platform::TableViewCellStyle::Value1;
    return platform::TableViewCellStyle::Default;
}

void NonOpSettingCellView::fillData(const std::shared_ptr<SettingItemModel>& data) {
    DefaultSettingCellView::fillData(data);
    if (!data) return;
    if (auto value = valueOf(*data); value && detailTextLabel()) detailTextLabel()->setText(platform::L(*value));
}
