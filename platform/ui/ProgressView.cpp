/*
 * Keeps a clamped fraction and paints it as two rectangles, the whole track first and the filled
 * part over it.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/GraphicsContext.h"

namespace platform {

std::string ProgressView::describeContent() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "progress=%.2f", progress_);
    return buf;
}

void ProgressView::setProgress(double p, bool) {
    progress_ = std::clamp(p, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::drawRect(const Rect&) {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx) return;
    Rect b = bounds();
    ctx->setFillColor(track_);
    ctx->fillRect(b);
    ctx->setFillColor(tint_);
    // A bar 200 wide at progress 0.25 is filled for 50 from its left edge.
    ctx->fillRect({b.origin.x, b.origin.y, b.size.width * progress_, b.size.height});
}

}  // namespace platform
