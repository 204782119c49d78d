/*
 * Records one stroke from touches and paints it as a line. A touch start tells the delegate first
 * and then empties the stroke, moves append points, and lift or cancel both go through finish,
 * which reports the end. Points put into the stroke by code reach the same report through
 * refreshDraw. The delegate is held weakly, so the board works without an owner and simply reports
 * to nobody.
 */
#include "app/gesture/ui/pages/GestureInputView.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

namespace {

GesturePoint toPoint(platform::Point p) { return {float(p.x), float(p.y)}; }

}  // namespace

// The stroke colour is looked up once, here, so a board keeps the colour it was built with.
GestureInputView::GestureInputView(const platform::Rect& frame) : View(frame) {
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(false);
    strokeColor_ = ZVDialerResourceManager::getColorForStyle("gestureDrawBoard_stroke_color")
                       .value_or(platform::Color::blackColor());
}

// The hint is added here and not in the constructor, so a board constructed directly has a null
// hintLabel().
std::shared_ptr<GestureInputView> GestureInputView::initWithFrame(const platform::Rect& frame) {
    auto board = std::make_shared<GestureInputView>(frame);
    auto& hint_ = board->hint_;
    hint_ = std::make_shared<platform::Label>(platform::Rect{10, 90, screenWidth() - 20, 40});
    hint_->setText(platform::L("Add in dialpad area"));
    hint_->setFont(platform::Font::systemFont(22));
    hint_->setTextAlignment(platform::TextAlignment::Center);
    hint_->setBackgroundColor(platform::Color::clearColor());
    hint_->setTextColor(ZVDialerResourceManager::getColorForStyle("gestureDrawBoard_LabelText_color")
                            .value_or(platform::Color::lightGrayColor()));
    board->addSubview(hint_);
    return board;
}

void GestureInputView::refreshDraw() {
    finish();
    setNeedsDisplay();
}

void GestureInputView::refreshGestureInputView() {
    stroke_.removeAllPoints();
    setNeedsDisplay();
}

// At beginDraw the previous stroke's points are still on the board; they are removed only
// afterwards. An empty touch list still starts a fresh, empty stroke.
void GestureInputView::touchesBegan(const platform::TouchList& touches, const platform::Event&) {
    if (auto d = delegate_.lock()) d->beginDraw();
    stroke_.removeAllPoints();
    if (!touches.empty()) stroke_.addPointToStroike(toPoint(touches.front()->locationInView(this)));
    setNeedsDisplay();
}

void GestureInputView::touchesMoved(const platform::TouchList& touches, const platform::Event&) {
    if (touches.empty()) return;
    stroke_.addPointToStroike(toPoint(touches.front()->locationInView(this)));
    setNeedsDisplay();
}

void GestureInputView::touchesEnded(const platform::TouchList&, const platform::Event&) { finish(); }

void GestureInputView::touchesCancelled(const platform::TouchList&, const platform::Event&) { finish(); }

void GestureInputView::finish() {
    // The owner may replace this board while it checks; keep it alive meanwhile.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) d->didFinishDraw();
}

// The whole line is rebuilt from the stored points on each pass. A line needs two points, so a
// plain tap, which records one, paints nothing.
void GestureInputView::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    const auto& points = stroke_.pointsArray();
    if (!ctx || points.size() < 2) return;
    ctx->saveGState();
    ctx->setStrokeColor(strokeColor_);
    ctx->setLineWidth(kLineWidth);
    ctx->beginPath();
    ctx->moveTo(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i) ctx->lineTo(points[i].x, points[i].y);
    ctx->drawPath(platform::PathDrawingMode::Stroke);
    ctx->restoreGState();
}
