/*
 * Draws the row highlight as one closed path, chosen by position_ and then filled and stroked in a
 * single call. The corner radius is read at each draw, so the same path code gives round or square
 * corners.
 */
#include "app/uikit/rows/RoundedCellBackGroundView.h"

#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/GraphicsContext.h"

double RoundedCellBackGroundView::cornerRadius() { return systemMajorVersion() < 7 ? 10 : 0; }

void RoundedCellBackGroundView::drawRect(const platform::Rect& rect) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    const double minX = rect.origin.x, maxX = rect.origin.x + rect.size.width, midX = (minX + maxX) / 2;
    const double minY = rect.origin.y, maxY = rect.origin.y + rect.size.height, midY = (minY + maxY) / 2;
    const double r = cornerRadius();
    ctx->saveGState();
    ctx->setFillColor(fillColor_);
    ctx->setStrokeColor(borderColor_);
    ctx->setLineWidth(0.5);
    ctx->beginPath();
    switch (position_) {
    case 0:  // top
        ctx->moveTo(minX, maxY);
        // The edge is moved in by 1 to keep the 0.5 wide stroke inside the rect. For a 100 by 44
        // rect with radius 10, the side runs up to (0, 11) and the arc ends at (10, 1).
        ctx->addArcToPoint(minX, minY + 1, midX, minY + 1, r);
        ctx->addArcToPoint(maxX, minY + 1, maxX, maxY, r);
        ctx->lineTo(maxX, maxY);
        break;
    case 2:  // bottom
        ctx->moveTo(minX, minY);
        ctx->addArcToPoint(minX, maxY - 1, midX, maxY - 1, r);
        ctx->addArcToPoint(maxX, maxY - 1, maxX, minY, r);
        ctx->lineTo(maxX, minY);
        break;
    case 1:  // middle
        ctx->moveTo(minX, minY);
        ctx->lineTo(maxX, minY);
        ctx->lineTo(maxX, maxY);
        ctx->lineTo(minX, maxY);
        break;
    case 3:  // single
        // Starting halfway up the left side lets all four corners be arcs; closePath then joins
        // back to this point.
        ctx->moveTo(minX, midY);
        ctx->addArcToPoint(minX, minY + 1, midX, minY + 1, r);
        ctx->addArcToPoint(maxX, minY + 1, maxX, midY, r);
        ctx->addArcToPoint(maxX, maxY - 1, midX, maxY - 1, r);
        ctx->addArcToPoint(minX, maxY - 1, minX, midY, r);
        break;
    // An unknown position draws nothing, but must still balance saveGState before leaving.
    default: ctx->restoreGState(); return;
    }
    ctx->closePath();
    ctx->drawPath(platform::PathDrawingMode::FillStroke);
    ctx->restoreGState();
}
