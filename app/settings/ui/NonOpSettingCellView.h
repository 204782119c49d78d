#pragma once
// The cell of a value row: the value on the right, or on the second line in place of the
// subtitle when the row has one. Takes no highlight.
#include <memory>
#include <string>

#include "app/settings/ui/DefaultSettingCellView.h"

class NonOpSettingCellView : public DefaultSettingCellView {
public:
    using DefaultSettingCellView::DefaultSettingCellView;
    std::string className() const override { return "NonOpSettingCellView"; }

    static std::shared_ptr<NonOpSettingCellView> nonopCellWithDataForPosition(
        const std::shared_ptr<SettingItemModel>& data, int position);
    // Subtitle with a subtitle, else Value1 with a value, else Default.
    static platform::TableViewCellStyle styleForData(const SettingItemModel& data);
    void fillData(const std::shared_ptr<SettingItemModel>& data) override;
};
