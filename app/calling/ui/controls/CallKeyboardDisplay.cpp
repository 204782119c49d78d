/*
 * Joins the typed-keys line to the keypad and stands between the keypad and the outer delegate. A
 * key arrives at onKeyPressed, is added to input_ and shown, and then goes on by itself, without
 * the keys before it. build places both views once, fully transparent; showDisplay and hideDisplay
 * change only their alpha, so layout and text stay as they are.
 */
#include "app/calling/ui/controls/CallKeyboardDisplay.h"

#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"

using platform::Rect;

std::shared_ptr<CallKeyboardDisplay> CallKeyboardDisplay::initWithHolderViewAndDelegate(
    const std::shared_ptr<platform::View>& holder, std::weak_ptr<CallKeyboardDelegate> delegate) {
    auto display = std::make_shared<CallKeyboardDisplay>();
    display->delegate_ = std::move(delegate);
    // build hands the keypad a weak pointer to this object, which is valid only after make_shared
    // has returned, so the call cannot move into a constructor.
    display->build(holder);
    return display;
}

void CallKeyboardDisplay::build(const std::shared_ptr<platform::View>& holder) {
    const double w = screenWidth(), h = screenHeight(), u = w / 360;
    inputLabel_ = std::make_shared<platform::Label>(Rect{30, 80 * u, w - 60, 40 * u});
    inputLabel_->setBackgroundColor(platform::Color::clearColor());
    inputLabel_->setTextAlignment(platform::TextAlignment::Center);
    inputLabel_->setFont(platform::Font::systemFont(30));
    inputLabel_->setLineBreakMode(platform::LineBreakMode::TruncatingMiddle);
    inputLabel_->setTextColor(platform::Color::whiteColor());
    const double y = 80 * u + 40 * u;
    const double bottom = (h >= 500 ? 140 : 120) * u;
    // On a 360 by 640 screen the line spans 80 to 120, and the keypad is 260 wide and runs from
    // 120 to 500, leaving 140 below it.
    keyboard_ = CallKeyboard::initWithFrameAndDelegate({50 * u, y, w - 100 * u, h - bottom - y}, weak_from_this());
    inputLabel_->setAlpha(0);
    keyboard_->setAlpha(0);
    if (holder) {
        holder->addSubview(inputLabel_);
        holder->addSubview(keyboard_);
    }
}

void CallKeyboardDisplay::onKeyPressed(const std::string& key) {
    input_ += key;
    inputLabel_->setText(input_);
    if (auto delegate = delegate_.lock()) delegate->onKeyPressed(key);
}

void CallKeyboardDisplay::showDisplay() {
    // The animation holds the two views themselves, so it does not depend on this object staying
    // alive.
    auto label = inputLabel_;
    auto keyboard = keyboard_;
    platform::View::animateWithDuration(kShowDuration, 0, platform::AnimationOption::AllowUserInteraction,
                                        [label, keyboard] {
                                            label->setAlpha(1);
                                            keyboard->setAlpha(1);
                                        });
}

void CallKeyboardDisplay::hideDisplay() {
    auto label = inputLabel_;
    auto keyboard = keyboard_;
    platform::View::animateWithDuration(
        kHideDuration, 0, platform::AnimationOption::LayoutSubviews | platform::AnimationOption::AllowUserInteraction,
        [label, keyboard] {
            label->setAlpha(0);
            keyboard->setAlpha(0);
        });
}
