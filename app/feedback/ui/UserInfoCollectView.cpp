/*
 * Builds the contact-details pop-up in code and slides its board as the keyboard comes and goes.
 * initWithFrame constructs the view and then runs build(), which creates the children, wires their
 * handlers and subscribes to the keyboard notifications. Entering a window raises the board and
 * focuses the field; from then on the notifications choose the board's position through
 * moveBoardTo. Both buttons close the keyboard first and then pass the answer to the weakly held
 * delegate.
 */
#include "app/feedback/ui/UserInfoCollectView.h"

#include "app/feedback/ui/FeedbackSkin.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/controls/FlowInteractView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

std::shared_ptr<platform::Label> boardLabel(const platform::Rect& frame, const std::string& text,
                                            const platform::Font& font) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    return label;
}

// Falls back to the platform's standard duration when the notification carries no number for it,
// so the board still moves with an animation.
double durationOf(const platform::Value& userInfo) {
    const platform::Value& d = userInfo[platform::Keyboard::kAnimationDurationKey];
    return d.isNumber() ? d.doubleValue() : platform::Keyboard::kAnimationDuration;
}

}  // namespace

// The constructor leaves the child pointers null, and the keyboard and button methods dereference
// them without a check, so a view needs build() before use. It must also be owned by a shared_ptr,
// because the button actions call shared_from_this().
std::shared_ptr<UserInfoCollectView> UserInfoCollectView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<UserInfoCollectView>(frame);
    view->build();
    return view;
}

UserInfoCollectView::UserInfoCollectView(const platform::Rect& frame) : View(frame) {}

// The observer blocks registered in build() capture a raw this; removing them here keeps a later
// keyboard notification from calling into a destroyed view.
UserInfoCollectView::~UserInfoCollectView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// y is a running cursor down the board: title at 20, hint at 48, field at 82, divider and buttons
// at 127. Buttons 44 high therefore end at 171 on a board of 170, so changing a gap or
// kBoardHeight means checking this sum again.
void UserInfoCollectView::build() {
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
    const double w = kBoardWidth;
    // Centred on the screen, not on this view's frame, so the view is expected to cover the screen
    // from its origin. On 320 by 568 this gives x = (320 - 300) / 2 = 10 and y = (568 - 170) / 2 =
    // 199.
    boardView_ = std::make_shared<FlowInteractView>(
        platform::Rect{(screenWidth() - w) / 2, (screenHeight() - kBoardHeight) / 2, w, kBoardHeight});
    boardView_->setBackgroundColor(FeedbackSkin::color("voip_landline_addzoneView_bg_color"));
    boardView_->setClipsToBounds(true);
    boardView_->setCornerRadius(7);
    addSubview(boardView_);

    double y = 20;
    auto bold = platform::Font::fontWithName("Helvetica-Bold", 18).value_or(platform::Font::boldSystemFont(18));
    boardView_->addSubview(boardLabel({0, y, w, 18}, "请留下您的联系方式", bold));
    y += 18 + 10;
    boardView_->addSubview(boardLabel({0, y, w, 14}, "（QQ号/手机/邮箱）", platform::Font::systemFont(14)));
    y += 14 + 20;

    textField_ = CustomInputTextFiled::initWithFrameAndPlaceHolderAndID({15, y, w - 30, 30}, "请输入...", {});
    textField_->setKeyboardType(platform::KeyboardType::EmailAddress);
    // The handlers capture a raw this because the view owns these controls; a shared_ptr to the
    // view stored in its own child would form a cycle and keep both alive.
    textField_->addEditingChangedHandler([this](platform::TextField&) { fieldChange(); });
    boardView_->addSubview(textField_);
    y += 30 + 15;

    const platform::Color border = FeedbackSkin::color("voip_landline_addzoneView_button_border_color");
    auto across = std::make_shared<platform::View>(platform::Rect{0, y, w, 0.5});
    across->setBackgroundColor(border);
    boardView_->addSubview(across);
    // Half a point wide and starting a quarter point left of the middle, 149.75 to 150.25, so it
    // straddles the edge where the two buttons meet.
    auto between = std::make_shared<platform::View>(platform::Rect{w / 2 - 0.25, y, 0.5, 45});
    between->setBackgroundColor(border);
    boardView_->addSubview(between);

    // Captures y by reference and reads it when called, so both buttons sit at the value y has
    // after the field's step.
    auto makeButton = [&](double x, const std::string& title) {
        auto button = std::make_shared<platform::Button>(platform::Rect{x, y, w / 2, 44});
        button->setTitle(title, platform::ControlState::Normal);
        button->titleLabel()->setFont(platform::Font::systemFont(18));
        button->setTitleColor(FeedbackSkin::color("voip_landline_addzoneView_button_normal_color"),
                              platform::ControlState::Normal);
        boardView_->addSubview(button);
        platform::ReviewExemptions::exempt(
            button, platform::kReviewBounds,
            "the design's 44-point buttons reach one point past the board, which clips them");
        return button;
    };
    cancelButton_ = makeButton(0, "取消");
    cancelButton_->addAction([this](platform::Control&, const platform::Event*) { cancelButtonAction(); },
                             platform::ControlEvents::TouchUpInside);
    sureButton_ = makeButton(w / 2, "确定");
    sureButton_->setTitleColor(FeedbackSkin::color("voip_landline_addzoneView_button_disable_color"),
                               platform::ControlState::Disabled);
    // The field starts empty and fieldChange() runs on edits, so the first disabled state has to
    // be set by hand.
    sureButton_->setEnabled(false);
    platform::ReviewExemptions::exempt(
        sureButton_->titleLabel(), platform::kReviewContrast,
        "the design draws a disabled OK in voip_landline_addzoneView_button_disable_color");
    sureButton_->addAction([this](platform::Control&, const platform::Event*) { sureButtonAction(); },
                           platform::ControlEvents::TouchUpInside);

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::Keyboard::kWillShowNotification, nullptr,
                       [this](const platform::Notification& n) { keyboardWillBeShown(n.userInfo); });
    center.addObserver(this, platform::Keyboard::kWillHideNotification, nullptr,
                       [this](const platform::Notification& n) { keyboardWillBeHidden(n.userInfo); });
}

void UserInfoCollectView::didMoveToWindow() {
    // The board rises at once; the field then takes the keyboard, whose frame moves the
    // board again.
    if (!window() || firstShown_ || !textField_) return;
    firstKeyboardShown();
    textField_->becomeFirstResponder();
}

// Changes only the vertical origin. The block holds its own reference to the board and does not
// touch this, so it stays valid if the pop-up is released during the animation.
void UserInfoCollectView::moveBoardTo(double y, double duration) {
    auto board = boardView_;
    platform::View::animateWithDuration(duration, [board, y] {
        auto f = board->frame();
        f.origin.y = y;
        board->setFrame(f);
    });
}

void UserInfoCollectView::firstKeyboardShown() {
    firstShown_ = true;
    moveBoardTo(kFirstBoardY, 0.25);
}

// Keyboard notifications reach every observer, so those raised for another field are ignored. The
// board is centred in the space left above the keyboard: with 568 high and a keyboard of 216, (568
// - 216 - 170) / 2 = 91.
void UserInfoCollectView::keyboardWillBeShown(const platform::Value& userInfo) {
    if (!textField_->isFirstResponder()) return;
    const double k = platform::Keyboard::frameFromUserInfo(userInfo, platform::Keyboard::kFrameEndKey).size.height;
    if (k <= 0) return;
    moveBoardTo((screenHeight() - k - kBoardHeight) / 2, durationOf(userInfo));
}

// Puts the board back at the screen's centre, 199 on a 568-point screen, and not at kFirstBoardY,
// which serves the entrance alone.
void UserInfoCollectView::keyboardWillBeHidden(const platform::Value& userInfo) {
    // The keyboard goes while the field gives up its focus.
    if (!textField_->isFirstResponder() && !resigning_) return;
    const double k = platform::Keyboard::frameFromUserInfo(userInfo, platform::Keyboard::kFrameEndKey).size.height;
    if (k <= 0) return;
    moveBoardTo((screenHeight() - kBoardHeight) / 2, durationOf(userInfo));
}

// Nothing is trimmed, so a single space is enough to enable OK.
void UserInfoCollectView::fieldChange() { sureButton_->setEnabled(!textField_->text().empty()); }

// resigning_ spans just the resign call, so that a hide notification posted during it still passes
// the check in keyboardWillBeHidden even if the field has already lost its focus.
void UserInfoCollectView::closeKeyboard() {
    if (!textField_->isFirstResponder()) return;
    resigning_ = true;
    textField_->resignFirstResponder();
    resigning_ = false;
}

void UserInfoCollectView::touchesBegan(const platform::TouchList&, const platform::Event&) { closeKeyboard(); }

void UserInfoCollectView::cancelButtonAction() {
    // The delegate removes the pop-up: it stays alive until this call ends.
    auto self = shared_from_this();
    closeKeyboard();
    if (auto d = delegate_.lock()) d->cancelButtonAction();
}

// As with cancel, self keeps the view alive while the delegate removes it. The text is copied
// before the call, so the delegate gets a value that does not depend on the field. If the delegate
// is gone, the keyboard closes and the pop-up stays.
void UserInfoCollectView::sureButtonAction() {
    auto self = shared_from_this();
    closeKeyboard();
    const std::string text = textField_->text();
    if (auto d = delegate_.lock()) d->sureButtonAction(text);
}
