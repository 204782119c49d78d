/*
 * Builds an input bar with a picture on the left, a text field and an optional button at the
 * field's right end, and keeps the field clear of the keyboard. Button taps go to the delegate,
 * and edits are capped at a maximum length. While this bar's field has the focus, keyboard
 * notifications scroll and shift the host scroll view. The delegate and the host are held weakly,
 * so once they are gone taps and keyboard moves do nothing.
 */
#include "app/settings/ui/freecall/VoipInputTextFieldBar.h"

#include <cmath>
#include <utility>

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

using platform::Rect;

namespace {

// The picture is centred in a row of this height whatever the bar's height.
constexpr double kRowHeight = 56;

double keyboardHeight(const platform::Value& userInfo) {
    return platform::Keyboard::frameFromUserInfo(userInfo, platform::Keyboard::kFrameEndKey).size.height;
}

double keyboardDuration(const platform::Value& userInfo) {
    return userInfo[platform::Keyboard::kAnimationDurationKey].doubleValue();
}

void moveHostTo(platform::ScrollView& host, double y) {
    Rect r = host.frame();
    r.origin.y = y;
    host.setFrame(r);
}

}  // namespace

std::shared_ptr<VoipInputTextFieldBar> VoipInputTextFieldBar::initWithFrameAndLeftIconAndPlaceHolderAndID(
    const Rect& frame, const std::shared_ptr<platform::Image>& leftIcon, const std::string& placeholder,
    const std::any& buttonContent) {
    // build uses shared_from_this, which works only once a shared_ptr owns the bar, so this cannot
    // be done in the constructor.
    auto bar = std::make_shared<VoipInputTextFieldBar>(frame);
    bar->build(leftIcon, placeholder, buttonContent);
    return bar;
}

VoipInputTextFieldBar::~VoipInputTextFieldBar() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void VoipInputTextFieldBar::build(const std::shared_ptr<platform::Image>& leftIcon, const std::string& placeholder,
                                  const std::any& buttonContent) {
    const double w = frame().size.width, h = frame().size.height;
    auto self = std::static_pointer_cast<VoipInputTextFieldBar>(shared_from_this());
    std::weak_ptr<VoipInputTextFieldBar> weak = self;

    // A missing or zero-width picture gives a ratio of 0 and avoids a division by zero. A 40 by 20
    // picture gives 0.5 and is drawn 26 by 13 at y = 21.5.
    const double a = leftIcon && leftIcon->size().width > 0 ? leftIcon->size().height / leftIcon->size().width : 0;
    auto icon = std::make_shared<platform::ImageView>(Rect{16, (kRowHeight - 26 * a) / 2, 26, 26 * a});
    icon->setImage(leftIcon);
    addSubview(icon);

    inputField_ =
        CustomInputTextFiled::initWithFrameAndPlaceHolderAndID({60, 0, w - 76, h}, placeholder, buttonContent);
    inputField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
    middleLine_ = inputField_->middleLine();
    addSubview(inputField_);

    // The held type picks the button: a std::string gives a titled one 108 wide, a shared image
    // pointer a picture 72 wide. The match is exact, so other content, a plain C string included,
    // gives no button.
    if (const auto* title = std::any_cast<std::string>(&buttonContent)) {
        textFiledButton_ = std::make_shared<platform::Button>(Rect{0, 0, 108, h});
        textFiledButton_->setTitle(*title, platform::ControlState::Normal);
        textFiledButton_->titleLabel()->setFont(platform::Font::systemFont(16));
    } else if (const auto* picture = std::any_cast<std::shared_ptr<platform::Image>>(&buttonContent)) {
        textFiledButton_ = std::make_shared<platform::Button>(Rect{0, 0, 72, h});
        textFiledButton_->setBackgroundImage(*picture, platform::ControlState::Normal);
    }
    if (textFiledButton_) {
        textFiledButton_->setTitleColor(ZVDialerResourceManager::getColorForStyle("voip_normalbutton_normal_color"),
                                        platform::ControlState::Normal);
        textFiledButton_->setTitleColor(ZVDialerResourceManager::getColorForStyle("voip_normalbutton_disable_color"),
                                        platform::ControlState::Disabled);
        textFiledButton_->addTarget(
            self,
            [weak](platform::Control&, const platform::Event*) {
                if (auto bar = weak.lock()) bar->onButtonAction();
            },
            platform::ControlEvents::TouchUpInside);
        inputField_->setRightView(textFiledButton_);
    }

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver<VoipInputTextFieldBar>(
        self, platform::Keyboard::kWillShowNotification, nullptr,
        [](VoipInputTextFieldBar& bar, const platform::Notification& n) { bar.keyboardWillBeShown(n.userInfo); });
    center.addObserver<VoipInputTextFieldBar>(
        self, platform::Keyboard::kWillHideNotification, nullptr,
        [](VoipInputTextFieldBar& bar, const platform::Notification& n) { bar.keyboardWillBeHidden(n.userInfo); });
}

void VoipInputTextFieldBar::onButtonAction() {
    if (auto d = delegate_.lock()) d->onButtonAction();
}

bool VoipInputTextFieldBar::textFieldShouldChangeCharactersInRange(platform::TextField& field,
                                                                   platform::text::Range range,
                                                                   const std::string& replacement) {
    // The text is put together as it would be after the edit, so that typing, pasting and deleting
    // are all measured in the same way, in UTF-16 units.
    const std::string& text = field.text();
    const std::string changed = platform::text::substringTo(text, range.location) + replacement +
                                platform::text::substringFrom(text, range.location + range.length);
    if (platform::text::utf16Length(changed) <= kMaxLength) return true;
    // The cut is made at the end, so a paste in the middle pushes out the tail. A character of two
    // units that no longer fits is dropped whole and not split.
    field.setText(platform::text::prefixWholeCodePoints(changed, kMaxLength));
    // The field already holds the shortened text; returning true would apply the edit a second
    // time.
    return false;
}

bool VoipInputTextFieldBar::textFieldShouldReturn(platform::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool VoipInputTextFieldBar::fieldHasFocus() const { return inputField_->isFirstResponder() || fieldFocused_; }

void VoipInputTextFieldBar::keyboardWillBeShown(const platform::Value& userInfo) {
    // A keyboard raised for some other field must not move this bar's host.
    if (!fieldHasFocus()) return;
    const double k = keyboardHeight(userInfo);
    auto host = hostView_.lock();
    if (k <= 0 || !host) return;
    const double d = std::trunc(host->contentSize().height - host->frame().size.height);
    host->setContentOffset({0, d}, false);
    // With a screen of 667, moveY_ 500, content 700 high and a host frame of 667, d is 33 and room
    // is 200. A keyboard of 258 exceeds that, so the host moves to y = -58, just enough to make up
    // the difference.
    const double room = screenHeight() - moveY_ + d;
    if (k > room) {
        platform::View::animateWithDuration(keyboardDuration(userInfo), [host, y = room - k] { moveHostTo(*host, y); });
        // Scrolling stays off while the host is shifted; keyboardWillBeHidden turns it on again.
        host->setScrollEnabled(false);
    }
}

// Returns the host to y 0 and not to a remembered position, so it must normally rest at the top of
// its parent. In the example above, 258 exceeds 667 - 500 = 167, so the host moves back.
void VoipInputTextFieldBar::keyboardWillBeHidden(const platform::Value& userInfo) {
    if (!fieldHasFocus()) return;
    const double k = keyboardHeight(userInfo);
    auto host = hostView_.lock();
    if (k <= 0 || !host) return;
    host->setContentOffset({0, 0}, false);
    if (k > screenHeight() - moveY_) {
        platform::View::animateWithDuration(keyboardDuration(userInfo), [host] { moveHostTo(*host, 0); });
        host->setScrollEnabled(true);
    }
}
