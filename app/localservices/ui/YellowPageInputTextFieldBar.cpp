/*
 * Builds the input bar and keeps its field within the length limit and above the keyboard. The
 * factory lays out the icon, field and optional button, makes the bar the field's delegate and
 * subscribes it to the two keyboard notifications. Each edit then passes through the delegate
 * check before it reaches the field, and a tap on the button goes on to the bar's own delegate.
 * The keyboard handlers move the host scroll view, not the bar, so they do nothing until
 * setHostView has been called, and they rely on moveY_ for the shift.
 */
#include "app/localservices/ui/YellowPageInputTextFieldBar.h"

#include <cmath>

#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/base/Utf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace {

// Used only to centre the icon vertically; the field and the button take their height from the
// frame passed in.
constexpr double kBarHeight = 56;
constexpr double kIconWidth = 26;

struct KeyboardMove {
    double height = 0;
    double duration = 0;
};

// Reads the keyboard's end height and the animation time from the notification. A duration that is
// not a number becomes 0.
KeyboardMove keyboardMove(const platform::Notification& n) {
    KeyboardMove m;
    m.height = platform::Keyboard::frameFromUserInfo(n.userInfo, platform::Keyboard::kFrameEndKey).size.height;
    const platform::Value& d = n.userInfo[platform::Keyboard::kAnimationDurationKey];
    m.duration = d.isNumber() ? d.doubleValue() : 0;
    return m;
}

}  // namespace

YellowPageInputTextFieldBar::~YellowPageInputTextFieldBar() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<YellowPageInputTextFieldBar> YellowPageInputTextFieldBar::initWithFrame(
    const platform::Rect& frame, const std::shared_ptr<platform::Image>& leftIcon, const std::string& placeholder,
    const std::any& action) {
    // The bar must be owned by a shared_ptr before the wiring below, which hands out weak
    // references to it.
    auto bar = std::make_shared<YellowPageInputTextFieldBar>(frame);
    // The icon is scaled to a fixed width in its own proportions: a 52 x 26 picture gets height 13
    // and y = (56 - 13) / 2 = 21.5. A null or zero-width picture keeps height 0, which also avoids
    // dividing by zero.
    double iconHeight = 0;
    if (leftIcon && leftIcon->size().width > 0)
        iconHeight = kIconWidth * leftIcon->size().height / leftIcon->size().width;
    bar->leftIcon_ = std::make_shared<platform::ImageView>(leftIcon);
    bar->leftIcon_->setFrame({16, (kBarHeight - iconHeight) / 2, kIconWidth, iconHeight});
    bar->addSubview(bar->leftIcon_);

    // 76 is the 60 points on the left plus 16 on the right: in a bar 360 wide the field is 284
    // wide and ends at 344.
    bar->inputField_ = CustomInputTextFiled::initWithFrameAndPlaceHolderAndID(
        {60, 0, frame.size.width - 76, frame.size.height}, placeholder, action);
    bar->inputField_->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(bar));
    bar->middleLine_ = bar->inputField_->middleLine();
    bar->addSubview(bar->inputField_);

    // The pointer form of any_cast gives null on a mismatch instead of throwing. The match is by
    // exact type, so a string literal stored as const char* yields no button.
    const auto* text = std::any_cast<std::string>(&action);
    const auto* picture = std::any_cast<std::shared_ptr<platform::Image>>(&action);
    if (text || picture) {
        auto button = std::make_shared<platform::Button>(
            platform::Rect{0, 0, text ? kTextButtonWidth : kImageButtonWidth, frame.size.height});
        if (text) {
            button->setTitle(*text, platform::ControlState::Normal);
            button->titleLabel()->setFont(platform::Font::systemFont(16));
        } else {
            button->setBackgroundImage(*picture, platform::ControlState::Normal);
        }
        button->setTitleColor(ZVDialerResourceManager::getColorForStyle("voip_normalbutton_normal_color"),
                              platform::ControlState::Normal);
        button->setTitleColor(ZVDialerResourceManager::getColorForStyle("voip_normalbutton_disable_color"),
                              platform::ControlState::Disabled);
        // The bar owns the button, so a strong capture here would form a cycle and neither would
        // be freed.
        std::weak_ptr<YellowPageInputTextFieldBar> weak = bar;
        button->addAction(
            [weak](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) self->onButtonAction();
            },
            platform::ControlEvents::TouchUpInside);
        bar->textFiledButton_ = button;
        bar->inputField_->setRightView(button);
    }

    auto& centre = platform::NotificationCenter::defaultCenter();
    centre.addObserver<YellowPageInputTextFieldBar>(
        bar, platform::Keyboard::kWillShowNotification, nullptr,
        [](YellowPageInputTextFieldBar& self, const platform::Notification& n) { self.keyboardWillBeShown(n); });
    centre.addObserver<YellowPageInputTextFieldBar>(
        bar, platform::Keyboard::kWillHideNotification, nullptr,
        [](YellowPageInputTextFieldBar& self, const platform::Notification& n) { self.keyboardWillBeHidden(n); });
    return bar;
}

void YellowPageInputTextFieldBar::onButtonAction() {
    if (auto d = delegate()) d->onButtonAction();
}

// Counts UTF-16 units, not characters. Thirteen letters and one emoji make 15 units; a cut at 14
// would leave the first half of the emoji's pair at the end, so the cut moves back to 13 and the
// emoji is dropped.
std::string YellowPageInputTextFieldBar::limitedText(const std::string& text) {
    std::u16string units = platform::text::toUtf16(text);
    if (units.size() <= kMaxInputLength) return text;
    size_t cut = kMaxInputLength;
    // Never between the two halves of a pair: the character goes whole.
    if (units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;
    return platform::text::fromUtf16(units.substr(0, cut));
}

// Works out the text as it would be after the edit. If it fits, the field applies the edit itself;
// if not, the shortened text is set here and false keeps the field from applying the edit a second
// time.
bool YellowPageInputTextFieldBar::textFieldShouldChangeCharactersInRange(platform::TextField& field,
                                                                         platform::text::Range range,
                                                                         const std::string& replacement) {
    std::u16string units = platform::text::toUtf16(field.text());
    // Both ends of the range are clamped to the text; start never exceeds the size, so the
    // subtraction for length cannot wrap around.
    const size_t start = std::min(range.location, units.size());
    const size_t length = std::min(range.length, units.size() - start);
    units.replace(start, length, platform::text::toUtf16(replacement));
    if (units.size() <= kMaxInputLength) return true;
    // The cut falls at the end of the combined text, not on the inserted part: pasting 5 letters
    // before 12 others gives 17, of which the 5 new and the first 9 old ones stay.
    field.setText(limitedText(platform::text::fromUtf16(units)));
    return false;
}

bool YellowPageInputTextFieldBar::textFieldShouldReturn(platform::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void YellowPageInputTextFieldBar::keyboardWillBeShown(const platform::Notification& notification) {
    // Several bars may hear the same notification; only the one being edited moves its host.
    if (!inputField_->isFirstResponder()) return;
    const KeyboardMove k = keyboardMove(notification);
    auto host = hostView();
    if (k.height <= 0 || !host) return;
    // The offset that brings the end of the content to the foot of the host, in whole points.
    const double d = std::trunc(host->contentSize().height - host->frame().size.height);
    host->setContentOffset({0, d});
    const double screenHeight = platform::Screen::mainScreen().bounds().size.height;
    // The right side is the room left below moveY_ once the content has scrolled by d. With a
    // screen of 640, moveY_ 500 and d 40 the room is 180; a keyboard of 253 exceeds it, so the
    // host goes to y = 180 - 253 = -73. The position is computed afresh, not added to the current
    // one, so a repeated notification with the same sizes does not shift the host further.
    if (k.height > screenHeight - moveY_ + d) {
        platform::Rect frame = host->frame();
        frame.origin.y = screenHeight - moveY_ + d - k.height;
        platform::View::animateWithDuration(k.duration, [host, frame] { host->setFrame(frame); });
    }
}

// Undoes the move made on showing: the content returns to its top at once, and the host slides
// back to y = 0 in the keyboard's own time.
void YellowPageInputTextFieldBar::keyboardWillBeHidden(const platform::Notification& notification) {
    if (!inputField_->isFirstResponder()) return;
    const KeyboardMove k = keyboardMove(notification);
    auto host = hostView();
    if (k.height <= 0 || !host) return;
    host->setContentOffset({0, 0});
    const double screenHeight = platform::Screen::mainScreen().bounds().size.height;
    if (k.height > screenHeight - moveY_) {
        platform::Rect frame = host->frame();
        frame.origin.y = 0;
        platform::View::animateWithDuration(k.duration, [host, frame] { host->setFrame(frame); });
    }
}
