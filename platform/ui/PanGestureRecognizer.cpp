/*
 * Turns touch positions into a drag with a translation and a velocity. Points are kept in window
 * coordinates and converted when a caller asks, so one drag can be read in several views. The
 * touch handlers take the state from Possible through Began and Changed to Ended, or to Failed
 * when no drag came about.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/GestureMath.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/View.h"

namespace platform {

using namespace gesture_math;

void PanGestureRecognizer::touchesBegan(const TouchList&, const Event& event) {
    size_t active = activeTouchCount();
    if (active > maximumNumberOfTouches) return setState(GestureRecognizerState::Failed);
    start_ = current_ = previous_ = locationInView(nullptr);
    time_ = previousTime_ = event.timestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    size_t active = activeTouchCount();
    if (active < minimumNumberOfTouches) return;
    previous_ = current_;
    previousTime_ = time_;
    current_ = locationInView(nullptr);
    time_ = event.timestamp();
    double dt = time_ - previousTime_;
    // Two events with the same timestamp keep the earlier velocity instead of dividing by zero. A
    // move of 5 points in 0.01 s gives 500 points per second.
    if (dt > 0) velocity_ = {(current_.x - previous_.x) / dt, (current_.y - previous_.y) / dt};
    if (state() == GestureRecognizerState::Possible) {
        // start_ stays put when the drag begins, so a touch going from x 100 to 112 begins with a
        // translation of 12, not 2.
        if (distance(current_, start_) >= kHysteresis) setState(GestureRecognizerState::Began);
    } else {
        setState(GestureRecognizerState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    if (!allTouchesEnded()) return;
    if (state() == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
    else
        setState(GestureRecognizerState::Ended);
}

void PanGestureRecognizer::touchesCancelled(const TouchList& t, const Event& e) {
    GestureRecognizer::touchesCancelled(t, e);
}

void PanGestureRecognizer::reset() {
    start_ = current_ = previous_ = {};
    velocity_ = {};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    Point a = toView(start_, view), b = toView(current_, view);
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslationInView(Point t, const View* view) {
    // Move the start so that the current point reads as that translation.
    Point cur = toView(current_, view);
    // Setting zero while the touch is at x 150 puts the start at 150, so later translations count
    // from there.
    Point startInView{cur.x - t.x, cur.y - t.y};
    start_ = view ? view->convertPointToView(startInView, nullptr) : startInView;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    // A velocity has no position, so the converted origin is subtracted to take out the view's
    // offset.
    Point a = toView({0, 0}, view), b = toView(velocity_, view);
    return {b.x - a.x, b.y - a.y};
}

}  // namespace platform
