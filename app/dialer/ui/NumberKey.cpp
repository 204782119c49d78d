/*
 * Turns an entry of the keypad file into a placed key, then draws it and answers presses. The key
 * number decides the frame, text, tone and long-press action, while the file supplies the letters
 * and the skin style. Presses reach the owner through the delegate, as text to enter or as a
 * request to paste or change pads.
 */
#include "app/dialer/ui/NumberKey.h"

#include <cstdlib>

#include "app/dialer/DialerNotifications.h"
#include "app/dialer/ui/KeyDrawing.h"
#include "app/dialer/ui/PhonePadKeyProtocol.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/uikit/media/FennickSystemService.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/NotificationCenter.h"

NumberKey::NumberKey(const platform::Rect& frame) : SuperKey(frame) {
    // The handler captures a bare this, so the registration must end with the key.
    platform::NotificationCenter::defaultCenter().addObserver(this, N_PHONE_PAD_LANGUAGE_CHANGED, nullptr,
                                                              [this](const platform::Notification&) { refresh(); });
}

NumberKey::~NumberKey() = default;  // the base forgets every registration of this key

// Digits 1 to 9 fill three rows from the left; the last row is *, 0, #. With W = 300 and H = 240,
// key 5 is in column 1, row 1, and gets {100, 65, 100, 60}.
platform::Rect NumberKey::frameForNumber(int number) {
    const double W = screenWidth(), H = dialPadHeight();
    int column = (number - 1) % 3, row = (number - 1) / 3;  // truncating, as the layout counts
    if (number == 0) column = 1, row = 3;
    if (number == 10) column = 0, row = 3;
    if (number == 11) column = 2, row = 3;
    return {column * W / 3, row * H / 4 + 5, W / 3, H / 4};
}

// Together with the h / 8 that drawRect adds, the offsets put the text at h - 39 in the top row
// and at 0 in the last, in even steps of (h - 39) / 3. With h = 80 they are 31, 17.3, 3.7 and -10,
// so the text starts at 41, 27.3, 13.7 and 0.
double NumberKey::topAdjustForNumber(int number, double h) {
    if (number >= 1 && number <= 3) return h * 7 / 8 - 39;
    if (number >= 4 && number <= 6) return (2 * h - 78) / 3 - h / 8;
    if (number >= 7 && number <= 9) return (h - 39) / 3 - h / 8;
    return -h / 8;
}

std::shared_ptr<NumberKey> NumberKey::initPhonePadKeyWithDictionary(const platform::Value::Dictionary& entry) {
    auto it = entry.find("number");
    if (it == entry.end()) return nullptr;
    int number = -1;
    if (it->second.isString()) {
        const std::string& text = it->second.stringValue();
        char* end = nullptr;
        long parsed = std::strtol(text.c_str(), &end, 10);
        // Text that does not begin with a number leaves -1 and is refused below; trailing
        // characters are ignored, so "7x" gives 7.
        if (end != text.c_str()) number = static_cast<int>(parsed);
    } else if (!it->second.isNull()) {
        number = it->second.intValue();
    }
    if (number < 0 || number > 11) return nullptr;
    auto key = std::make_shared<NumberKey>(frameForNumber(number));
    key->number = number;
    key->str_number = number == 10 ? "*" : number == 11 ? "#" : std::to_string(number);
    if (number == 10) key->specialSize = 40;
    if (number == 11) key->specialSize = 20;
    auto text = [&](const char* name) {
        auto f = entry.find(name);
        return f != entry.end() && f->second.isString() ? f->second.stringValue() : std::string();
    };
    key->letter = text("letter_eng");
    key->keyStyle = text("key_style");
    key->topAdjust = topAdjustForNumber(number, key->frame().size.height);
    return key;
}

void NumberKey::doWhenPress() {
    auto settings = AppSettingsModel::appSettings();
    if (settings && settings->dial_tone()) FennickSystemService::playKeySound(1200 + number);
    setNeedsDisplay();
    if (auto d = delegate()) d->clickPhonePadKey(str_number);
}

void NumberKey::doWhenLongPress() {
    // Checked before the base call, so in gesture mode the base's long-press handling is skipped
    // as well.
    if (isGestureMode) return;
    SuperKey::doWhenLongPress();
    auto d = delegate();
    if (!d) return;
    // A held digit 1 to 9 only marks the long press: it enters nothing.
    if (number == 0)
        d->clickPhonePadKey("+");
    else if (number == 10)
        d->clickKeyBoardChanged(1);
    else if (number == 11)
        d->clickPaste();
}

NumberKey::LetterFont NumberKey::letterFont(const std::string& letter) {
    LetterFont font{10, 28};
    if (screenHeight() >= 600) font = {12, 27};
    if (letter == "+") font.size += 4, font.offset -= 2;
    return font;
}

void NumberKey::drawRect(const platform::Rect& rect) {
    drawBackground(rect);
    const double w = bounds().size.width, h = bounds().size.height;
    platform::Color digitColor = (being_click ? textColor_ht_ : textColor_).value_or(platform::Color::blackColor());
    if (isAnimation && textColor_ht_) digitColor = *textColor_ht_;
    double y0 = h / 8 + (keyboardHasAnimation ? topAdjust : 0);
    const double size = specialSize ? specialSize : 28;
    KeyDrawing::drawText(str_number, size, digitColor, {w / 4, y0, w / 2, size});
    if (letter.empty()) return;
    // A pressed key draws digit and letters in one colour; a missing minor colour falls back to
    // the digit's.
    platform::Color letterColor = being_click ? digitColor : minorTextColor_.value_or(digitColor);
    if (isAnimation && textColor_ht_) letterColor = *textColor_ht_;
    const auto font = letterFont(letter);
    KeyDrawing::drawText(letter, font.size, letterColor, {w / 4, y0 + font.offset, w / 2, font.size});
}
