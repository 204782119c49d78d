#include "app/uikit/controls/BreathingView.h"

#include <cmath>

#include "platform/dispatch/Queue.h"
#include "platform/dispatch/QueueTimer.h"

// What the ticks share with the view; read and written on the main thread only.
struct BreathingView::Pulse {
    std::weak_ptr<platform::View> out, middle;
    double outPeak = 0, middlePeak = 0;
    int32_t ticker = 0;
    // Bumped by every start and stop: a tick of an earlier run does nothing.
    uint64_t run = 0;
};

namespace {
std::shared_ptr<platform::View> circle(const platform::Rect& frame, double radius, const platform::Color& color) {
    auto v = std::make_shared<platform::View>(frame);
    v->setBackgroundColor(color);
    v->setClipsToBounds(true);
    v->setCornerRadius(radius);
    return v;
}
}  // namespace

std::shared_ptr<BreathingView> BreathingView::initWithFrame(const platform::Rect& frame, int32_t ro, int32_t rm,
                                                            int32_t ri, const platform::Color& color) {
    auto v = std::make_shared<BreathingView>(frame);
    double half = frame.size.width / 2;
    v->setBackgroundColor(platform::Color::clearColor());
    v->out_ = circle({half - ro, 0, 2.0 * ro, 2.0 * ro}, ro, color);
    v->out_->setAlpha(0.1);
    v->middle_ = circle({half - rm, double(ro - rm), 2.0 * rm, 2.0 * rm}, rm, color);
    v->middle_->setAlpha(0.15);
    v->inner_ = circle({half - ri, double(ro - ri), 2.0 * ri, 2.0 * ri}, ri, color);
    v->addSubview(v->out_);
    v->addSubview(v->middle_);
    v->addSubview(v->inner_);
    // The peaks are the alphas the circles are made with, so a restarted pulse is as strong.
    v->pulse_ = std::make_shared<Pulse>();
    v->pulse_->out = v->out_;
    v->pulse_->middle = v->middle_;
    v->pulse_->outPeak = v->out_->alpha();
    v->pulse_->middlePeak = v->middle_->alpha();
    return v;
}

BreathingView::~BreathingView() {
    if (timer_) timer_->cancel();
    if (pulse_) ++pulse_->run;
}

int32_t BreathingView::timerTicker() const { return pulse_ ? pulse_->ticker : 0; }

bool BreathingView::isBreathing() const { return timer_ != nullptr; }

void BreathingView::startBreath() {
    if (!pulse_) return;
    stopBreath();
    uint64_t run = ++pulse_->run;
    auto pulse = pulse_;
    timer_ = platform::QueueTimer::start(platform::Queue::global(), platform::Duration(0),
                                         platform::Duration(kTickInterval), [pulse, run] {
                                             // Queued, not waited for: a tick never holds a background thread on the main one.
                                             platform::runOnMain([pulse, run] {
                                                 if (pulse->run != run) return;
                                                 double v = std::fabs(std::sin(kPhaseStep * pulse->ticker));
                                                 if (auto out = pulse->out.lock()) out->setAlpha(pulse->outPeak * v);
                                                 if (auto middle = pulse->middle.lock())
                                                     middle->setAlpha(pulse->middlePeak * v);
                                                 ++pulse->ticker;
                                             });
                                         });
}

void BreathingView::stopBreath() {
    if (!timer_) return;
    timer_->cancel();
    timer_.reset();
    ++pulse_->run;
}
