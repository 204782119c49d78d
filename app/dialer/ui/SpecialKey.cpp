/*
 * Makes, sounds and paints the keys of the QWERTY pad on top of the touch tracking in SuperKey.
 * The factory turns a key's text into its settings, and SuperKey later calls doWhenPress or
 * doWhenLongPress when a touch turns out short or long. Both report to the weakly held delegate,
 * so a key without one still plays its tone but changes nothing else. The small caption in subStr
 * does double duty: it is drawn under the main text and also selects the long-press action.
 */
#include "app/dialer/ui/SpecialKey.h"

#include <cmath>

#include "app/dialer/ui/KeyDrawing.h"
#include "app/dialer/ui/PhonePadKeyProtocol.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/uikit/media/FennickSystemService.h"

namespace {
const char* const kNineKeys = "9键";
const char* const kPaste = "粘帖";
}  // namespace

std::shared_ptr<SpecialKey> SpecialKey::initSpecialKeyWithFameAndKeyStringAndKeyToneNumberAndKeyStyle(
    const platform::Rect& frame, const std::string& keyText, int toneNumber, const std::string& keyStyle) {
    auto key = std::make_shared<SpecialKey>(frame);
    key->str_number = keyText;
    key->toneNumber = toneNumber;
    key->keyStyle = keyStyle;
    // The comma joins both assignments under the one if. isMaxWidth makes drawBackground stretch
    // the picture over the key's whole width instead of keeping its proportions.
    if (keyText == "*") key->subStr = kNineKeys, key->isMaxWidth = true;
    if (keyText == "#") key->subStr = kPaste, key->isMaxWidth = true;
    if (keyText == "A") key->isA = true;
    if (keyText == "L") key->isL = true;
    return key;
}

void SpecialKey::doWhenPress() {
    auto settings = AppSettingsModel::appSettings();
    // The tone number is an offset from 1200, so 5 plays sound 1205, while "*" and "#" have fixed
    // sounds. Another key with a tone number of 0 or less stays silent.
    if (settings && settings->dial_tone()) {
        if (str_number == "*")
            FennickSystemService::playKeySound(1210);
        else if (str_number == "#")
            FennickSystemService::playKeySound(1211);
        else if (toneNumber > 0)
            FennickSystemService::playKeySound(1200 + toneNumber);
    }
    // Reported whether or not a tone was played; the sound setting must not affect typing.
    if (auto d = delegate()) d->clickPhonePadKey(str_number);
}

void SpecialKey::doWhenLongPress() {
    // Must run before the delegate check: the base sets have_done_longclick, which stops
    // endClickKeyPad from also counting the lift of the finger as a press.
    SuperKey::doWhenLongPress();
    auto d = delegate();
    if (!d) return;
    if (subStr == kNineKeys)
        d->clickKeyBoardChanged(0);
    else if (subStr == kPaste)
        d->clickPaste();
}

void SpecialKey::drawRect(const platform::Rect& rect) {
    platform::Rect r = rect;
    // "A" gives up 15 points at its left and "L" 15 at its right, so a 50-point wide key paints in
    // 35 points. The bounds do not change.
    if (isA) r.origin.x += 15, r.size.width -= 15;
    if (isL) r.size.width -= 15;
    drawBackground(r);
    const double w = bounds().size.width, h = bounds().size.height;
    platform::Color color = (being_click ? textColor_ht_ : textColor_).value_or(platform::Color::blackColor());
    if (isAnimation && textColor_ht_) color = *textColor_ht_;
    // The text's top depends on its size: in a key 50 points high a letter starts at 14, "*" at 3
    // and "#" at 7. Digits grow to 24 points but keep the letters' top.
    double size = 22, top = std::trunc((h - 22) / 2);
    if (str_number == "*")
        size = 40, top = h / 2 - 22;
    else if (str_number == "#")
        size = 18, top = h / 2 - 18;
    else if (str_number.size() == 1 && str_number[0] >= '0' && str_number[0] <= '9')
        size = 24;
    if (keyboardHasAnimation) top += topAdjust;
    KeyDrawing::drawText(str_number, size, color, {isA ? 15.0 : 0.0, top, std::trunc(r.size.width), r.size.height});
    if (subStr.empty()) return;
    // A pressed key paints its caption in the main text's colour; at rest it takes the minor
    // colour, or the main one if the skin gave none.
    platform::Color sub = being_click ? color : minorTextColor_.value_or(color);
    if (isAnimation && textColor_ht_) sub = *textColor_ht_;
    KeyDrawing::drawText(subStr, 12, sub, {w / 4, h / 2 + (keyboardHasAnimation ? topAdjust : 0), w / 2, 12});
}
