/*
 * Draws a round button with a glyph inside and a caption below, and turns touches into calls of
 * pressBlock_. persistPressed_ chooses between two behaviours: a plain button lights at touch-down
 * and, 100 ms after the finger lifts, goes dark and reports; a toggle flips at touch-down and
 * keeps the new state. drawingFor works out colours and rectangles from the current state without
 * painting, and drawRect paints the result. The touch methods change the look through setPressed,
 * which also asks for the redraw.
 */
#include "app/calling/ui/controls/VoipSimpleButton.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Touch.h"

using platform::Color;
using platform::Rect;

namespace {

platform::Font iconFont() {
    // 30 points on a screen 414 wide and in proportion elsewhere, so 360 wide gives about 26. The
    // system font at the same size is used when the named font is not found.
    const double size = 30.0 * screenWidth() / 414;
    return platform::Font::fontWithName("iPhoneIcon3", size).value_or(platform::Font::systemFont(size));
}

// Measuring and drawing both use this font; they must agree for the caption to stay centred.
platform::Font captionFont() { return platform::Font::systemFont(13); }

std::string textOrEmpty(const std::optional<std::string>& text) { return text.value_or(std::string()); }

}  // namespace

std::shared_ptr<VoipSimpleButton> VoipSimpleButton::initWithFrame(const Rect& frame) {
    return std::make_shared<VoipSimpleButton>(frame);
}

VoipSimpleButton::VoipSimpleButton(const Rect& frame)
    : View(frame),
      customFont_(iconFont()),
      bgHighlighColor_(ZVDialerResourceManager::getColorForStyle("outgoing_button_highlight_color")),
      fontIconHighlightColor_(Color::rgba(15 / 255.0, 116 / 255.0, 217 / 255.0, 1)) {
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
}

std::string VoipSimpleButton::describeContent() const {
    std::string out;
    if (text_ && !text_->empty()) out = platform::Label::describeText(*text_);
    if (pressed_) out += out.empty() ? "pressed" : " pressed";
    return out;
}

// Changes the look only; pressBlock_ is not called from here.
void VoipSimpleButton::setPressed(bool pressed) {
    pressed_ = pressed;
    setNeedsDisplay();
}

VoipSimpleButton::Drawing VoipSimpleButton::drawingFor(const Rect& rect) const {
    Drawing d;
    const double w = rect.size.width;
    const double x = rect.origin.x, y = rect.origin.y;
    // The circle takes its size from the width alone. A width of 60 gives a ring 58 across and a
    // caption starting at 64, so a frame meant to hold the caption must be taller than it is wide.
    d.ring = {x + 1, y + 1, w - 2, w - 2};
    d.ringColor = borderColor_.value_or(Color::white(1, 0.5));
    if (pressed_) {
        d.discFill = bgHighlighColor_;
        d.glyph = textOrEmpty(fontIconTextPressed_);
        d.glyphColor = fontIconHighlightColor_;
    } else {
        d.glyph = textOrEmpty(fontIconText_);
        // At rest the glyph shares the ring's colour. During a press the ring and caption keep
        // that colour and only the glyph changes.
        d.glyphColor = d.ringColor;
    }
    auto& measurer = platform::TextMeasurer::shared();
    if (!d.glyph.empty()) {
        const auto s = measurer.sizeOfText(d.glyph, customFont_);
        // The 2 taken off and the 1 added cancel out to plain centring: a glyph 20 wide in a width
        // of 60 starts at 20.
        d.glyphRect = {x + (w - 2 - s.width) / 2 + 1, y + (w - 2 - s.height) / 2 + 1, s.width, s.height};
    }
    d.caption = textOrEmpty(text_);
    if (!d.caption.empty()) {
        const auto t = measurer.sizeOfText(d.caption, captionFont());
        d.captionRect = {x + (w - t.width) / 2, y + w + 4, t.width, t.height};
    }
    return d;
}

void VoipSimpleButton::drawRect(const Rect& rect) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    // Laid out from the whole bounds, because the rect passed in may cover only part of them.
    const Drawing d = drawingFor(bounds());
    (void)rect;
    ctx->saveGState();
    if (d.discFill) {
        ctx->setFillColor(*d.discFill);
        ctx->beginPath();
        ctx->addEllipse(d.ring);
        ctx->drawPath(platform::PathDrawingMode::Fill);
    }
    ctx->setStrokeColor(d.ringColor);
    ctx->setLineWidth(1.0);
    ctx->beginPath();
    ctx->addEllipse(d.ring);
    ctx->drawPath(platform::PathDrawingMode::Stroke);
    auto& measurer = platform::TextMeasurer::shared();
    if (!d.glyph.empty()) {
        platform::TextStyle style;
        style.font = customFont_;
        style.color = d.glyphColor;
        measurer.drawText(*ctx, d.glyph, style, d.glyphRect);
    }
    if (!d.caption.empty()) {
        platform::TextStyle style;
        style.font = captionFont();
        style.color = d.ringColor;
        measurer.drawText(*ctx, d.caption, style, d.captionRect);
    }
    ctx->restoreGState();
}

void VoipSimpleButton::touchesBegan(const platform::TouchList& touches, const platform::Event&) {
    if (touches.empty()) return;
    touchBeginPoint_ = touches.front()->locationInView(this);
    touchCanceled_ = false;
    // A toggle changes state already here, so pressed_ holds the new value by the time
    // touchesEnded runs pressBlock_.
    setPressed(persistPressed_ ? !pressed_ : true);
}

void VoipSimpleButton::touchesMoved(const platform::TouchList& touches, const platform::Event&) {
    if (touches.empty()) return;
    const auto p = touches.front()->locationInView(this);
    // Only sideways movement counts, in whole points: from 10.9 to 31.1 is 31 - 10 = 21. Once past
    // the limit the touch stays cancelled, even if the finger comes back.
    const long dx = static_cast<long>(std::trunc(p.x)) - static_cast<long>(std::trunc(touchBeginPoint_.x));
    if (std::labs(dx) > kSlideLimit) touchCanceled_ = true;
}

void VoipSimpleButton::touchesEnded(const platform::TouchList&, const platform::Event&) {
    // A toggle does not look at touchCanceled_: its state has already flipped, so it reports even
    // after a slide.
    if (persistPressed_) {
        if (pressBlock_) pressBlock_();
        return;
    }
    // The release holds the button until it has run.
    auto self = std::static_pointer_cast<VoipSimpleButton>(shared_from_this());
    platform::Queue::main()->after(std::chrono::milliseconds(100), [self] {
        // The button is released first, so a pressBlock_ that sets the pressed look itself has the
        // last word.
        self->setPressed(false);
        if (self->pressBlock_ && !self->touchCanceled_) self->pressBlock_();
    });
}

void VoipSimpleButton::touchesCancelled(const platform::TouchList&, const platform::Event&) {
    // The look the touch changed goes back; nothing is reported.
    setPressed(persistPressed_ ? !pressed_ : false);
    touchCanceled_ = true;
}
