/*
 * Builds paths out of straight segments and draws them, filled whole and stroked up to a fraction
 * of their length. A path is a list of point runs, and length, pointAtFraction and addPrefixTo
 * walk those runs in the same order, so they agree on where a fraction falls. The setters store a
 * value and ask for a redraw. drawRect then works out the stroke's end for that moment, from an
 * animation if one is in effect, and has addPrefixTo put that much of the path into the context.
 */
#include "platform/ui/ShapeLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/dispatch/Clock.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/LayerAnimation.h"

namespace platform {

namespace {

// Segments of a flattened full circle.
constexpr int kSegmentsPerTurn = 96;

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

// Gives the run that new points join. After closePath, or on an empty path, it starts a new run,
// so a closed outline is never extended.
ShapePath::Subpath& ShapePath::current() {
    if (subpaths_.empty() || subpaths_.back().closed) subpaths_.push_back({});
    return subpaths_.back();
}

void ShapePath::moveTo(Point p) { subpaths_.push_back({{p}, false}); }

void ShapePath::lineTo(Point p) { current().points.push_back(p); }

// The sweep is first given the sign that the direction asks for by adding or taking away whole
// turns: clockwise from 3π/2 to 0 is -3π/2, which becomes π/2. A sweep that already has the right
// sign is kept, even beyond one turn.
void ShapePath::addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise) {
    double sweep = endAngle - startAngle;
    if (clockwise && sweep < 0) sweep += 2 * std::numbers::pi * std::ceil(-sweep / (2 * std::numbers::pi));
    if (!clockwise && sweep > 0) sweep -= 2 * std::numbers::pi * std::ceil(sweep / (2 * std::numbers::pi));
    // A quarter turn is 0.25 * 96 = 24 segments. At least one step is kept, so the division by
    // steps below holds for a zero sweep too.
    const int steps = std::max(1, int(std::ceil(std::abs(sweep) / (2 * std::numbers::pi) * kSegmentsPerTurn)));
    auto at = [&](double a) { return Point{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}; };
    auto& sub = current();
    // If the run already has points, this one joins the arc to them with a straight segment.
    sub.points.push_back(at(startAngle));
    for (int i = 1; i <= steps; ++i) sub.points.push_back(at(startAngle + sweep * i / steps));
}

void ShapePath::addRoundedRect(const Rect& rect, double radius) {
    // The radius is held to half the shorter side so that opposite corners cannot overlap: a 100
    // by 40 rectangle with radius 30 gets 20.
    const double r = std::clamp(radius, 0.0, std::min(rect.size.width, rect.size.height) / 2);
    const double x0 = rect.origin.x, y0 = rect.origin.y;
    const double x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    const double pi = std::numbers::pi;
    moveTo({x0 + r, y0});
    lineTo({x1 - r, y0});
    if (r > 0) addArc({x1 - r, y0 + r}, r, -pi / 2, 0, true);
    lineTo({x1, y1 - r});
    if (r > 0) addArc({x1 - r, y1 - r}, r, 0, pi / 2, true);
    lineTo({x0 + r, y1});
    if (r > 0) addArc({x0 + r, y1 - r}, r, pi / 2, pi, true);
    lineTo({x0, y0 + r});
    if (r > 0) addArc({x0 + r, y0 + r}, r, pi, 3 * pi / 2, true);
    closePath();
}

// Repeats the first point at the end, so the closing edge counts in the length and is drawn like
// any other segment. Closing twice, or closing an empty path, does nothing.
void ShapePath::closePath() {
    if (subpaths_.empty()) return;
    auto& sub = subpaths_.back();
    if (sub.closed || sub.points.empty()) return;
    sub.points.push_back(sub.points.front());
    sub.closed = true;
}

double ShapePath::length() const {
    double total = 0;
    for (const auto& sub : subpaths_)
        for (size_t i = 1; i < sub.points.size(); ++i) total += distance(sub.points[i - 1], sub.points[i]);
    return total;
}

// Uses up the wanted length segment by segment, then interpolates. With segments of 30 and 10,
// fraction 0.9 means 36: the first segment leaves 6, and 6 / 10 gives t = 0.6 on the second. Gaps
// between runs take no length. An empty path gives a default point.
Point ShapePath::pointAtFraction(double fraction) const {
    if (subpaths_.empty() || subpaths_.front().points.empty()) return {};
    double left = std::clamp(fraction, 0.0, 1.0) * length();
    Point last = subpaths_.front().points.front();
    for (const auto& sub : subpaths_)
        for (size_t i = 1; i < sub.points.size(); ++i) {
            const double d = distance(sub.points[i - 1], sub.points[i]);
            // Repeated points make segments of zero length, which must not reach the division.
            if (left <= d && d > 0) {
                const double t = left / d;
                return {sub.points[i - 1].x + (sub.points[i].x - sub.points[i - 1].x) * t,
                        sub.points[i - 1].y + (sub.points[i].y - sub.points[i - 1].y) * t};
            }
            left -= d;
            last = sub.points[i];
        }
    // Reached when rounding leaves a little length over, or when no segment has any length.
    return last;
}

// Adds to the context's current path without beginning or drawing it; the caller does both. The
// segment where the length runs out is cut by interpolation, and later runs are not started.
void ShapePath::addPrefixTo(GraphicsContext& ctx, double fraction) const {
    double left = std::clamp(fraction, 0.0, 1.0) * length();
    for (const auto& sub : subpaths_) {
        if (sub.points.empty() || left <= 0) return;
        ctx.moveTo(sub.points.front().x, sub.points.front().y);
        for (size_t i = 1; i < sub.points.size(); ++i) {
            const double d = distance(sub.points[i - 1], sub.points[i]);
            if (left < d) {
                const double t = left / d;
                ctx.lineTo(sub.points[i - 1].x + (sub.points[i].x - sub.points[i - 1].x) * t,
                           sub.points[i - 1].y + (sub.points[i].y - sub.points[i - 1].y) * t);
                return;
            }
            ctx.lineTo(sub.points[i].x, sub.points[i].y);
            left -= d;
        }
    }
}

std::string ShapeLayer::describeContent() const {
    char text[48];
    std::snprintf(text, sizeof text, "strokeEnd=%.2f", presentationStrokeEnd());
    return text;
}

void ShapeLayer::setPath(std::shared_ptr<const ShapePath> path) {
    path_ = std::move(path);
    setNeedsDisplay();
}

void ShapeLayer::setStrokeColor(const Color& c) {
    strokeColor_ = c;
    setNeedsDisplay();
}

void ShapeLayer::setFillColor(std::optional<Color> c) {
    fillColor_ = c;
    setNeedsDisplay();
}

void ShapeLayer::setLineWidth(double w) {
    lineWidth_ = w;
    setNeedsDisplay();
}

void ShapeLayer::setStrokeEnd(double end) {
    strokeEnd_ = std::clamp(end, 0.0, 1.0);
    setNeedsDisplay();
}

// Starts from the stored value and lets each "strokeEnd" effect replace it, so the last one in key
// order wins. Clamping keeps an animated value such as 1.2 at 1.
double ShapeLayer::presentationStrokeEnd() const {
    double end = strokeEnd_;
    const double now = Clock::monotonic();
    for (const auto& key : animationKeys()) {
        const LayerAnimation* a = animationForKey(key);
        if (!a) continue;
        for (const auto& e : a->effectsAt(now))
            if (e.animation->keyPath == "strokeEnd") end = std::clamp(e.value, 0.0, 1.0);
    }
    return end;
}

void ShapeLayer::drawRect(const Rect&) {
    auto* ctx = GraphicsContext::current();
    if (!ctx || !path_) return;
    // Saved and restored around the drawing so that the colours and line width set here do not
    // leak into what is drawn next.
    ctx->saveGState();
    if (fillColor_) {
        ctx->setFillColor(*fillColor_);
        ctx->beginPath();
        // The fill takes the whole path whatever strokeEnd is, and comes first so that the stroke
        // lies on top.
        path_->addPrefixTo(*ctx, 1);
        ctx->drawPath(PathDrawingMode::Fill);
    }
    const double end = presentationStrokeEnd();
    if (end > 0 && lineWidth_ > 0) {
        ctx->setStrokeColor(strokeColor_);
        ctx->setLineWidth(lineWidth_);
        ctx->beginPath();
        path_->addPrefixTo(*ctx, end);
        ctx->drawPath(PathDrawingMode::Stroke);
    }
    ctx->restoreGState();
}

}  // namespace platform
