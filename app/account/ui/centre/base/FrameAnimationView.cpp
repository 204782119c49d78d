/*
 * Plays a list of pictures by stepping an index on a repeating timer, with the pictures and
 * duration set before the start.
 */
#include "app/account/ui/centre/base/FrameAnimationView.h"

#include "platform/dispatch/Timer.h"

FrameAnimationView::~FrameAnimationView() {
    if (timer_) timer_->invalidate();
}

void FrameAnimationView::setAnimationImages(std::vector<ImagePtr> frames) {
    // Stopping first keeps a running timer from indexing into the replaced list.
    stopAnimating();
    frames_ = std::move(frames);
}

void FrameAnimationView::startAnimating() {
    stopAnimating();
    if (frames_.empty() || duration_ <= 0) return;
    showFrame(0);
    // A single picture needs no timer, so isAnimating stays false while it shows.
    if (frames_.size() == 1) return;
    // Two pictures over 0.12 s give a step of 0.06 s.
    const double step = duration_ / static_cast<double>(frames_.size());
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    timer_ = platform::Timer::scheduled(platform::Duration(step), true, [weak](platform::Timer& t) {
        auto self = std::static_pointer_cast<FrameAnimationView>(weak.lock());
        if (!self) {
            t.invalidate();
            return;
        }
        self->showFrame((self->current_ + 1) % static_cast<int>(self->frames_.size()));
    });
}

void FrameAnimationView::stopAnimating() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    current_ = -1;
    setImage(nullptr);
}

void FrameAnimationView::showFrame(int index) {
    current_ = index;
    setImage(frames_[static_cast<size_t>(index)]);
}
