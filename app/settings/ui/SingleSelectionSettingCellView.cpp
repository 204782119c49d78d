/*
 * Builds a settings row whose accessory tells whether its item is checked. The factory creates the
 * cell with no accessory and then fills it, which picks the accessory.
 */
#include "app/settings/ui/SingleSelectionSettingCellView.h"

#include "app/settings/SingleSelectionSettingItemModel.h"

std::shared_ptr<SingleSelectionSettingCellView> SingleSelectionSettingCellView::singleSelectionCellWithDataForPosition(
    const std::shared_ptr<SettingItemModel>& data, int position) {
    auto cell = makeCell<SingleSelectionSettingCellView>(data, position, styleForData(*data),
                                                         platform::TableViewCellSelectionStyle::Blue,
                                                         platform::TableViewCellAccessoryType::None);
    cell->fillData(data);
    return cell;
}

void SingleSelectionSettingCellView::fillData(const std::shared_ptr<SettingItemModel>& data) {
    DefaultSettingCellView::fillData(data);
    // An item of another type casts to null and gets no checkmark. Both outcomes set the
    // accessory, so filling again removes an old mark.
    auto item = std::dynamic_pointer_cast<SingleSelectionSettingItemModel>(data);
    setAccessoryType(item && item->isChecked() ? platform::TableViewCellAccessoryType::Checkmark
                                               : platform::TableViewCellAccessoryType::None);
}
