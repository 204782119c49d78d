#pragma once
// The table cell of a settings row: fills itself from a row model (localised texts,
// enabled state, skin colours), draws the row's hint badge beside the title and attaches
// the row's new-feature marker. Subclasses show switches, choices and values. Refilled
// from scratch on every reuse. Main thread.
#include <memory>
#include <string>

#include "app/uikit/rows/FennickTableViewCell.h"

namespace platform {
class Label;
}

class SettingItemModel;
class UserSettingHighlightTip;

class DefaultSettingCellView : public FennickTableViewCell {
public:
    using FennickTableViewCell::FennickTableViewCell;
    ~DefaultSettingCellView() override;
    std::string className() const override { return "DefaultSettingCellView"; }

    // Selection style highlighted, no accessory.
    static std::shared_ptr<DefaultSettingCellView> defaultCellWithDataForPosition(
        const std::shared_ptr<SettingItemModel>& data, int position);
    // Accessory DisclosureIndicator is drawn as the skin's arrow button.
    static std::shared_ptr<DefaultSettingCellView> defaultCellWithDataForPositionSelectionStyleAccessoryType(
        const std::shared_ptr<SettingItemModel>& data, int position,
        platform::TableViewCellSelectionStyle selectionStyle, platform::TableViewCellAccessoryType accessoryType);
    // Subtitle when the row has a non-empty subtitle, else Default.
    static platform::TableViewCellStyle styleForData(const SettingItemModel& data);
    // "<row class>_<position>".
    static std::string reuseIdentifierForDataInPosition(const SettingItemModel& data, int position);

    // Fills, or refills a reused cell.
    virtual void fillData(const std::shared_ptr<SettingItemModel>& data);

    const std::shared_ptr<SettingItemModel>& cellData() const { return cellData_; }
    const std::shared_ptr<platform::Label>& hintLabel() const { return hintLabel_; }
    const std::shared_ptr<UserSettingHighlightTip>& tip() const { return tip_; }

protected:
    // The cell's set-up after construction: grouped looks, selection, accessory and badge.
    void initWithDataForPosition(int position, platform::TableViewCellSelectionStyle selectionStyle,
                                 platform::TableViewCellAccessoryType accessoryType);

    template <class T>
    static std::shared_ptr<T> makeCell(const std::shared_ptr<SettingItemModel>& data, int position,
                                       platform::TableViewCellStyle style,
                                       platform::TableViewCellSelectionStyle selectionStyle,
                                       platform::TableViewCellAccessoryType accessoryType);

private:
    void showBadge();

    std::shared_ptr<UserSettingHighlightTip> tip_;
    std::shared_ptr<SettingItemModel> cellData_;
    std::shared_ptr<platform::Label> hintLabel_;
};

template <class T>
std::shared_ptr<T> DefaultSettingCellView::makeCell(const std::shared_ptr<SettingItemModel>& data, int position,
                                                    platform::TableViewCellStyle style,
                                                    platform::TableViewCellSelectionStyle selectionStyle,
                                                    platform::TableViewCellAccessoryType accessoryType) {
    auto cell =
        FennickTableViewCell::makeGrouped<T>(style, reuseIdentifierForDataInPosition(*data, position), position);
    cell->initWithDataForPosition(position, selectionStyle, accessoryType);
    return cell;
}
