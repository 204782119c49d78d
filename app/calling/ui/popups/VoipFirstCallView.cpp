/*
 * Puts a question with two buttons on a bottom board and passes the answer to the delegate.
 * Attaching the view runs show, which builds the board just below the view's bottom edge and then
 * slides it in. The button handlers and the dismissing tap all clear delegate_, so whichever comes
 * first settles the matter and later ones find nobody to tell.
 */
#include "app/calling/ui/popups/VoipFirstCallView.h"

#include "app/calling/ui/popups/PopupLooks.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

VoipFirstCallView::VoipFirstCallView(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0));
}

void VoipFirstCallView::didMoveToSuperview() {
    if (superview()) show();
}

// An existing board means the prompt was already shown, so calling this early and attaching the
// view afterwards does not add a second set of buttons.
void VoipFirstCallView::show() {
    if (callBoard_) return;
    const double h = popups::heightFactor();
    const double W = bounds().size.width;
    callBoard_ = std::make_shared<platform::View>(platform::Rect{0, frame().size.height, W, 220 * h});
    callBoard_->setBackgroundColor(platform::Color::whiteColor());
    addSubview(callBoard_);

    int y = static_cast<int>(16 * h);
    auto line = std::make_shared<platform::Label>(platform::Rect{16, static_cast<double>(y), W - 32, 20 * h});
    line->setText(popups::text("voip_you_dont_start_voip"));
    line->setFont(platform::Font::systemFont(20 * h));
    line->setTextColor(popups::skinColor("voip_mainLabel_text_color"));
    line->setBackgroundColor(std::nullopt);
    callBoard_->addSubview(line);

    auto button = [&](double top, const std::string& title, std::function<void()> action) {
        auto b = std::make_shared<platform::Button>(platform::Rect{16, top, W - 32, 60 * h});
        b->setCornerRadius(4);
        b->setClipsToBounds(true);
        b->setTitle(title, platform::ControlState::Normal);
        b->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
        b->addAction([action = std::move(action)](platform::Control&, const platform::Event*) { action(); },
                     platform::ControlEvents::TouchUpInside);
        callBoard_->addSubview(b);
        return b;
    };
    // Positions are cut to whole points. With h = 1.1 the line sits at 17, this button at 61 (17 +
    // 44) and the next at 143 (61 + 66 + 16).
    y = static_cast<int>(y + 40 * h);
    startButton_ = button(y, popups::text("voip_start_now"), [this] { startRegister(); });
    popups::setButtonImages(*startButton_, "voip_sure_button_normal_bg_image", "voip_sure_button_onClick_bg_image",
                            "voip_sure_button_disable_bg_image");
    y = static_cast<int>(y + 60 * h + 16);
    normalCallButton_ = button(y, popups::text("voip_not_interest"), [this] { onClickNormalCallButton(); });
    popups::setButtonImages(*normalCallButton_, "voip_normalCall_button_normal_bg_image",
                            "voip_normalCall_button_onClick_bg_image");
    popups::slideIn(*this, *callBoard_);
}

// The local reference keeps the view, and a delegate it owns, alive through the callback and the
// removal. Clearing delegate_ before the call means a repeated tap or a re-entrant call cannot
// report twice.
void VoipFirstCallView::startRegister() {
    auto keep = shared_from_this();
    auto* delegate = delegate_;
    delegate_ = nullptr;  // once
    if (delegate) delegate->clickRegisterButton();
    removeFromSuperview();
}

void VoipFirstCallView::onClickNormalCallButton() {
    auto keep = shared_from_this();
    auto* delegate = delegate_;
    delegate_ = nullptr;
    if (delegate) delegate->clickNoInterestButton();
    removeFromSuperview();
}

// closing_ stops a second tap from starting another slide-out. The completion holds a strong
// reference, so the view lasts until the animation has finished with it.
void VoipFirstCallView::removeShareView() {
    if (closing_ || !callBoard_) return;
    closing_ = true;
    delegate_ = nullptr;  // closing tells nobody
    auto me = std::static_pointer_cast<platform::View>(shared_from_this());
    popups::slideOut(*this, *callBoard_, [me] { popups::leave(*me); });
}

void VoipFirstCallView::touchesMoved(const platform::TouchList&, const platform::Event&) { onTouchMove_ = true; }

void VoipFirstCallView::touchesEnded(const platform::TouchList& touches, const platform::Event&) {
    if (!callBoard_ || callBoard_->isHidden() || touches.empty()) return;
    const auto point = touches.front()->locationInView(this);
    // The board's top edge is worked out from the screen height, which assumes the view fills the
    // screen. On an 800-point screen with a 220-point board, a tap at 300 closes the prompt and
    // one at 600 does not.
    if (point.y < screenHeight() - callBoard_->frame().size.height && !onTouchMove_) {
        removeShareView();
        return;
    }
    // Ending a drag only resets the flag, so the next plain tap can close the prompt.
    onTouchMove_ = false;
}
