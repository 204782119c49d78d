/*
 * Recognizes a swipe by comparing the touches' present location with where and when they began.
 * Moves and the final lift both go through evaluate, which acts only while the state is Possible,
 * so the first verdict stands.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/GestureMath.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/View.h"

namespace platform {

using namespace gesture_math;

void SwipeGestureRecognizer::touchesBegan(const TouchList&, const Event& event) {
    size_t active = activeTouchCount();
    if (active > size_t(numberOfTouchesRequired)) return setState(GestureRecognizerState::Failed);
    // Each further finger that lands moves the start, so the distance is measured from the last
    // touch-down.
    start_ = locationInView(nullptr);
    startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchList&, const Event&) { evaluate(false); }
void SwipeGestureRecognizer::touchesEnded(const TouchList&, const Event&) { evaluate(true); }
void SwipeGestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
    setState(GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::evaluate(bool ended) {
    if (state() != GestureRecognizerState::Possible) return;
    // With too few fingers a move just waits, but a lift fails the gesture.
    if (trackedTouches().size() != size_t(numberOfTouchesRequired)) {
        if (ended) setState(GestureRecognizerState::Failed);
        return;
    }
    Point p = locationInView(nullptr);
    double dx = p.x - start_.x, dy = p.y - start_.y;
    if (Clock::monotonic() - startTime_ > kMaxDuration) return setState(GestureRecognizerState::Failed);
    bool horizontal = std::fabs(dx) >= std::fabs(dy);
    double main = horizontal ? std::fabs(dx) : std::fabs(dy);
    double cross = horizontal ? std::fabs(dy) : std::fabs(dx);
    unsigned dir = horizontal ? (dx > 0 ? SwipeDirection::Right : SwipeDirection::Left)
                              : (dy > 0 ? SwipeDirection::Down : SwipeDirection::Up);
    // The first 30 points of travel decide for good. A move of (40, -15) is Right with 15 <= 40 *
    // 0.5, so it is recognized; (40, -25) fails.
    if (main >= kMinDistance) {
        if ((direction & dir) && cross <= main * kMaxDeviation) return setState(GestureRecognizerState::Recognized);
        return setState(GestureRecognizerState::Failed);
    }
    if (ended) setState(GestureRecognizerState::Failed);
}

}  // namespace platform
