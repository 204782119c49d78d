/*
 * Keeps a row's record as an untyped value and offers hooks that do nothing until a derived row
 * overrides them. A list stores the record first and then asks the row to fill itself from it,
 * since storing alone changes nothing on screen.
 */
#pragma once
// The common base of the list rows: the record the row shows and the hooks the lists call.
#include <any>

#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/rows/LongGestureCellDelegate.h"
#include "app/uikit/skin/SelfSkinChangeProtocol.h"

class BaseCommonCell : public FennickTableViewCell, public SelfSkinChangeProtocol, public LongGestureCellDelegate {
public:
    using FennickTableViewCell::FennickTableViewCell;
    std::string className() const override { return "BaseCommonCell"; }
    static std::shared_ptr<BaseCommonCell> initWithStyle(platform::TableViewCellStyle style,
                                                         const std::optional<std::string>& reuseIdentifier) {
        return make<BaseCommonCell>(style, reuseIdentifier);
    }

    // Empty until a record is set. A reader must cast to the exact type that was stored.
    const std::any& currentData() const override { return currentData_; }
    void setCurrentData(std::any data) { currentData_ = std::move(data); }

    // Fill the row from currentData.
    virtual void setDataToCell() {}
    virtual void refreshWithEditingState(bool editing) { (void)editing; }
    virtual void accessoryButtonClicked() {}
    virtual void goToDetail() {}
    void setLongGestureMode(bool on) override { (void)on; }
    // Long-press mode is off by default; a row that wants it overrides this together with the
    // setter above.
    bool supportLongGestureMode() const override { return false; }
    virtual bool isShowNumberAttr() const { return false; }
    // Returns true for any style without changing the row.
    bool selfSkinChange(const std::string& style) override {
        (void)style;
        return true;
    }

private:
    std::any currentData_;
};
