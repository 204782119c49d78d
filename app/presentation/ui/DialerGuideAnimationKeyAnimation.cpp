/*
 * Plays two overlapping rings of a highlight image from a repeating timer. Each tick advances one
 * counter, from which doAnimation derives both rings' size and opacity before asking for a redraw;
 * drawRect only paints those values. A run lasts about 30 * 0.03 = 0.9 s, and the delegate is
 * called at about 0.6 s, while the second ring is still growing.
 */
#include "app/presentation/ui/DialerGuideAnimationKeyAnimation.h"

#include <cmath>

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace {
constexpr double kPiOver20 = 0.15707963267948966;
}

DialerGuideAnimationKeyAnimation::DialerGuideAnimationKeyAnimation(const platform::Rect& frame) : View(frame) {}

DialerGuideAnimationKeyAnimation::~DialerGuideAnimationKeyAnimation() {
    if (timer_) timer_->invalidate();
}

void DialerGuideAnimationKeyAnimation::startAnimation() {
    animationNumber_ = 0;
    ifAnimation_ = true;
    animationImage_ = ZVDialerResourceManager::getImage("T9keyPad_numberKey_ht@2x.png");
    // A restart drops the running timer first; two timers would advance the counter at double
    // speed.
    if (timer_) timer_->invalidate();
    // The view owns the timer, so a strong capture would form a cycle and keep both alive.
    std::weak_ptr<DialerGuideAnimationKeyAnimation> weak =
        std::static_pointer_cast<DialerGuideAnimationKeyAnimation>(shared_from_this());
    timer_ = platform::Timer::scheduled(platform::Duration(0.03), true, [weak](platform::Timer& t) {
        if (auto self = weak.lock())
            self->doAnimation();
        else
            t.invalidate();
    });
}

void DialerGuideAnimationKeyAnimation::doAnimation() {
    auto keep = shared_from_this();
    const int t = ++animationNumber_;
    // On the last tick ifAnimation_ is cleared here, so the redraw requested below leaves the view
    // blank.
    if (t >= kTicks) stopAnimation();
    const double w = bounds().size.width;
    // Ring A lives in ticks 1 to 20 and ring B follows the same curve 10 ticks later. At tick 15,
    // A is 0.75 w wide and B 0.25 w, both with opacity of about 0.21; the peak of 0.3 comes
    // halfway through each ring. Despite their names, the radius fields hold the full width of the
    // ring.
    if (t <= 20) {
        radiusA_ = w / 20 * t;
        alphaA_ = std::fabs(std::sin(t * kPiOver20)) * 0.3;
    } else {
        radiusA_ = 0;
        alphaA_ = 0;
    }
    if (t < 10) {
        radiusB_ = 0;
        alphaB_ = 0;
    } else {
        radiusB_ = w / 20 * (t - 10);
        alphaB_ = std::fabs(std::sin((t - 10) * kPiOver20)) * 0.3;
    }
    if (t == kBubbleTick)
        if (auto d = delegate_.lock()) d->showViewAnimation();
    setNeedsDisplay();
}

void DialerGuideAnimationKeyAnimation::stopAnimation() {
    if (timer_ && timer_->isValid()) {
        timer_->invalidate();
        timer_.reset();
        ifAnimation_ = false;
    }
    setNeedsDisplay();
}

void DialerGuideAnimationKeyAnimation::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx || !ifAnimation_ || !animationImage_) return;
    const double cx = bounds().size.width / 2, cy = bounds().size.height / 2;
    ctx->saveGState();
    // The clip is kept between the rings: ring B is drawn inside ring A's ellipse.
    for (const auto& [size, alpha] : {std::pair{radiusA_, alphaA_}, std::pair{radiusB_, alphaB_}}) {
        // Skipping a finished ring also skips its clip. After tick 20 ring A has size 0, and
        // clipping to it would hide ring B.
        if (alpha == 0) continue;
        const platform::Rect square(cx - size / 2, cy - size / 2, size, size);
        ctx->beginPath();
        ctx->addEllipse(square);
        ctx->clip();
        ctx->setAlpha(alpha);
        ctx->drawImage(*animationImage_, square);
    }
    ctx->restoreGState();
}
