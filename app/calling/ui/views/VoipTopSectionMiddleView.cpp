/*
 * Draws three stacked circles and pulses two of them by rewriting their alphas from a repeating
 * timer. build creates the circles and must run before the other methods touch them, which is why
 * instances come from initWithFrame. beginBreathing records the base alphas and starts the timer,
 * tick scales those bases by a sine, and stopBreathing drops the timer but leaves timerTicker_
 * alone.
 */
#include "app/calling/ui/views/VoipTopSectionMiddleView.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/dispatch/SequenceChecker.h"

using platform::Rect;

namespace {

std::shared_ptr<platform::View> makeCircle(const Rect& frame, const char* style) {
    auto circle = std::make_shared<platform::View>(frame);
    circle->setBackgroundColor(ZVDialerResourceManager::getColorForStyle(style));
    circle->setCornerRadius(frame.size.width / 2);
    circle->setClipsToBounds(true);
    return circle;
}

}  // namespace

std::shared_ptr<VoipTopSectionMiddleView> VoipTopSectionMiddleView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<VoipTopSectionMiddleView>(frame);
    view->build();
    return view;
}

VoipTopSectionMiddleView::~VoipTopSectionMiddleView() {
    if (timer_) timer_->invalidate();
}

void VoipTopSectionMiddleView::build() {
    const double w = bounds().size.width, h = bounds().size.height;
    const double s = screenWidth();
    setBackgroundColor(platform::Color::clearColor());
    outter_ = makeCircle({0, 0, w, h}, "voip_middleView_outCircle_bg_color");
    // The margins follow the screen width s, not w: for w = 200 and s = 320 the middle circle is
    // 200 - 26.7 = 173.3 wide and the inner one 200 - 44.4 = 155.6.
    const double dm = w - 30 * s / 360;
    middle_ = makeCircle({(w - dm) / 2, (h - dm) / 2, dm, dm}, "voip_middleView_middleCircle_bg_color");
    const double di = w - 50 * s / 360;
    inner_ = makeCircle({(w - di) / 2, (h - di) / 2, di, di}, "voip_middleView_innerCircle_bg_color");
    innerImageView_ = std::make_shared<platform::ImageView>(Rect{0, 0, di, di});
    inner_->addSubview(innerImageView_);
    addSubview(outter_);
    addSubview(middle_);
    addSubview(inner_);
    if (auto color = ZVDialerResourceManager::getColorForStyle("outgoing_circle_inner_color")) setCircleColor(*color);
}

void VoipTopSectionMiddleView::setCircleColor(const platform::Color& color) {
    inner_->setBackgroundColor(color);
    middle_->setBackgroundColor(color);
    outter_->setBackgroundColor(color);
    inner_->setAlpha(0.5);
    middle_->setAlpha(0.15);
    outter_->setAlpha(0.05);
}

void VoipTopSectionMiddleView::setInnerCircleImage(std::shared_ptr<platform::Image> image) {
    innerImageView_->setImage(std::move(image));
}

void VoipTopSectionMiddleView::beginBreathing() {
    platform::checkOnMainThread("VoipTopSectionMiddleView::beginBreathing");
    // A second start while breathing starts the rhythm afresh from the current alphas.
    if (timer_) timer_->invalidate();
    // Read before tick() below overwrites both alphas: at ticker 0 it sets them to 0, and bases
    // taken after that would keep the circles invisible.
    outerBase_ = outter_->alpha();
    middleBase_ = middle_->alpha();
    // The timer holds the view weakly, so a running breath does not keep it alive;
    // shared_from_this needs the view to be owned by a shared_ptr.
    std::weak_ptr<VoipTopSectionMiddleView> weak =
        std::static_pointer_cast<VoipTopSectionMiddleView>(shared_from_this());
    timer_ = platform::Timer::scheduled(std::chrono::milliseconds(50), true, [weak](platform::Timer& t) {
        if (auto self = weak.lock())
            self->tick();
        else
            t.invalidate();
    });
    tick();  // the first tick comes at once
}

void VoipTopSectionMiddleView::stopBreathing() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

void VoipTopSectionMiddleView::tick() {
    // The factor is 0 at ticker 0, 1 at 20 and 0 again at 40; fabs folds the negative half of the
    // sine upwards, as an alpha below 0 would have no meaning.
    const double f = std::fabs(std::sin(timerTicker_ * std::numbers::pi / kTicksPerHalfBreath));
    outter_->setAlpha(outerBase_ * f);
    middle_->setAlpha(middleBase_ * f);
    ++timerTicker_;
}
