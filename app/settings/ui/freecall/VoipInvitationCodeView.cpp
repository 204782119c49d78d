/*
 * Builds the pop-up's board, carries a code from its field to the server and shows the answer on
 * the board. Control runs from the submit button through useInvitationCode() and
 * startSendInvitationCode() to the feature queue, and comes back to applyAnswer() on the main
 * thread. The board rests below the screen, near its bottom edge or raised over the keyboard, and
 * the show, hide and keyboard methods animate its frame between these places. keyBoardMove_ and
 * onTouchMove_ tell touchesEnded() what the keyboard and a drag did before it decides whether a
 * tap closes the pop-up.
 */
#include "app/settings/ui/freecall/VoipInvitationCodeView.h"

#include <utility>

#include "calder/ServiceResult.h"
#include "app/settings/ui/freecall/EditVoipViewController.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/Reachability.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Touch.h"

using platform::Rect;

namespace {

// The result given to an empty answer; applyAnswer() meets it with an alert and a fallback line.
constexpr int kNotCarriedOut = -1;

std::string L(const char* key) { return platform::Localization::localizedString(key, ""); }

platform::Color styleColor(const char* style) {
    // A style without a colour in the skin comes out black, so callers need no check of their own.
    return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::blackColor());
}

// Reads the end frame, the keyboard's place once its animation is over. The callers leave the
// board where it is when this is zero or less.
double keyboardHeight(const platform::Value& userInfo) {
    return platform::Keyboard::frameFromUserInfo(userInfo, platform::Keyboard::kFrameEndKey).size.height;
}

double keyboardDuration(const platform::Value& userInfo) {
    return userInfo[platform::Keyboard::kAnimationDurationKey].doubleValue();
}

}  // namespace

// build() needs shared_from_this(), which works only once a shared_ptr owns the view, so it can't
// run in the constructor. A view made without this method has null parts.
std::shared_ptr<VoipInvitationCodeView> VoipInvitationCodeView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<VoipInvitationCodeView>(frame);
    view->build();
    return view;
}

VoipInvitationCodeView::~VoipInvitationCodeView() {
    // Undoes the two keyboard registrations made at the end of build().
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void VoipInvitationCodeView::build() {
    const double W = frame().size.width, Hf = frame().size.height;
    setBackgroundColor(platform::Color{0, 0, 0, 0.7});
    auto self = std::static_pointer_cast<VoipInvitationCodeView>(shared_from_this());
    // The board's controls belong to this view, so their handlers hold it weakly; a strong pointer
    // stored in them would form a cycle and the view would never be freed.
    std::weak_ptr<VoipInvitationCodeView> weak = self;

    boardView_ = std::make_shared<platform::View>(Rect{0, Hf, W, kBoardHeight});
    boardView_->setBackgroundColor(platform::Color::whiteColor());
    addSubview(boardView_);

    auto& skin = ZVDialerResourceManager::sharedManager();
    auto normal = skin.getImageByName("voip_invitation_button_normal@2x.png");
    // An image companion places the field's separator where a 72-point right view begins.
    inputField_ = CustomInputTextFiled::initWithFrameAndPlaceHolderAndID(
        {16, 24, W - 32, 60}, L("voip_input_your_invitation_code"), std::any(normal));
    inputField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
    inputField_->addEditingChangedHandler([weak](platform::TextField&) {
        if (auto v = weak.lock()) v->textFieldDidChange();
    });
    middleLine_ = inputField_->middleLine();
    boardView_->addSubview(inputField_);

    textFiledButton_ = std::make_shared<platform::Button>(Rect{0, 0, 72, 60});
    textFiledButton_->setBackgroundImage(normal, platform::ControlState::Normal);
    textFiledButton_->setBackgroundImage(skin.getImageByName("voip_invitation_button_disable@2x.png"),
                                         platform::ControlState::Disabled);
    // The field starts empty, and textFieldDidChange() enables the button once there is text to
    // send.
    textFiledButton_->setEnabled(false);
    textFiledButton_->addTarget(
        self,
        [weak](platform::Control&, const platform::Event*) {
            if (auto v = weak.lock()) v->useInvitationCode();
        },
        platform::ControlEvents::TouchUpInside);
    inputField_->setRightView(textFiledButton_);

    alertLabel_ = std::make_shared<platform::Label>(Rect{0, 84, W, 48});
    alertLabel_->setFont(platform::Font::systemFont(14));
    alertLabel_->setTextColor(styleColor("voip_alert_view_text_color"));
    alertLabel_->setTextAlignment(platform::TextAlignment::Center);
    boardView_->addSubview(alertLabel_);

    // Lies over the last point of the result line, 131 to 132, right above the close button.
    auto separator = std::make_shared<platform::View>(Rect{16, 131, W - 32, 1});
    separator->setBackgroundColor(styleColor("voip_line_color"));
    boardView_->addSubview(separator);

    closeButton_ = std::make_shared<platform::Button>(Rect{0, 132, W, 72});
    closeButton_->setTitle(L("voip_close"), platform::ControlState::Normal);
    closeButton_->setTitleColor(styleColor("voip_cancellbutton_normal_color"), platform::ControlState::Normal);
    closeButton_->titleLabel()->setFont(platform::Font::systemFont(20));
    closeButton_->setBackgroundImage(
        ZVDialerResourceManager::getResource("voip_shareview_cancel_button_normal_image").image,
        platform::ControlState::Normal);
    closeButton_->setBackgroundImage(
        ZVDialerResourceManager::getResource("voip_shareview_cancel_button_hl_image").image,
        platform::ControlState::Highlighted);
    closeButton_->addTarget(
        self,
        [weak](platform::Control&, const platform::Event*) {
            if (auto v = weak.lock()) v->removeInvitationCodeView();
        },
        platform::ControlEvents::TouchUpInside);
    platform::ReviewExemptions::exempt(
        closeButton_, platform::kReviewBounds,
        "the design's close button reaches 4 points below the board, into the screen's edge");
    boardView_->addSubview(closeButton_);

    showInAnimation();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver<VoipInvitationCodeView>(
        self, platform::Keyboard::kWillShowNotification, nullptr,
        [](VoipInvitationCodeView& v, const platform::Notification& n) { v.keyboardWillBeShown(n.userInfo); });
    center.addObserver<VoipInvitationCodeView>(
        self, platform::Keyboard::kWillHideNotification, nullptr,
        [](VoipInvitationCodeView& v, const platform::Notification& n) { v.keyboardWillBeHidden(n.userInfo); });
}

// --- input ------------------------------------------------------------------------------

bool VoipInvitationCodeView::textFieldShouldChangeCharactersInRange(platform::TextField& field,
                                                                    platform::text::Range range,
                                                                    const std::string& replacement) {
    const std::string& text = field.text();
    // Builds the text as it would be after the edit: what comes before the range, the replacement,
    // what comes after. Judging this result rather than the replacement lets a paste over a
    // selection pass when the total still fits.
    const std::string changed = platform::text::substringTo(text, range.location) + replacement +
                                platform::text::substringFrom(text, range.location + range.length);
    if (platform::text::utf16Length(changed) <= kMaxCodeLength) return true;
    // Too long: the field keeps the first 30 units of the result, never half a character.
    field.setText(platform::text::prefixWholeCodePoints(changed, kMaxCodeLength));
    // The field already holds the shortened text, so the edit itself is refused; accepting it
    // would apply the replacement a second time. With 28 units in the field, pasting 5 at the end
    // gives 33, and the first 30 are kept.
    return false;
}

void VoipInvitationCodeView::textFieldDidChange() { textFiledButton_->setEnabled(!inputField_->text().empty()); }

bool VoipInvitationCodeView::textFieldShouldReturn(platform::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// --- submitting -------------------------------------------------------------------------

void VoipInvitationCodeView::useInvitationCode() {
    if (inputField_->isEditing()) inputField_->resignFirstResponder();
    // The limit is applied once more at the moment of sending, whichever way the text got into the
    // field.
    if (platform::text::utf16Length(inputField_->text()) > kMaxCodeLength)
        inputField_->setText(platform::text::prefixWholeCodePoints(inputField_->text(), kMaxCodeLength));
    // Leaves before the spinner and the button are touched, so the same code can be sent again
    // once there is a network.
    if (Reachability::network() == 0) {
        DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(L("voip_network_no_error"), std::nullopt, nullptr);
        return;
    }
    indicator_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
    indicator_->setFrame(textFiledButton_->bounds());
    // The centre is in the button's own coordinates, since the spinner becomes its subview: {36,
    // 30} for the 72 by 60 button.
    indicator_->setCenter({textFiledButton_->bounds().size.width / 2, textFiledButton_->bounds().size.height / 2});
    indicator_->setHidesWhenStopped(true);
    indicator_->startAnimating();
    textFiledButton_->addSubview(indicator_);
    // applyAnswer() stops the spinner and turns the button on again.
    textFiledButton_->setEnabled(false);
    startSendInvitationCode();
}

void VoipInvitationCodeView::startSendInvitationCode() {
    // Only ASCII letters change, so "ab12" goes out as "AB12" while the field keeps what was
    // typed. The text is copied here, on the main thread, because the queue's block must not read
    // the field.
    const std::string code = platform::text::toUpperAscii(inputField_->text());
    // The pop-up stays alive until the answer is shown, and is let go on the main thread.
    auto self = std::static_pointer_cast<VoipInvitationCodeView>(shared_from_this());
    CalderFeatureExecutor::getQueue()->async([self = std::move(self), code]() mutable {
        const platform::Value::Array answer = CalderFeatureExecutor::useInvitationCode(code);
        // The answer is read by position: the result code first, the message third. An answer of
        // one or two values therefore gives an empty message.
        const int result = answer.size() > 0 ? answer[0].intValue() : kNotCarriedOut;
        std::string message = answer.size() > 2 ? answer[2].stringValue() : std::string();
        // Waiting for the main thread keeps the references to self and message valid while the
        // inner block runs. It also means that the main thread must not block on this queue, or
        // both would wait for each other.
        platform::Queue::main()->sync([&self, result, &message] {
            self->applyAnswer(result, message);
            self.reset();
        });
    });
}

void VoipInvitationCodeView::applyAnswer(int code, const std::string& message) {
    // The label is reused between attempts, so both branches set its colour; otherwise an accepted
    // code after a refused one would keep the earlier colour. The balance is refreshed only if the
    // settings page is on top at this moment.
    if (code == calder::code(calder::ServiceResult::Success)) {
        alertLabel_->setTextColor(styleColor("voip_alert_view_ok_text_color"));
        if (auto navigation = AppContext::get().navigationController())
            if (auto page = std::dynamic_pointer_cast<EditVoipViewController>(navigation->topViewController()))
                page->getBalance();
    } else {
        alertLabel_->setTextColor(styleColor("voip_alert_view_text_color"));
    }
    std::string line = message;
    if (code == kNotCarriedOut) {
        DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(L("voip_network_register_error_and_retry"),
                                                                 std::nullopt, nullptr);
        // A message that came with the answer takes precedence; the general text fills the line
        // only when there is none.
        if (line.empty()) line = L("voip_network_register_error_and_retry");
    }
    alertLabel_->setText(line);
    if (indicator_) indicator_->stopAnimating();
    // The field may have been emptied while the answer was awaited, and then the button stays as
    // it is.
    if (!inputField_->text().empty()) textFiledButton_->setEnabled(true);
}

// --- showing, closing, keyboard and touches ----------------------------------------------

void VoipInvitationCodeView::removeInvitationCodeView() { showOutAnimation(); }

void VoipInvitationCodeView::showInAnimation() {
    auto board = boardView_;
    std::weak_ptr<VoipInvitationCodeView> weak = std::static_pointer_cast<VoipInvitationCodeView>(shared_from_this());
    platform::View::animateWithDuration(0.2, 0, platform::AnimationOption::CurveLinear, [board] {
        Rect r = board->frame();
        // With an offset of 20 the board ends exactly kBoardHeight above the screen's bottom; with
        // 0 it ends 20 points higher. The start came from the view's height and this end from the
        // screen's, so the view is expected to fill the screen.
        r.origin.y = screenHeight() - kBoardHeight - (20 - headerBarTopOffset());
        board->setFrame(r);
    });
}

void VoipInvitationCodeView::showOutAnimation() {
    auto board = boardView_;
    auto self = std::static_pointer_cast<VoipInvitationCodeView>(shared_from_this());
    platform::View::animateWithDuration(
        0.2, 0, platform::AnimationOption::CurveLinear,
        [this, board] {
            Rect r = board->frame();
            r.origin.y = screenHeight();
            board->setFrame(r);
            // The dimming fades together with the slide, so the page isn't uncovered with a jump
            // at the end.
            setBackgroundColor(platform::Color::clearColor());
        },
        [self](bool) { self->removeFromSuperview(); });
}

// Either sign is enough: the field's own state or the flag set by the delegate's begin and end
// calls. The result stays true while one of them has changed and the other has not yet.
bool VoipInvitationCodeView::fieldHasFocus() const { return inputField_->isEditing() || fieldFocused_; }

void VoipInvitationCodeView::keyboardWillBeShown(const platform::Value& userInfo) {
    // Keyboard notifications can concern a field elsewhere, and those must not move this board.
    if (!fieldHasFocus()) return;
    keyBoardMove_ = true;
    const double k = keyboardHeight(userInfo);
    if (k <= 0) return;
    auto board = boardView_;
    // Leaves the board's upper 80 points above the keyboard. On a 568-point screen with a
    // 216-point keyboard, y is 568 - 200 - 216 + 120 = 272, and the keyboard starts at 352.
    const double y = screenHeight() - kBoardHeight - k + 120;
    platform::View::animateWithDuration(keyboardDuration(userInfo), [board, y] {
        Rect r = board->frame();
        r.origin.y = y;
        board->setFrame(r);
    });
}

void VoipInvitationCodeView::keyboardWillBeHidden(const platform::Value& userInfo) {
    if (!fieldHasFocus()) return;
    // Set before the height is looked at, so the next touch counts as a keyboard touch even if the
    // board doesn't move.
    keyBoardMove_ = true;
    if (keyboardHeight(userInfo) <= 0) return;
    auto board = boardView_;
    const double y = screenHeight() - kBoardHeight;
    platform::View::animateWithDuration(keyboardDuration(userInfo), [board, y] {
        Rect r = board->frame();
        r.origin.y = y;
        board->setFrame(r);
    });
}

void VoipInvitationCodeView::touchesMoved(const platform::TouchList&, const platform::Event&) { onTouchMove_ = true; }

void VoipInvitationCodeView::touchesEnded(const platform::TouchList& touches, const platform::Event&) {
    if (inputField_->isEditing()) inputField_->resignFirstResponder();
    // The first touch to end after a keyboard move is used up here, so a tap that puts the
    // keyboard away doesn't close the pop-up as well.
    if (keyBoardMove_) {
        keyBoardMove_ = false;
        return;
    }
    // A touch list without touches counts as the bottom of the screen, which is on the board and
    // never closes. On a 568-point screen the border is 368: a plain tap at 300 closes, one at 400
    // doesn't.
    const double y = touches.empty() ? screenHeight() : touches.front()->locationInView(this).y;
    if (y < screenHeight() - kBoardHeight) {
        // A drag that ends above the board is forgiven once, and the next plain tap there closes.
        if (onTouchMove_)
            onTouchMove_ = false;
        else
            removeInvitationCodeView();
    } else {
        onTouchMove_ = false;
    }
}
