#pragma once
// The row of the group management page: every tap is reported with the row itself, and the
// page reads back the value it stored in it. Taps never select the row.
#include <memory>

#include "app/uikit/rows/FennickTableViewCell.h"

class CustomEditingCell;

class CustomEditingCellProtocol {
public:
    virtual ~CustomEditingCellProtocol() = default;
    virtual void clickCell(CustomEditingCell& cell) = 0;
};

class CustomEditingCell : public FennickTableViewCell {
public:
    using FennickTableViewCell::FennickTableViewCell;
    std::string className() const override { return "CustomEditingCell"; }
    static std::shared_ptr<CustomEditingCell> initWithStyle(platform::TableViewCellStyle style,
                                                            const std::optional<std::string>& reuseIdentifier) {
        return make<CustomEditingCell>(style, reuseIdentifier);
    }

    int cell_data() const { return cell_data_; }
    void setCell_data(int value) { cell_data_ = value; }
    // Not retained.
    std::shared_ptr<CustomEditingCellProtocol> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CustomEditingCellProtocol> d) { delegate_ = std::move(d); }

    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

protected:
    void setUp(bool useDefaultSelectedBackgroundColor) override;

private:
    int cell_data_ = 0;
    std::weak_ptr<CustomEditingCellProtocol> delegate_;
};
