/*
 * Lays out, draws and reads the touches of the keypad as one view, with no subview per key. The
 * constructor fixes the geometry from the frame and the screen size, and both keyRect for drawing
 * and keyIndexAt for touches work from it. A touch-down stores the key in touchCharacter_, which
 * drawRect reads to find the lit key. The end of the touch starts a timer whose ticks run
 * animateRefresh, until the last one clears the key again.
 */
#include "app/calling/ui/controls/CallKeyboard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "app/uikit/ScreenMetrics.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Touch.h"

using platform::Color;
using platform::Rect;

namespace {

bool shortScreen() { return screenHeight() < 500; }

}  // namespace

std::shared_ptr<CallKeyboard> CallKeyboard::initWithFrameAndDelegate(const Rect& frame,
                                                                     std::weak_ptr<CallKeyboardDelegate> delegate) {
    return std::make_shared<CallKeyboard>(frame, std::move(delegate));
}

// animateColor_ is copied from hightlightColor_, and members are initialised in the order the
// class declares them, so hightlightColor_ must stay declared before it.
CallKeyboard::CallKeyboard(const Rect& frame, std::weak_ptr<CallKeyboardDelegate> delegate)
    : View(frame),
      numbers_{"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"},
      font_(platform::Font::systemFont(shortScreen() ? 24 : 30)),
      delegate_(std::move(delegate)),
      hightlightColor_(Color::rgba(15 / 255.0, 116 / 255.0, 217 / 255.0, 1)),
      animateColor_(hightlightColor_) {
    const float scale = screenWidth() / 360;
    const float w = static_cast<float>(frame.size.width), h = static_cast<float>(frame.size.height);
    width_ = (shortScreen() ? 60 : 65) * scale;
    hGap_ = vGap_ = 10 * scale;
    // The width that keys and gaps leave over is split between the two sides. With keys of 65 and
    // gaps of 10, a frame 260 wide gives (260 - 195 - 20) / 2 = 22.5.
    hPadding_ = (w - 3 * width_ - 2 * hGap_) / 2;
    // Two gaps, not three: the rows sit half a gap below the centre.
    vPadding_ = (h - 4 * width_ - 2 * vGap_) / 2;
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
    // Measured once, after font_ is set, and used to centre every key but the star.
    caracterSize_ = platform::TextMeasurer::shared().sizeOfText("1", font_);
}

// The timer holds the keypad only weakly, so the keypad can go away in the middle of a fade and
// has to stop the timer itself.
CallKeyboard::~CallKeyboard() { stopTimer(); }

std::string CallKeyboard::describeContent() const {
    return touchCharacter_ ? "touched=" + platform::Label::describeText(*touchCharacter_) : std::string();
}

// Keys run row by row from the top left: index 10, the 0 key, is row 3, column 1.
Rect CallKeyboard::keyRect(int index) const {
    const int row = index / 3, column = index % 3;
    return {hPadding_ + column * (width_ + hGap_), vPadding_ + row * (width_ + vGap_), width_, width_};
}

std::optional<int> CallKeyboard::keyIndexAt(platform::Point p) const {
    const Rect area{hPadding_, vPadding_, bounds().size.width - 2 * hPadding_, bounds().size.height - 2 * vPadding_};
    // A touch in the outer padding belongs to no key, while one in a gap between keys goes to a
    // neighbour.
    if (!area.contains(p)) return std::nullopt;
    // Boundaries at multiples of a key plus half a gap; the clamps take the right and
    // bottom edges.
    const int column = std::min(2, static_cast<int>((p.x - hPadding_) / (width_ + hGap_ / 2)));
    const int row = std::min(3, static_cast<int>((p.y - vPadding_) / (width_ + vGap_ / 2)));
    // With keys of 65 and gaps of 10 the divisor is 70: a touch 72 from the left padding is column
    // 1, and one at 214 gives 3, which the clamp turns into 2. Without it the sum would name the
    // first key of the next row.
    return row * 3 + column;
}

void CallKeyboard::drawRect(const Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    auto& measurer = platform::TextMeasurer::shared();
    const platform::Font starFont = platform::Font::systemFont(shortScreen() ? 40 : 50);
    ctx->saveGState();
    ctx->setStrokeColor(Color::white(1, 0.5));
    ctx->setLineWidth(1);
    for (int i = 0; i < 12; ++i) {
        const Rect square = keyRect(i);
        // One point in on each side, so that the 1-point outline stays inside the key's square.
        const Rect ring{square.origin.x + 1, square.origin.y + 1, width_ - 2, width_ - 2};
        const std::string& key = numbers_[static_cast<size_t>(i)];
        const bool touched = touchCharacter_ && *touchCharacter_ == key;
        // The disc is filled before the outline and the character are drawn, or it would cover
        // them.
        if (touched) {
            ctx->setFillColor(Color::whiteColor());
            ctx->beginPath();
            ctx->addEllipse(ring);
            ctx->drawPath(platform::PathDrawingMode::Fill);
        }
        ctx->beginPath();
        ctx->addEllipse(ring);
        ctx->drawPath(platform::PathDrawingMode::Stroke);
        platform::TextStyle style;
        // Only the character fades; the disc stays solid white until the touch is cleared.
        style.color = touched ? animateColor_ : Color::whiteColor();
        if (key == "*") {
            // The star sits high in its glyph: larger and lower.
            style.font = starFont;
            const auto s = measurer.sizeOfText(key, starFont);
            measurer.drawText(*ctx, key, style,
                              {square.origin.x + (width_ - s.width) / 2, square.origin.y + (width_ - s.height) / 2 + 7,
                               s.width, s.height});
        } else {
            style.font = font_;
            measurer.drawText(
                *ctx, key, style,
                {square.origin.x + (width_ - caracterSize_.width) / 2,
                 square.origin.y + (width_ - caracterSize_.height) / 2, caracterSize_.width, caracterSize_.height});
        }
    }
    ctx->restoreGState();
}

void CallKeyboard::touchesBegan(const platform::TouchList& touches, const platform::Event&) {
    // A fade still running for the previous key would otherwise clear the new key when it ended.
    stopTimer();
    if (touches.empty()) return;
    const auto index = keyIndexAt(touches.front()->locationInView(this));
    if (!index) return;
    touchCharacter_ = numbers_[static_cast<size_t>(*index)];
    colorAlpha_ = 1;
    animateColor_ = hightlightColor_;
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->onKeyPressed(*touchCharacter_);
}

void CallKeyboard::touchesEnded(const platform::TouchList&, const platform::Event&) {
    if (!touchCharacter_) return;
    stopTimer();
    // A new fade begins at its first step, wherever a stopped one had got to.
    tick_ = 1;
    std::weak_ptr<CallKeyboard> weak = std::static_pointer_cast<CallKeyboard>(shared_from_this());
    timer_ = platform::Timer::scheduled(std::chrono::milliseconds(20), true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->animateRefresh();
    });
}

// Sliding off a key neither cancels nor repeats it.
void CallKeyboard::touchesMoved(const platform::TouchList&, const platform::Event&) {}
void CallKeyboard::touchesCancelled(const platform::TouchList&, const platform::Event&) {}

void CallKeyboard::animateRefresh() {
    // This follows a quarter of a sine: step 1 gives about 0.84, step 5 about 0.29 and step 10
    // gives 0, so the colour drops quickly at first and then eases out.
    colorAlpha_ = static_cast<float>(1 - std::sin(tick_ * std::numbers::pi / 20));
    ++tick_;
    calculateAnimateColor();
    // tick_ has already moved on, so after step 10 it is 11 and the fade ends.
    if (tick_ >= kFadeSteps + 1) {
        stopTimer();
        clearTouch();
    }
    // This comes after clearTouch, so that the last redraw shows the plain ring again.
    setNeedsDisplay();
}

void CallKeyboard::calculateAnimateColor() {
    // Built from the full highlight colour at each step, so colorAlpha_ alone decides the
    // strength.
    animateColor_ = Color::rgba(hightlightColor_.red, hightlightColor_.green, hightlightColor_.blue, colorAlpha_);
}

void CallKeyboard::clearTouch() { touchCharacter_.reset(); }

// Does nothing when no timer runs. The pointer is dropped as well as invalidated, because isFading
// goes by it.
void CallKeyboard::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}
