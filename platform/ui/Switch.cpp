/*
 * Draws a switch as a rounded track with a round thumb, and flips it when a touch ends inside
 * while it is enabled. Both a tap and code change the state through setOn, but only the tap path
 * goes on to send ValueChanged.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/GraphicsContext.h"

namespace platform {

Switch::Switch() : Switch(Rect{}) {}

Switch::Switch(const Rect& frame) : Control(Rect{frame.origin.x, frame.origin.y, kWidth, kHeight}) { setOpaque(false); }

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::endTrackingWithTouch(const Touch* touch, const Event* event) {
    Control::endTrackingWithTouch(touch, event);
    if (!isTouchInside() || !isEnabled()) return;
    setOn(!on_);
    sendActionsForControlEvents(ControlEvents::ValueChanged, event);
}

void Switch::drawRect(const Rect&) {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx) return;
    Rect b = bounds();
    ctx->setFillColor(on_ ? onTint_ : Color::white(0.9));
    ctx->beginPath();
    ctx->addRoundedRect(b, b.size.height / 2);
    ctx->drawPath(PathDrawingMode::Fill);
    double d = b.size.height - 4;
    ctx->setFillColor(thumbTint_);
    ctx->beginPath();
    // At 51 by 31 the thumb is 27 wide, with its left edge at 2 when off and 51 - 27 - 2 = 22 when
    // on.
    ctx->addEllipse({on_ ? b.size.width - d - 2 : 2, 2, d, d});
    ctx->drawPath(PathDrawingMode::Fill);
}

}  // namespace platform
