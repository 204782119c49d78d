/*
 * Recognises a press by starting a timer once the required touches are down, and begins when it
 * fires. Until then the state stays Possible, and an extra touch, too much movement or a lifted
 * finger makes it fail. After the start, moves report Changed and the last lifted touch reports
 * Ended.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/GestureMath.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/View.h"

namespace platform {

using namespace gesture_math;

void LongPressGestureRecognizer::touchesBegan(const TouchList& touches, const Event&) {
    int active = static_cast<int>(activeTouchCount());
    if (active > numberOfTouchesRequired) return setState(GestureRecognizerState::Failed);
    if (active < numberOfTouchesRequired) return;
    start_ = touches.front()->locationInView(nullptr);
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The callback holds a weak reference, so a pending timer does not keep the recogniser alive.
    timer_ = UIScheduler::shared().schedule(minimumPressDuration, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (!self) return;
        self->timer_ = 0;
        // The gesture may have failed or lost its touches between scheduling and firing.
        if (self->state() == GestureRecognizerState::Possible && !self->allTouchesEnded())
            self->setState(GestureRecognizerState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
    if (state() == GestureRecognizerState::Possible) {
        for (auto& t : touches)
            if (distance(t->locationInView(nullptr), start_) > allowableMovement) {
                // Cancels the timer first, so no callback is left pending behind the failure.
                reset();
                return setState(GestureRecognizerState::Failed);
            }
        return;
    }
    setState(GestureRecognizerState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    if (timer_) UIScheduler::shared().cancel(timer_), timer_ = 0;
    if (state() == GestureRecognizerState::Possible) return setState(GestureRecognizerState::Failed);
    if (allTouchesEnded()) setState(GestureRecognizerState::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchList& t, const Event& e) {
    if (timer_) UIScheduler::shared().cancel(timer_), timer_ = 0;
    GestureRecognizer::touchesCancelled(t, e);
}

void LongPressGestureRecognizer::reset() {
    if (timer_) UIScheduler::shared().cancel(timer_);
    timer_ = 0;
}

}  // namespace platform
