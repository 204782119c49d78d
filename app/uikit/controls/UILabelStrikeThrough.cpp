/*
 * Strokes the line first and then lets the base class draw the text over it. The graphics state is
 * saved and restored around the stroke, so its colour and width do not carry over into the text.
 */
#include "app/uikit/controls/UILabelStrikeThrough.h"

#include "platform/ui/GraphicsContext.h"

void UILabelStrikeThrough::drawRect(const platform::Rect& rect) {
    if (auto* ctx = platform::GraphicsContext::current()) {
        platform::Rect b = bounds();
        // With the origin at 0, a label 20 high gets its line at y = 10.
        double y = (b.size.height - b.origin.y) / 2;
        ctx->saveGState();
        ctx->setStrokeColor(platform::Color::rgba(0, 0, 0, 1));
        ctx->setLineWidth(kLineWidth);
        ctx->beginPath();
        ctx->moveTo(b.origin.x, y);
        ctx->lineTo(b.origin.x + b.size.width, y);
        ctx->drawPath(platform::PathDrawingMode::Stroke);
        ctx->restoreGState();
    }
    VerticallyAlignedLabel::drawRect(rect);
}
