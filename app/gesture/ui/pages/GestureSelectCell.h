#pragma once
// The person picker's row: the picker row filled from a record of one contact's number,
// showing that number (not the contact's main one). The check flag is not shown.
#include <memory>
#include <optional>
#include <string>

#include "app/contactlist/ui/SelectCellView.h"

class GestureSelectCell : public SelectCellView {
public:
    using SelectCellView::SelectCellView;
    std::string className() const override { return "GestureSelectCell"; }
    static std::shared_ptr<GestureSelectCell> initWithStyle(platform::TableViewCellStyle style,
                                                            const std::optional<std::string>& reuseIdentifier);

    // The record gives the person id and the number.
    void refreshDefault(const std::shared_ptr<ContactCacheDataModel>& record, bool isCheck, bool isShowNumber) override;
};
