/*
 * Keeps the strokes of a gesture and turns a gesture of exactly one stroke into a square
 * thumbnail. For the image, the bounding box of the points is widened to a square and padded, and
 * the points are shifted into it and joined by straight lines as one path. Any other number of
 * strokes, or a stroke with fewer than two points, gives no image.
 */
#include "app/gesture/Gesture.h"

#include <algorithm>
#include <cmath>

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

void Gesture::addStrokieToGesture(const std::shared_ptr<Strokie>& stroke) {
    if (stroke) strokiesArray_.push_back(stroke);
}

void Gesture::removeStrokieToGesture(const std::shared_ptr<Strokie>& stroke) {
    if (!stroke) return;
    // Compares pointers, not shapes, and removes every entry that holds this stroke.
    strokiesArray_.erase(std::remove(strokiesArray_.begin(), strokiesArray_.end(), stroke), strokiesArray_.end());
}

// Needs at least one point: with none, the starting extremes remain and the size comes out
// negative. convertToImage checks the count first.
platform::Rect Gesture::boundBox(const GesturePoints& points) {
    constexpr float kLargest = 3.4028235e38f;
    float minX = kLargest, minY = kLargest, maxX = -kLargest, maxY = -kLargest;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Subtracts in double, as the difference of two large floats could overflow a float.
    return {{minX, minY}, {static_cast<double>(maxX) - minX, static_cast<double>(maxY) - minY}};
}

// Extends the shorter side equally both ways, so the centre stays put: a box of 100 by 40 at y 10
// becomes 100 by 100 at y -20.
platform::Rect Gesture::squareBoundBox(const platform::Rect& box) {
    platform::Rect square = box;
    const double w = box.size.width, h = box.size.height;
    if (w == h) return square;
    if (w > h) {
        square.origin.y -= (w - h) / 2;
        square.size = {w, w};
    } else {
        square.origin.x -= (h - w) / 2;
        square.size = {h, h};
    }
    return square;
}

platform::Point Gesture::mapPointFromOriginWithPadding(GesturePoint point, platform::Point origin, double padding) {
    return {point.x - origin.x + padding, point.y - origin.y + padding};
}

std::shared_ptr<platform::Image> Gesture::convertToImage() const {
    if (strokiesArray_.size() != 1) return nullptr;
    const GesturePoints& points = strokiesArray_.front()->pointsArray();
    if (points.size() <= 1) return nullptr;
    const platform::Rect square = squareBoundBox(boundBox(points));
    // A fifth of the side on every edge: a square of 100 gets 20 all round and an image of 140.
    const double padding = 0.2 * square.size.width;
    const platform::Size size{square.size.width + 2 * padding, square.size.height + 2 * padding};
    // A stroke on one spot has nothing to draw.
    if (!(size.width >= 1) || !std::isfinite(size.width)) return nullptr;
    platform::ImageContext::begin(size, false, 1);
    auto* ctx = platform::GraphicsContext::current();
    ctx->clearRect({{0, 0}, size});
    ctx->setLineWidth(thumbnailLineWidth(size.width));
    ctx->setStrokeColor(ZVDialerResourceManager::getColorForStyle("gestureDrawBoard_stroke_color")
                            .value_or(platform::Color::blackColor()));
    ctx->beginPath();
    const auto first = mapPointFromOriginWithPadding(points.front(), square.origin, padding);
    ctx->moveTo(first.x, first.y);
    for (size_t i = 1; i < points.size(); ++i) {
        const auto p = mapPointFromOriginWithPadding(points[i], square.origin, padding);
        ctx->lineTo(p.x, p.y);
    }
    ctx->drawPath(platform::PathDrawingMode::Stroke);
    // The image has to be taken before end closes the context it is drawn in.
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return image;
}
