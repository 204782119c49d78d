/*
 * Keeps the state of one shared keyboard, announces its changes and passes typed keys to the first
 * responder. show and hide change the state first and then post the will and did notifications
 * straight after each other, without waiting for the animation. A living KeyboardHandOver turns
 * hide into a pending request, which show cancels and the last hand-over's destructor carries out.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {
Value rectValue(const Rect& r) { return Value(Value::Array{r.origin.x, r.origin.y, r.size.width, r.size.height}); }
// Both frames have the same size: on a screen 480 high, y is 264 when shown and 480 when hidden.
Rect shownFrame() {
    Rect s = Screen::mainScreen().bounds();
    return {0, s.size.height - Keyboard::kHeight, s.size.width, Keyboard::kHeight};
}
Rect hiddenFrame() {
    Rect s = Screen::mainScreen().bounds();
    return {0, s.size.height, s.size.width, Keyboard::kHeight};
}
}  // namespace

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

Rect Keyboard::frame() const { return visible_ ? shownFrame() : hiddenFrame(); }

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) {
    Value::Dictionary info{{kFrameBeginKey, rectValue(begin)},
                           {kFrameEndKey, rectValue(end)},
                           {kAnimationDurationKey, kAnimationDuration}};
    NotificationCenter::defaultCenter().post(name, nullptr, Value(std::move(info)));
}

// With the keyboard already up, just the type changes and nothing is posted.
void Keyboard::show(KeyboardType type) {
    hidePending_ = false;
    type_ = type;
    if (visible_) return;
    visible_ = true;
    post(kWillShowNotification, hiddenFrame(), shownFrame());
    post(kDidShowNotification, hiddenFrame(), shownFrame());
}

void Keyboard::hide() {
    if (handOver_ > 0) {
        hidePending_ = true;
        return;
    }
    if (!visible_) return;
    visible_ = false;
    post(kWillHideNotification, shownFrame(), hiddenFrame());
    post(kDidHideNotification, shownFrame(), hiddenFrame());
}

// handOver_ is left alone, because hand-overs still alive will count it down themselves.
void Keyboard::reset() {
    visible_ = false;
    hidePending_ = false;
    type_ = KeyboardType::Default;
}

KeyboardHandOver::KeyboardHandOver() { ++Keyboard::shared().handOver_; }
KeyboardHandOver::~KeyboardHandOver() {
    auto& k = Keyboard::shared();
    // The count is zero before hide is called, otherwise hide would just set the request again.
    if (--k.handOver_ == 0 && k.hidePending_) {
        k.hidePending_ = false;
        k.hide();
    }
}

Rect Keyboard::frameFromUserInfo(const Value& userInfo, const char* key) {
    const Value& v = userInfo[key];
    if (!v.isArray() || v.size() != 4) return {};
    return {v.at(0).doubleValue(), v.at(1).doubleValue(), v.at(2).doubleValue(), v.at(3).doubleValue()};
}

bool Keyboard::typeText(const std::string& text) {
    if (!visible_) return false;
    // One keystroke per character, as a person types.
    std::u16string units = text::toUtf16(text);
    // The responder is looked up for each character, since inserting one may move the focus; false
    // can therefore come after part of the text was typed.
    for (size_t i = 0; i < units.size(); ++i) {
        auto first = Responder::currentFirstResponder();  // keeps it alive across the call
        auto* input = dynamic_cast<TextInput*>(first.get());
        if (!input) return false;
        // A surrogate pair goes in as one character: U+1F600 is D83D DE00, so n is 2 and i skips
        // the second unit.
        size_t n = (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size()) ? 2 : 1;
        input->insertText(text::fromUtf16(units.substr(i, n)));
        i += n - 1;
    }
    return true;
}

bool Keyboard::pressDelete() {
    auto first = Responder::currentFirstResponder();
    auto* input = dynamic_cast<TextInput*>(first.get());
    if (!visible_ || !input) return false;
    input->deleteBackward();
    return true;
}

bool Keyboard::pressReturn() {
    auto first = Responder::currentFirstResponder();
    auto* input = dynamic_cast<TextInput*>(first.get());
    if (!visible_ || !input) return false;
    input->returnKeyPressed();
    return true;
}

}  // namespace platform
