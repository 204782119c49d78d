/*
 * Lays a centred text over a skin picture that fills the view, with the sizes scaled from a
 * 360-point-wide screen. The labels are made in build(), so a view has to come from
 * initWithFrame() before its text can be changed.
 */
#include "app/calling/ui/views/CallFeeReminderView.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<CallFeeReminderView> CallFeeReminderView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<CallFeeReminderView>(frame);
    view->build();
    return view;
}

void CallFeeReminderView::build() {
    const double w = bounds().size.width, h = bounds().size.height;
    const double s = screenWidth() / 360.0;
    imageView_ = std::make_shared<platform::ImageView>(platform::Rect{0, 0, w, h});
    imageView_->setImage(ZVDialerResourceManager::getImage("call_fee_remind@2x.png"));
    addSubview(imageView_);
    // Shorter than the picture by 30 scaled points, which lifts the centred text by half of that,
    // 15 points on a 360-point screen.
    label_ = std::make_shared<platform::Label>(platform::Rect{0, 0, w, h - 30 * s});
    label_->setText(platform::L("call_fee_remind"));
    label_->setFont(platform::Font::systemFont(17 * s));
    label_->setNumberOfLines(3);
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setTextColor(platform::Color::blackColor());
    label_->setBackgroundColor(platform::Color::clearColor());
    addSubview(label_);
}

// The font is used as given, without the screen scaling that build() applies to its own.
void CallFeeReminderView::setTextAndSize(const std::string& text, const platform::Font& font) {
    label_->setText(text);
    label_->setFont(font);
}
