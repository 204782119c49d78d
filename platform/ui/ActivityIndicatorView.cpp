/*
 * Draws a ring of fading spokes once and leaves the turning to an endless layer rotation, so
 * spinning needs no redraw per frame. The animating flag makes repeated starts and stops harmless
 * and, together with hidesWhenStopped, decides whether the view is hidden.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>

#include "platform/ui/GraphicsContext.h"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(Rect{0, 0, style == ActivityIndicatorStyle::WhiteLarge ? 37.0 : 20.0,
                style == ActivityIndicatorStyle::WhiteLarge ? 37.0 : 20.0}),
      style_(style),
      color_(style == ActivityIndicatorStyle::Gray ? Color::grayColor() : Color::whiteColor()) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    // Matches the initial state, stopped with hidesWhenStopped on.
    setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    double s = style_ == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
    return {s, s};
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    // A stopped spinner follows the new setting at once; a running one stays visible and applies
    // it when it stops.
    if (!animating_) setHidden(h);
}

void ActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.fromValue = 0;
    // A full turn ends at the angle where it began, so the repeats join without a jump.
    spin.toValue = 2 * M_PI;
    spin.duration = 1;
    spin.repeatCount = LayerAnimation::kRepeatForever;
    // stopAnimating() removes the animation by this same key.
    addAnimation(spin, "spin");
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    removeAnimationForKey("spin");
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::drawRect(const Rect&) {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx) return;
    Rect b = bounds();
    double r = std::min(b.size.width, b.size.height) / 2;
    Point c = b.center();
    // Line width and spoke length scale with the smaller side: at 20 points r is 10, so lines are
    // 2 wide and run from 5 to 10 points off the centre.
    ctx->setLineWidth(r / 5);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Opacity climbs around the ring from a quarter of the colour's alpha at spoke 0 to all of
        // it at spoke 11, which makes the rotation visible.
        ctx->setStrokeColor(color_.withAlpha(color_.alpha * (0.25 + 0.75 * i / 11)));
        ctx->beginPath();
        ctx->moveTo(c.x + std::cos(a) * r * 0.5, c.y + std::sin(a) * r * 0.5);
        ctx->lineTo(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
        ctx->drawPath(PathDrawingMode::Stroke);
    }
}

}  // namespace platform
