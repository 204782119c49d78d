/*
 * Recognizes taps by counting lifts of the required number of fingers, and fails on too many
 * fingers, too much movement or too much time. One timer serves in turn as the limit on holding a
 * finger down and on the gap between taps. Reset clears the count for the next attempt.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/GestureMath.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/View.h"

namespace platform {

using namespace gesture_math;

void TapGestureRecognizer::startTimer(double delay) {
    stopTimer();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The weak pointer lets the recognizer be destroyed while the timer is pending.
    timer_ = UIScheduler::shared().schedule(delay, [weak] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (!self) return;
        self->timer_ = 0;
        // A timer that fires after the gesture is decided must not change the result.
        if (self->state() == GestureRecognizerState::Possible) self->setState(GestureRecognizerState::Failed);
    });
}

void TapGestureRecognizer::stopTimer() {
    if (timer_) UIScheduler::shared().cancel(timer_);
    timer_ = 0;
}

void TapGestureRecognizer::touchesBegan(const TouchList& touches, const Event&) {
    int active = static_cast<int>(activeTouchCount());
    if (active > numberOfTouchesRequired) return setState(GestureRecognizerState::Failed);
    Point p = touches.front()->locationInView(nullptr);
    if (taps_ == 0)
        start_ = p;
    else if (distance(p, start_) > 4 * kMaxMovement)
        return setState(GestureRecognizerState::Failed);
    // Replaces the gap timer left by the previous tap.
    startTimer(kMaxTapDuration);
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
    for (auto& t : touches)
        if (distance(t->locationInView(nullptr), start_) > kMaxMovement) {
            stopTimer();
            return setState(GestureRecognizerState::Failed);
        }
}

void TapGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    // A tap of several fingers counts once, when the last one lifts.
    if (!allTouchesEnded()) return;
    int fingers = static_cast<int>(trackedTouches().size());
    if (fingers != numberOfTouchesRequired) {
        stopTimer();
        return setState(GestureRecognizerState::Failed);
    }
    ++taps_;
    // With two taps required, the first lift makes taps_ 1 and starts the 0.35 second wait; the
    // second makes it 2 and recognizes.
    if (taps_ >= numberOfTapsRequired) {
        stopTimer();
        setState(GestureRecognizerState::Recognized);
    } else {
        startTimer(kMaxTapInterval);
    }
}

void TapGestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
    stopTimer();
    setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::reset() {
    stopTimer();
    taps_ = 0;
}

}  // namespace platform
