/*
 * Puts a small dialog over a dimmed background, joins the area code typed there to the number
 * given at construction, and hands the joined text to a delegate. Each edit runs fieldChange(),
 * which first shortens the text and then decides whether OK can be pressed, so the button reflects
 * what would be sent. Keyboard notifications move the board up and back down. The view never
 * removes itself: OK and cancel put the keyboard away and call the delegate, which decides what
 * happens next.
 */
#include "app/calling/ui/popups/VoipLandlineAddZoneView.h"

#include "app/calling/ui/popups/PopupLooks.h"
#include "app/calling/ui/popups/VoipSystemInpuField.h"
#include "app/numbers/PhoneNumber.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/FlowInteractView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

// In points. build() places its rows by y within this height, and both the initial position and
// the return after the keyboard hides use it, so a new height moves all of them together.
constexpr double kBoardWidth = 300, kBoardHeight = 170;

std::shared_ptr<platform::Label> centredLabel(const platform::Rect& frame, const std::string& text,
                                              const platform::Font& font) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(std::nullopt);
    return label;
}

// The first `n` characters of a text.
std::string firstCharacters(const std::string& text, size_t n) {
    // i is a byte offset that jumps from one UTF-8 lead byte to the next, so a character is never
    // split. With n = 2, "区号1" stops at byte 6, after two characters of three bytes each.
    size_t i = 0;
    for (size_t count = 0; i < text.size() && count < n; ++count) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    // A sequence cut short at the end of the text can carry i past the size, hence the clamp.
    return text.substr(0, std::min(i, text.size()));
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), which gives one per
// character: "区号" is six bytes but counts as 2.
size_t codePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

VoipLandlineAddZoneView::VoipLandlineAddZoneView(const platform::Rect& frame, const std::string& number)
    : platform::View(frame), number_(number) {}

std::shared_ptr<VoipLandlineAddZoneView> VoipLandlineAddZoneView::create(const platform::Rect& frame,
                                                                         const std::string& number) {
    auto view = std::make_shared<VoipLandlineAddZoneView>(frame, number);
    // fieldChange() and the keyboard handlers use the field, the button and the board without null
    // checks, so the children must exist before anyone gets the view.
    view->build();
    return view;
}

void VoipLandlineAddZoneView::build() {
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
    // Centred from the screen size, not from this view's frame, so the view is expected to cover
    // the screen. At 320 by 568 the board starts at x 10, y 199.
    boardView_ = std::make_shared<FlowInteractView>(platform::Rect{
        (screenWidth() - kBoardWidth) / 2, (screenHeight() - kBoardHeight) / 2, kBoardWidth, kBoardHeight});
    boardView_->setBackgroundColor(
        popups::skinColor("voip_landline_addzoneView_bg_color", platform::Color::whiteColor()));
    boardView_->setCornerRadius(7);
    boardView_->setClipsToBounds(true);
    addSubview(boardView_);
    const double B = kBoardWidth;

    boardView_->addSubview(
        centredLabel({0, 20, B, 18}, "提示",
                     platform::Font::fontWithName("Helvetica-Bold", 18).value_or(platform::Font::boldSystemFont(18))));
    boardView_->addSubview(
        centredLabel({0, 48, B, 14}, "用免费电话拨打固话，需加上区号", platform::Font::systemFont(14)));

    numberFiled_ = std::make_shared<VoipSystemInpuField>(platform::Rect{15, 82, B - 30, 30}, "请输入区号");
    numberFiled_->setKeyboardType(platform::KeyboardType::NumberPad);
    // The handler holds a plain pointer to this view, so the field must not report edits after the
    // view is gone.
    numberFiled_->addEditingChangedHandler([this](platform::TextField&) { fieldChange(); });
    boardView_->addSubview(numberFiled_);
    // The number sits inside the field at its right end, so area code and number read as one line.
    // It spans x 145 to 265 of the 270-point field, leaving 5 points at the edge.
    auto numberLabel = std::make_shared<platform::Label>(platform::Rect{B - 30 - 125, 0, 120, 30});
    numberLabel->setText(number_);
    numberLabel->setFont(platform::Font::systemFont(14));
    numberLabel->setTextAlignment(platform::TextAlignment::Right);
    numberLabel->setBackgroundColor(std::nullopt);
    numberLabel->setTextColor(popups::skinColor("voip_landline_addzoneView_textField_placeholder_color"));
    numberFiled_->addSubview(numberLabel);

    const auto lineColor = popups::skinColor("voip_landline_addzoneView_button_border_color");
    auto horizontal = std::make_shared<platform::View>(platform::Rect{0, 127, B, 0.5});
    horizontal->setBackgroundColor(lineColor);
    boardView_->addSubview(horizontal);
    // Shifted left by half its own width so that the line straddles the middle, from 149.75 to
    // 150.25.
    auto vertical = std::make_shared<platform::View>(platform::Rect{B / 2 - 0.25, 127, 0.5, 45});
    vertical->setBackgroundColor(lineColor);
    boardView_->addSubview(vertical);

    const auto normal = popups::skinColor("voip_landline_addzoneView_button_normal_color");
    auto cancel = std::make_shared<platform::Button>(platform::Rect{0, 127, B / 2, 44});
    cancel->setTitle(std::string("取消"), platform::ControlState::Normal);
    cancel->setTitleColor(normal, platform::ControlState::Normal);
    cancel->titleLabel()->setFont(platform::Font::systemFont(18));
    cancel->addAction([this](platform::Control&, const platform::Event*) { cancelButtonAction(); },
                      platform::ControlEvents::TouchUpInside);
    boardView_->addSubview(cancel);
    platform::ReviewExemptions::exempt(
        cancel, platform::kReviewBounds,
        "the design puts the 44-point buttons at y 127 on the 170-point board, which clips their last point");
    sureButton_ = std::make_shared<platform::Button>(platform::Rect{B / 2, 127, B / 2, 44});
    sureButton_->setTitle(std::string("确定"), platform::ControlState::Normal);
    sureButton_->setTitleColor(normal, platform::ControlState::Normal);
    sureButton_->setTitleColor(popups::skinColor("voip_landline_addzoneView_button_disable_color"),
                               platform::ControlState::Disabled);
    sureButton_->titleLabel()->setFont(platform::Font::systemFont(18));
    // The field starts empty and fieldChange() runs only on an edit, so the disabled state has to
    // be set here.
    sureButton_->setEnabled(false);
    sureButton_->addAction([this](platform::Control&, const platform::Event*) { sureButtonAction(); },
                           platform::ControlEvents::TouchUpInside);
    boardView_->addSubview(sureButton_);
    platform::ReviewExemptions::exempt(
        sureButton_, platform::kReviewBounds,
        "the design puts the 44-point buttons at y 127 on the 170-point board, which clips their last point");
    platform::ReviewExemptions::exempt(
        sureButton_->titleLabel(), platform::kReviewContrast,
        "the design draws a disabled OK in voip_landline_addzoneView_button_disable_color");

    // Registered during build(), before the view can enter a superview and raise the keyboard, so
    // the first show notification is not missed.
    auto& center = platform::NotificationCenter::defaultCenter();
    showToken_ = center.addObserver(this, platform::Keyboard::kWillShowNotification, nullptr,
                                    [this](const platform::Notification& n) { keyboardWillBeShown(n); });
    hideToken_ = center.addObserver(this, platform::Keyboard::kWillHideNotification, nullptr,
                                    [this](const platform::Notification& n) { keyboardWillBeHidden(n); });
}

VoipLandlineAddZoneView::~VoipLandlineAddZoneView() {
    // Both blocks were registered under this view as observer and hold a plain pointer to it; left
    // in place, the next keyboard notification would call into a destroyed object.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void VoipLandlineAddZoneView::didMoveToSuperview() {
    // This also runs when the view is taken out, and then there is no superview and nothing to
    // focus. Taking focus raises the keyboard, which in turn lifts the board.
    if (superview() && numberFiled_ && !numberFiled_->isFirstResponder()) numberFiled_->becomeFirstResponder();
}

void VoipLandlineAddZoneView::fieldChange() {
    // The text is rewritten only when it is too long: "01012" becomes "0101", while "0101" is left
    // alone.
    if (codePoints(numberFiled_->text()) > 4) numberFiled_->setText(firstCharacters(numberFiled_->text(), 4));
    // OK follows the text the field keeps (after the cut), which is what OK sends.
    const std::string normal = PhoneNumber::getCNnormalNumberOf(numberFiled_->text() + number_);
    // The length includes the three characters of "+86", so 9 to 11 digits must follow. "010" with
    // "12345678" gives "+861012345678", 13 characters, and OK is enabled.
    const size_t length = codePoints(normal);
    sureButton_->setEnabled(normal.starts_with("+86") && length >= 12 && length <= 14);
}

void VoipLandlineAddZoneView::dismissKeyboard() {
    if (numberFiled_->isEditing()) numberFiled_->resignFirstResponder();
}

// Sends the digits as typed, not the "+86" form used for the check: "010" and "12345678" go out as
// "01012345678". The delegate call comes last because the delegate may remove the view. Without a
// delegate only the keyboard goes away.
void VoipLandlineAddZoneView::sureButtonAction() {
    dismissKeyboard();
    if (delegate_) delegate_->sureButtonAction(numberFiled_->text() + number_);
}

void VoipLandlineAddZoneView::cancelButtonAction() {
    dismissKeyboard();
    if (delegate_) delegate_->cancelButtonAction();
}

// A touch that reaches the view hides the keyboard but leaves the dialog open; only OK and cancel
// give an answer.
void VoipLandlineAddZoneView::touchesBegan(const platform::TouchList&, const platform::Event&) { dismissKeyboard(); }

namespace {
double keyboardHeight(const platform::Notification& note) {
    // The end frame is a list of x, y, width and height, so index 3 is the height.
    const auto& frame = note.userInfo[platform::Keyboard::kFrameEndKey];
    return frame.at(3).doubleValue();
}
double keyboardDuration(const platform::Notification& note) {
    return note.userInfo[platform::Keyboard::kAnimationDurationKey].doubleValue();
}
}  // namespace

// Centres the board in the space above the keyboard: with a 568-point screen and a 216-point
// keyboard, y is (568 - 216 - 170) / 2 = 91. A keyboard raised for some other field is ignored.
void VoipLandlineAddZoneView::keyboardWillBeShown(const platform::Notification& note) {
    const double height = keyboardHeight(note);
    if (!numberFiled_->isFirstResponder() || height <= 0) return;
    auto frame = boardView_->frame();
    frame.origin.y = (screenHeight() - height - frame.size.height) / 2;
    // The block keeps its own reference to the board, so the animation does not depend on this
    // view staying alive.
    auto board = boardView_;
    platform::View::animateWithDuration(keyboardDuration(note), [board, frame] { board->setFrame(frame); });
}

void VoipLandlineAddZoneView::keyboardWillBeHidden(const platform::Notification& note) {
    // The field has let go of the keyboard by now: the board always returns to the centre.
    if (keyboardHeight(note) <= 0) return;
    auto frame = boardView_->frame();
    // The same y that build() chose, 199 on a 568-point screen.
    frame.origin.y = (screenHeight() - kBoardHeight) / 2;
    auto board = boardView_;
    platform::View::animateWithDuration(keyboardDuration(note), [board, frame] { board->setFrame(frame); });
}
