/*
 * Builds the whole dialog in one factory call, from fixed offsets and the screen size, and then
 * answers taps. The helpers turn skin style names and picture names into labels and buttons, which
 * the factory places inside the dialog view. Each button's tap goes through a weak reference to a
 * click method: the check box only flips the shared flag, while the other two hand that flag to
 * their block and take the view off the screen. The caller must add the returned view to a window
 * itself.
 */
#include "app/payments/ui/AlipayPopupView.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

// A style the skin has no colour for comes out black, so a missing style still yields a colour to
// draw with.
platform::Color popupColor(const std::string& style) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::blackColor());
}

std::shared_ptr<platform::Image> popupImage(const std::string& file) {
    return ZVDialerResourceManager::sharedManager().getImageByName(file);
}

std::shared_ptr<platform::Label> popupLabel(const platform::Rect& frame, const std::string& text, double size,
                                            const std::string& colorStyle) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setFont(platform::Font::systemFont(size));
    label->setTextColor(popupColor(colorStyle));
    label->setBackgroundColor(platform::Color::clearColor());
    return label;
}

// The caption is a subview, so its frame starts at 0, 0 in the button's own coordinates; using the
// button's origin would push the right button's caption out by half the dialog. Both buttons share
// the highlighted picture and differ only in the normal one.
std::shared_ptr<ZVUIButton> popupButton(const platform::Rect& frame, const std::string& caption,
                                        const std::string& normalImage) {
    auto button = std::make_shared<ZVUIButton>(frame);
    button->setBackgroundImage(popupImage(normalImage), platform::ControlState::Normal);
    button->setBackgroundImage(popupImage("common_popup_button_ht@2x.png"), platform::ControlState::Highlighted);
    auto label = popupLabel({0, 0, frame.size.width, frame.size.height}, caption, 16, "common_popup_button_text_color");
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    return button;
}

// The view owns the button and the button owns this action, so a strong reference here would form
// a cycle and keep the popup alive for good. Locking the weak one also holds the view for the
// length of the call, and a tap after the view is gone does nothing.
template <typename Method>
void onTap(const std::shared_ptr<ZVUIButton>& button, const std::weak_ptr<AlipayPopupView>& weak, Method method) {
    button->addAction(
        [weak, method](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) ((*self).*method)();
        },
        platform::ControlEvents::TouchUpInside);
}

}  // namespace

std::shared_ptr<AlipayPopupView> AlipayPopupView::initWithTitleMessageCancelButtonTextActionButtonTextCheckBoxText(
    const std::string& title, const std::string& message, const std::string& cancelText, const std::string& actionText,
    const std::optional<std::string>& checkBoxText, Block actionBlock, Block cancelBlock) {
    const double S = screenWidth(), H = screenHeight();
    auto v = std::make_shared<AlipayPopupView>(platform::Rect{0, 0, S, H});
    v->actionBlock_ = std::move(actionBlock);
    v->cancelBlock_ = std::move(cancelBlock);
    v->setBackgroundColor(platform::Color::blackColor().withAlpha(0.5));

    // Centred by height with 20 points free on either side: on a 320 by 568 screen the frame is x
    // 20, y 176.5, width 280, height 215.
    v->dialog_ = std::make_shared<platform::View>(platform::Rect{20, (H - 215) / 2, S - 40, 215});
    v->dialog_->setBackgroundColor(popupColor("popup_bg_color"));
    v->addSubview(v->dialog_);

    auto titleBar = std::make_shared<platform::ImageView>(popupImage("common_popup_dialog_title_bg@2x.png"));
    titleBar->setFrame({0, 0, S - 40, 41});
    titleBar->setBackgroundColor(platform::Color::clearColor());
    v->dialog_->addSubview(titleBar);
    // The label sits in the title bar and reaches exactly its right edge: 10 + (S - 50) = S - 40.
    v->titleLabel_ = popupLabel({10, 1, S - 50, 40}, title, 16, "defaultCellMainText_color");
    v->titleLabel_->setTextAlignment(platform::TextAlignment::Left);
    v->titleLabel_->setNumberOfLines(1);
    v->titleLabel_->setLineBreakMode(platform::LineBreakMode::TruncatingMiddle);
    titleBar->addSubview(v->titleLabel_);

    auto slogan = std::make_shared<platform::ImageView>(popupImage(platform::L("alipay_slogan@2x.png")));
    slogan->setFrame({0, 40, 270, 40});
    platform::ReviewExemptions::exempt(
        slogan, platform::kReviewOverlay,
        "the design puts the 40-point slogan at y 40, meeting the 41-point title bar by one point");
    v->dialog_->addSubview(slogan);

    // The rows are stacked by hand inside the 215 points: slogan to 80, message 85 to 135, check
    // box 140 to 165, buttons 170 to 215. A taller row means moving those below it and changing
    // the dialog's height.
    v->messageLabel_ = popupLabel({5, 85, S - 50, 50}, message, 16, "common_popup_text_color");
    v->messageLabel_->setNumberOfLines(0);
    v->dialog_->addSubview(v->messageLabel_);

    std::weak_ptr<AlipayPopupView> weak = v;
    // Without a text both check-box members stay null and the flag stays false, which is what the
    // blocks then receive.
    if (checkBoxText) {
        v->checkBoxButton_ = std::make_shared<ZVUIButton>(platform::Rect{5, 140, S, 25});
        v->checkBoxButton_->setBackgroundColor(platform::Color::clearColor());
        v->checkBoxImageView_ = std::make_shared<platform::ImageView>(popupImage("common_select_small_normal@2x.png"));
        // The picture and the caption lie over the button, so they give up touches to let the tap
        // reach it.
        v->checkBoxImageView_->setUserInteractionEnabled(false);
        v->checkBoxButton_->addSubview(v->checkBoxImageView_);
        auto caption = popupLabel({30, 0, S - 2, 25}, *checkBoxText, 15, "common_popup_shareToSinaText_color");
        caption->setUserInteractionEnabled(false);
        v->checkBoxButton_->addSubview(caption);
        onTap(v->checkBoxButton_, weak, &AlipayPopupView::clickCheckBox);
        platform::ReviewExemptions::exempt(
            v->checkBoxButton_, platform::kReviewBounds,
            "the design makes the whole check-box row one button at (5, 140), wider than the dialog");
        v->dialog_->addSubview(v->checkBoxButton_);
    }

    auto bar = std::make_shared<platform::View>(platform::Rect{0, 170, S - 40, 45});
    v->dialog_->addSubview(bar);
    // The buttons split the bar evenly: at a width of 320 each gets 140 points, the second
    // starting at x 140.
    const double half = (S - 40) / 2;
    v->cancelButton_ = popupButton({0, 0, half, 45}, cancelText, "common_popup_button_left_normal@2x.png");
    onTap(v->cancelButton_, weak, &AlipayPopupView::clickCancelButton);
    bar->addSubview(v->cancelButton_);
    v->actionButton_ = popupButton({half, 0, half, 45}, actionText, "common_popup_button_right_normal@2x.png");
    onTap(v->actionButton_, weak, &AlipayPopupView::clickActionButton);
    bar->addSubview(v->actionButton_);
    return v;
}

// The flag flips before the picture is chosen, so the picture shows the new state. The null test
// covers a dialog built without a check box.
void AlipayPopupView::clickCheckBox() {
    checked_ = !checked_;
    if (checkBoxImageView_)
        checkBoxImageView_->setImage(
            popupImage(checked_ ? "common_select_small_press@2x.png" : "common_select_small_normal@2x.png"));
}

void AlipayPopupView::clickCancelButton() {
    // The block may drop the last outside reference to the popup, and so may the removal. This one
    // keeps the object alive until the method returns.
    auto keep = shared_from_this();
    if (cancelBlock_) cancelBlock_(checked_);
    removeFromSuperview();
}

void AlipayPopupView::clickActionButton() {
    auto keep = shared_from_this();
    // The block runs while the popup is still in its window; the removal follows, with or without
    // a block.
    if (actionBlock_) actionBlock_(checked_);
    removeFromSuperview();
}
