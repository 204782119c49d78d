#pragma once
// The cell of one choice of a single-selection list: a checkmark on the stored choice.
#include <memory>
#include <string>

#include "app/settings/ui/DefaultSettingCellView.h"

class SingleSelectionSettingCellView : public DefaultSettingCellView {
public:
    using DefaultSettingCellView::DefaultSettingCellView;
    std::string className() const override { return "SingleSelectionSettingCellView"; }

    static std::shared_ptr<SingleSelectionSettingCellView> singleSelectionCellWithDataForPosition(
        const std::shared_ptr<SettingItemModel>& data, int position);
    void fillData(const std::shared_ptr<SettingItemModel>& data) override;
};
