/*
 * Lays out and draws a text bubble beside a given point. The constructor measures the text once
 * and splits its width around the point; bubblePolygon derives the outline from those numbers, and
 * textRect and drawRect both build on that outline. Text, point and sizes do not change after
 * construction, so the geometry can be recomputed on each call.
 */
#include "app/presentation/ui/CommonCoverGuide.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

using platform::Point;

platform::Font CommonCoverGuide::bubbleFont() {
    return platform::Font::systemFont(17 * platform::Screen::mainScreen().bounds().size.width / 360);
}

std::shared_ptr<CommonCoverGuide> CommonCoverGuide::initWithBardisplayAndGuidePoint(const std::string& text,
                                                                                    Point point) {
    return std::make_shared<CommonCoverGuide>(text, point);
}

CommonCoverGuide::CommonCoverGuide(const std::string& text, Point point)
    : View(platform::Screen::mainScreen().bounds()), text_(text), point_(point) {
    const double w = platform::Screen::mainScreen().bounds().size.width;
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.6));
    // Measured with the same bubbleFont that drawRect uses; a different font in either place would
    // make the text miss its box.
    textSize_ = platform::TextMeasurer::shared().sizeOfText(text_, bubbleFont());
    // The further the point lies from the right edge, the more of the bubble lies right of it.
    rightWidth_ = (w - point.x) / w * textSize_.width;
}

std::string CommonCoverGuide::describeContent() const { return platform::Label::describeText(text_); }

// The box is the text plus 10 points of padding on each side, and its lower edge lies 10 above the
// point. With x = 90, y = 300, text 200 by 20 and rightWidth_ 150, right is 252, left 32, bottom
// 290 and top 250. The order of the corners matters: textRect takes index 4 as the upper left one.
std::vector<Point> CommonCoverGuide::bubblePolygon() const {
    const double px = point_.x, py = point_.y, tw = textSize_.width, th = textSize_.height, r = rightWidth_;
    const double right = px + 12 + r, left = right - (tw + 20), bottom = py - 10, top = bottom - (th + 20);
    return {{px, py}, {px + 12, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}, {px, bottom}};
}

platform::Rect CommonCoverGuide::textRect() const {
    const Point upperLeft = bubblePolygon()[4];
    return {upperLeft.x + 10, upperLeft.y + 10, textSize_.width, textSize_.height};
}

void CommonCoverGuide::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    const auto polygon = bubblePolygon();
    ctx->saveGState();
    ctx->setFillColor(platform::Color::whiteColor());
    ctx->beginPath();
    ctx->moveTo(polygon[0].x, polygon[0].y);
    for (size_t i = 1; i < polygon.size(); ++i) ctx->lineTo(polygon[i].x, polygon[i].y);
    // Closing adds the tail's vertical edge, from the last corner straight down to the tip.
    ctx->closePath();
    ctx->drawPath(platform::PathDrawingMode::Fill);
    platform::TextStyle style;
    style.font = bubbleFont();
    style.color = platform::Color::blackColor();
    platform::TextMeasurer::shared().drawText(*ctx, text_, style, textRect());
    ctx->restoreGState();
}

void CommonCoverGuide::touchesBegan(const platform::TouchList&, const platform::Event&) {
    // Removal may drop the last owner of this view, so it is held until the method ends.
    auto keep = shared_from_this();
    removeFromSuperview();
}
