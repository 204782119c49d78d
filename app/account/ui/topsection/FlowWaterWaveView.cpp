/*
 * Draws one layer of water and moves it on a repeating timer. Each tick changes the amplitude and
 * phase and asks for a redraw; drawRect then passes these values and the level to waterOutline and
 * fills the shape it returns. The level is set from outside and is independent of the ripple. The
 * timer needs a view owned by a shared_ptr, as addTimer calls shared_from_this.
 */
#include "app/account/ui/topsection/FlowWaterWaveView.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/dispatch/Timer.h"
#include "platform/ui/GraphicsContext.h"

// Half the width as corner radius gives a circle when the frame is square. jia_ keeps its initial
// false, so the amplitude falls first: one starting at 2.5 goes to 2.4.
std::shared_ptr<FlowWaterWaveView> FlowWaterWaveView::initWithFrameAndColorAndYAndAAndB(const platform::Rect& frame,
                                                                                        const platform::Color& color,
                                                                                        int level, float amplitude,
                                                                                        float phase) {
    auto view = std::make_shared<FlowWaterWaveView>(frame);
    view->setBackgroundColor(platform::Color::clearColor());
    view->setClipsToBounds(true);
    view->setCornerRadius(frame.size.width / 2);
    view->color_ = color;
    view->level_ = static_cast<float>(level);
    view->a_ = amplitude;
    view->b_ = phase;
    return view;
}

FlowWaterWaveView::~FlowWaterWaveView() {
    if (timer_) timer_->invalidate();
}

void FlowWaterWaveView::addTimer() {
    // Without this a second call would leave the earlier timer running, and the wave would move at
    // twice the speed.
    if (timer_) timer_->invalidate();
    // The timer holds the view weakly: a view that leaves stops its ripple.
    std::weak_ptr<FlowWaterWaveView> weak = std::static_pointer_cast<FlowWaterWaveView>(shared_from_this());
    timer_ = platform::Timer::scheduled(platform::Duration(std::chrono::milliseconds(40)), true,
                                        [weak](platform::Timer& timer) {
                                            if (auto self = weak.lock())
                                                self->animateWave();
                                            else
                                                timer.invalidate();
                                        });
}

void FlowWaterWaveView::removeTimer() {
    if (!timer_) return;
    timer_->invalidate();
    // Cleared as well as invalidated, because isRippling tests the pointer.
    timer_.reset();
}

void FlowWaterWaveView::animateWave() {
    a_ = static_cast<float>(jia_ ? a_ + 0.1 : a_ - 0.1);
    // The turn is decided after the step: an amplitude starting at 1 drops to 0.9, sets jia_ and
    // rises from the next tick on.
    if (a_ <= 1) jia_ = true;
    if (a_ >= 3) jia_ = false;
    b_ = static_cast<float>(b_ + 0.1);
    setNeedsDisplay();
}

// Sine argument π·x/period makes one full wave 2 × period = 1.5w long, so two thirds of a wave are
// visible. With w = 100 there are 101 wave points and 3 closing ones, which is the reserved n + 4.
std::vector<platform::Point> FlowWaterWaveView::waterOutline(double w, double h, double level, double a, double b) {
    std::vector<platform::Point> points;
    if (w <= 0) return points;
    const int n = static_cast<int>(w);
    points.reserve(static_cast<size_t>(n) + 4);
    const double period = w * 3 / 4;
    // A b of π²/4 gives a shift of π, which is half a wave.
    const double shift = 4 * b / std::numbers::pi;
    // y grows downwards: level 0 puts the base line at the bottom edge, level h at the top.
    const double base = h - level;
    for (int x = 0; x <= n; ++x)
        points.push_back({static_cast<double>(x), 5 * a * std::sin(std::numbers::pi * x / period + shift) + base});
    points.push_back({w, h});
    points.push_back({0, h});
    points.push_back({0, base});
    return points;
}

void FlowWaterWaveView::drawRect(const platform::Rect& rect) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    // The outline is computed from the size of rect, so a narrower rect would also shorten the
    // wave.
    const auto outline = waterOutline(rect.size.width, rect.size.height, level_, a_, b_);
    if (outline.empty()) return;
    ctx->setLineWidth(1);
    ctx->setFillColor(color_);
    ctx->beginPath();
    ctx->moveTo(outline.front().x, outline.front().y);
    for (size_t i = 1; i < outline.size(); ++i) ctx->lineTo(outline[i].x, outline[i].y);
    ctx->closePath();
    ctx->drawPath(platform::PathDrawingMode::Fill);
}
