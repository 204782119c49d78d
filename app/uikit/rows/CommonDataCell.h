/*
 * Declares the row together with the interface it reports to. The owner creates a row with
 * initWithData, sets the text and the delegate, and then receives checkChanged on each tap. The
 * row keeps its own copy of the checked state, so the owner has to update its records from that
 * call.
 */
#pragma once
// The check-box row of the multi-select list: a picture, a text and a check mark that flips
// on each tap and reports the new state with the row's two keys. Taps never select the row.
#include <memory>

#include "app/uikit/rows/FennickTableViewCell.h"

namespace platform {
class ImageView;
}

class CommonDataCellDelegate {
public:
    virtual ~CommonDataCellDelegate() = default;
    // Receives the new state, not the old one, with the two numbers given to initWithData. The
    // multi-select list reads them as section key and item key.
    virtual void checkChanged(bool checked, int mainData, int subData) = 0;
};

class CommonDataCell : public FennickTableViewCell {
public:
    using FennickTableViewCell::FennickTableViewCell;
    std::string className() const override { return "CommonDataCell"; }

    // Use this and not the inherited constructor, which leaves the subviews null.
    static std::shared_ptr<CommonDataCell> initWithData(int mainData, int subData,
                                                        const std::shared_ptr<platform::Image>& image, bool isChecked,
                                                        platform::TableViewCellStyle style,
                                                        const std::optional<std::string>& reuseIdentifier);

    void setCellText(const std::string& text);

    // Not retained.
    std::shared_ptr<CommonDataCellDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly, so the owner must keep the delegate alive; this avoids a cycle when the list
    // owns its cells.
    void setDelegate(std::weak_ptr<CommonDataCellDelegate> d) { delegate_ = std::move(d); }
    int mainData() const { return mainData_; }
    int subData() const { return subData_; }
    bool is_checked() const { return is_checked_; }
    const std::shared_ptr<platform::Image>& unchecked_image() const { return unchecked_image_; }
    // Only stores the picture. The mark on screen keeps the old one until the next tap that needs
    // it, and the same holds for the checked picture.
    void setUnchecked_image(std::shared_ptr<platform::Image> i) { unchecked_image_ = std::move(i); }
    const std::shared_ptr<platform::Image>& checked_image() const { return checked_image_; }
    void setChecked_image(std::shared_ptr<platform::Image> i) { checked_image_ = std::move(i); }
    const std::shared_ptr<platform::ImageView>& check_image_view() const { return check_image_view_; }
    // The row text.
    const std::shared_ptr<platform::Label>& dataTextLabel() const { return text_label_; }

    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

private:
    std::weak_ptr<CommonDataCellDelegate> delegate_;
    int mainData_ = 0, subData_ = 0;
    // Changed only by the factory and by taps; there is no setter.
    bool is_checked_ = false;
    std::shared_ptr<platform::Image> unchecked_image_, checked_image_;
    // Null until initWithData has run, as is the label below.
    std::shared_ptr<platform::ImageView> check_image_view_;
    std::shared_ptr<platform::Label> text_label_;
};
