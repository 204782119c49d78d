/*
 * Builds the check-box row and handles its taps. The factory creates the subviews and both check
 * pictures once; a tap then flips the state, swaps the picture and reports to the delegate, in
 * that order.
 */
#include "app/uikit/rows/CommonDataCell.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<CommonDataCell> CommonDataCell::initWithData(int mainData, int subData,
                                                             const std::shared_ptr<platform::Image>& image,
                                                             bool isChecked, platform::TableViewCellStyle style,
                                                             const std::optional<std::string>& reuseIdentifier) {
    auto cell = make<CommonDataCell>(style, reuseIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // Goes with touchesEnded below, which uses the touch for the check mark.
    cell->setKeepsTouchesFromSelection(true);
    cell->mainData_ = mainData;
    cell->subData_ = subData;
    cell->is_checked_ = isChecked;
    cell->imageView()->setImage(image);
    auto& rm = ZVDialerResourceManager::sharedManager();
    cell->unchecked_image_ = rm.getImageByName("login_uncheck@2x.png");
    cell->checked_image_ = rm.getImageByName("login_checked@2x.png");
    const float w = screenWidth();
    // On a 320-point screen the mark starts at 282.5 and ends at 307.5. With 12.5 above and below,
    // it is centred in a 50-point row.
    cell->check_image_view_ = std::make_shared<platform::ImageView>(platform::Rect{w - 37.5, 12.5, 25, 25});
    cell->check_image_view_->setImage(isChecked ? cell->checked_image_ : cell->unchecked_image_);
    cell->addSubview(cell->check_image_view_);
    // Ends at w - 45, so 275 on a 320-point screen, which leaves 7.5 points before the mark.
    cell->text_label_ = std::make_shared<platform::Label>(platform::Rect{15, 0, w - 60, 50});
    auto color = rm.getResourceByStyle("defaultCellMainText_color").color;
    // A skin without this colour gives black text.
    cell->text_label_->setTextColor(color.value_or(platform::Color::blackColor()));
    cell->text_label_->setBackgroundColor(platform::Color::clearColor());
    cell->text_label_->setFont(platform::Font::systemFont(16));
    cell->addSubview(cell->text_label_);
    return cell;
}

void CommonDataCell::setCellText(const std::string& text) {
    // The label exists only in cells made by initWithData; in others the text is dropped.
    if (text_label_) text_label_->setText(text);
}

void CommonDataCell::touchesEnded(const platform::TouchList&, const platform::Event&) {
    // Kept from the table, so the row is never selected.
    is_checked_ = !is_checked_;
    if (check_image_view_) check_image_view_->setImage(is_checked_ ? checked_image_ : unchecked_image_);
    // The delegate gets the state after the flip. If it is gone, the mark still changes and nobody
    // is told.
    if (auto d = delegate_.lock()) d->checkChanged(is_checked_, mainData_, subData_);
}
