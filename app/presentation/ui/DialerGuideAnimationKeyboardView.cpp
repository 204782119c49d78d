/*
 * Runs a scripted sequence of key presses on a drawn pad. Each press goes round a loop:
 * startAnimation or onAnimationStop starts a ripple, the ripple calls showViewAnimation, which
 * puts up a bubble, and the bubble calls onAnimationStop, which moves time_ on. One press takes
 * about 0.6 + 0.3 + 0.8 = 1.7 s. time_ is the shared position in the script, and cancelled_ closes
 * every entry to the loop for good, as nothing resets it.
 */
#include "app/presentation/ui/DialerGuideAnimationKeyboardView.h"

#include <algorithm>
#include <cctype>

#include "app/presentation/ui/DialerGuideAnimationKey.h"
#include "app/presentation/ui/DialerGuideAnimationStringView.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"

using platform::Rect;

namespace {

// A size of 0 leaves the choice to DialerGuideAnimationKey's default.
struct KeyFace {
    const char* digit;
    const char* letters;
    int digitSize;
    int letterSize;
};

// The position in this table is the key index used for cells, ripples and bubbles, so the order
// must stay row by row.
constexpr KeyFace kKeys[12] = {{"1", "", 0, 0},     {"2", "ABC", 0, 0},     {"3", "DEF", 0, 0},  {"4", "GHI", 0, 0},
                               {"5", "JKL", 0, 0},  {"6", "MNO", 0, 0},     {"7", "PQRS", 0, 0}, {"8", "TUV", 0, 0},
                               {"9", "WXYZ", 0, 0}, {"*", "全键盘", 40, 0}, {"0", "+", 0, 14},   {"#", "粘帖", 20, 0}};

}  // namespace

// Finds the key whose letters contain the press's upper-cased first character: "m" becomes M,
// found in "MNO", giving index 5. The result is -1 for a press out of range or a letter on no key.
// The animation methods index with it unchecked, so the first kPresses letters must all be on the
// pad.
int DialerGuideAnimationKeyboardView::keyOfPress(int press) {
    const auto& letters = DialerGuideAnimationStringView::pinyinLetters();
    if (press < 0 || press >= static_cast<int>(letters.size())) return -1;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[press][0])));
    for (int k = 0; k < 12; ++k)
        if (std::string(kKeys[k].letters).find(letter) != std::string::npos) return k;
    return -1;
}

std::shared_ptr<DialerGuideAnimationKeyboardView> DialerGuideAnimationKeyboardView::initWithFrame(const Rect& frame) {
    auto pad = std::make_shared<DialerGuideAnimationKeyboardView>(frame);
    // Called after make_shared because build uses shared_from_this, which does not work inside the
    // constructor.
    pad->build();
    return pad;
}

DialerGuideAnimationKeyboardView::DialerGuideAnimationKeyboardView(const Rect& frame) : View(frame) {}

Rect DialerGuideAnimationKeyboardView::cellOf(int key) const {
    const double w = bounds().size.width, h = bounds().size.height;
    // The remainder gives the column and the integer quotient the row. On a pad 360 by 240, key 7
    // is in column 1, row 2, so its cell starts at (120, 125) and measures 120 by 60.
    return {(key % 3) * w / 3, (key / 3) * h / 4 + 5, w / 3, h / 4};
}

void DialerGuideAnimationKeyboardView::build() {
    auto background = std::make_shared<platform::ImageView>(bounds());
    background->setImage(ZVDialerResourceManager::getImage("dialer_guide_keyboard_bg@2x.png"));
    addSubview(background);
    auto self = std::static_pointer_cast<DialerGuideAnimationKeyboardView>(shared_from_this());
    for (int k = 0; k < 12; ++k) {
        auto ripple = std::make_shared<DialerGuideAnimationKeyAnimation>(cellOf(k));
        ripple->setBackgroundColor(platform::Color::clearColor());
        ripple->setTag(k);
        ripple->setDelegate(std::weak_ptr<DialerGuideAnimationKeyAnimationDelegate>(self));
        addSubview(ripple);
        aniArray_.push_back(ripple);
    }
    // A second loop puts all the keys above all the ripples, so the highlight never covers a
    // digit.
    for (int k = 0; k < 12; ++k) {
        auto key = std::make_shared<DialerGuideAnimationKey>(cellOf(k));
        key->setBackgroundColor(platform::Color::clearColor());
        key->firstLetter = kKeys[k].digit;
        key->secondLetter = kKeys[k].letters;
        key->firstSize = kKeys[k].digitSize;
        key->subSize = kKeys[k].letterSize;
        addSubview(key);
        viewArray_.push_back(key);
    }
}

void DialerGuideAnimationKeyboardView::startAnimation() {
    if (cancelled_) return;
    time_ = 0;
    aniArray_[static_cast<size_t>(keyOfPress(0))]->startAnimation();
    if (auto d = delegate_.lock()) d->onStartAnimation(0);
}

void DialerGuideAnimationKeyboardView::showViewAnimation() {
    if (cancelled_ || time_ >= kPresses) return;
    const int k = keyOfPress(time_);
    const double w = bounds().size.width, h = bounds().size.height;
    // Centres an 80 by 54 bubble on the key's column, h / 5 above the top of its cell. On a 360 by
    // 240 pad, key 5 has its cell at (240, 65), so the bubble starts at (260, 17) before it rises.
    const Rect frame((k % 3) * w / 3 + (w / 3 - 80) / 2, (k / 3) * h / 4 + 5 - h / 5, 80, 54);
    auto bubble = DialerGuideAnimationBoardView::initWithFrameAndTitleAndTag(
        frame, DialerGuideAnimationStringView::pinyinLetters()[static_cast<size_t>(time_)], k);
    bubble->setDelegate(std::weak_ptr<DialerGuideAnimationBoardViewDelegate>(
        std::static_pointer_cast<DialerGuideAnimationKeyboardView>(shared_from_this())));
    addSubview(bubble);
    // Held weakly: the pad's subview list owns the bubble, and this empties by itself once the
    // bubble is gone.
    bubble_ = bubble;
    bubble->startAnimation();
}

void DialerGuideAnimationKeyboardView::onAnimationStop() {
    if (cancelled_) return;
    ++time_;
    // After the last press time_ stays at kPresses, which also makes showViewAnimation ignore a
    // late call.
    if (time_ >= kPresses) {
        if (auto d = delegate_.lock()) d->onAnimationOver();
        return;
    }
    aniArray_[static_cast<size_t>(keyOfPress(time_))]->startAnimation();
    if (auto d = delegate_.lock()) d->onStartAnimation(time_);
}

void DialerGuideAnimationKeyboardView::cancel() {
    // Set first, so that a callback arriving during or after the teardown cannot start another
    // press.
    cancelled_ = true;
    for (const auto& ripple : aniArray_) ripple->stopAnimation();
    if (auto bubble = bubble_.lock()) bubble->cancel();
}
