/*
 * Runs the life of one gesture and settles which recogniser wins a touch. Touches enter through
 * deliverTouches, which updates the tracked list and centroid and then calls the hook for the
 * phase; a subclass answers with setState. That step refuses, parks or accepts a start, and
 * applyState commits the result: rivals fail, views lose their touches, actions fire, waiting
 * recognisers wake and a finished one resets. The links between recognisers are weak, and the
 * object must be owned by a shared_ptr, because delivery and state changes call shared_from_this.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/GestureMath.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/View.h"

namespace platform {

using namespace gesture_math;

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) addTarget(std::move(action));
}

// Tokens count up from 1 and are not reused, so a stale token passed to removeTarget matches
// nothing.
int GestureRecognizer::addTarget(Action action) {
    int token = nextToken_++;
    targets_.emplace_back(token, std::move(action));
    return token;
}

void GestureRecognizer::removeTarget(int token) {
    std::erase_if(targets_, [token](auto& t) { return t.first == token; });
}

// Switching off in mid-gesture cancels it and tells the actions; an undecided one fails silently,
// which also wakes recognisers waiting on it.
void GestureRecognizer::setEnabled(bool e) {
    enabled_ = e;
    if (!e) {
        if (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed)
            applyState(GestureRecognizerState::Cancelled);
        else if (state_ == GestureRecognizerState::Possible)
            applyState(GestureRecognizerState::Failed);
    }
}

// Links both sides: this one reads the other's state, and the other wakes this one when it fails.
// Null and self are ignored; waiting on itself could never end.
void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    requiredToFail_.push_back(other);
    other->waitingOnMe_.push_back(weak_from_this());
}

void GestureRecognizer::attachToView(const std::shared_ptr<View>& view) { view_ = view; }

// Averages the active touches in window coordinates and converts once: (10,20) and (30,40) give
// (20,30). With none active it uses the stored centroid, so an Ended action still gets a place.
Point GestureRecognizer::locationInView(const View* view) const {
    Point sum;
    int n = 0;
    for (const auto& t : touches_)
        if (isActive(*t)) sum.x += t->location_.x, sum.y += t->location_.y, ++n;
    Point p = n ? Point{sum.x / n, sum.y / n} : lastLocation_;
    return toView(p, view);
}

// The index runs over ended touches too, as in numberOfTouches; past the end the result is (0,0),
// unconverted.
Point GestureRecognizer::locationOfTouchInView(size_t index, const View* view) const {
    if (index >= touches_.size()) return {};
    return toView(touches_[index]->location_, view);
}

size_t GestureRecognizer::activeTouchCount() const {
    return static_cast<size_t>(std::count_if(touches_.begin(), touches_.end(), [](auto& t) { return isActive(*t); }));
}

// Also true when nothing is tracked.
bool GestureRecognizer::allTouchesEnded() const {
    return std::none_of(touches_.begin(), touches_.end(), [](auto& t) { return isActive(*t); });
}

void GestureRecognizer::deliverTouches(TouchPhase phase, const TouchList& touches, const Event& event) {
    // An action may drop the last outside reference, so this one keeps the object alive until the
    // call returns.
    auto keep = shared_from_this();
    if (phase == TouchPhase::Began) {
        // Touches left from an earlier sequence go only when none is still down, so a second
        // finger joins the first.
        if (allTouchesEnded()) touches_.clear();
        for (auto& t : touches) touches_.push_back(t);
    }
    // The centroid as it stands, kept for reading after the touches are gone.
    Point sum;
    int n = 0;
    // On Ended the lifted touches count as well, so the last lift point is stored. If n stays 0,
    // the earlier centroid stands.
    for (const auto& t : touches_)
        if (isActive(*t) || phase == TouchPhase::Ended) sum.x += t->location_.x, sum.y += t->location_.y, ++n;
    if (n) lastLocation_ = {sum.x / n, sum.y / n};

    // Tracking above runs regardless, but a disabled, parked or finished recogniser gets no hook
    // calls.
    bool listening = enabled_ && !pending_ &&
                     (state_ == GestureRecognizerState::Possible || state_ == GestureRecognizerState::Began ||
                      state_ == GestureRecognizerState::Changed);
    if (!listening) return;
    switch (phase) {
    case TouchPhase::Began: touchesBegan(touches, event); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: touchesMoved(touches, event); break;
    case TouchPhase::Ended: touchesEnded(touches, event); break;
    case TouchPhase::Cancelled: touchesCancelled(touches, event); break;
    }
}

void GestureRecognizer::touchesBegan(const TouchList&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchList&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchList&, const Event&) {}
// A gesture that never began fails without firing; one under way reports Cancelled.
void GestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
    if (state_ == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
    else
        setState(GestureRecognizerState::Cancelled);
}

// Only Possible counts as undecided; recognisers that no longer exist are skipped.
bool GestureRecognizer::waitingForFailures() const {
    for (auto& w : requiredToFail_)
        if (auto o = w.lock())
            if (o->state_ == GestureRecognizerState::Possible) return true;
    return false;
}

void GestureRecognizer::setState(GestureRecognizerState s) {
    using S = GestureRecognizerState;
    // Recognized and Ended are the same value, so a tap going from Possible to Ended is a start,
    // while a pan going from Changed to Ended is not and skips the checks below.
    bool starting = state_ == S::Possible && (s == S::Began || s == S::Recognized);
    if (!starting) {
        if (s == S::Failed) pending_ = false;
        applyState(s);
        return;
    }
    if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) {
        applyState(S::Failed);
        return;
    }
    // A required recogniser that already got going rules this one out.
    for (auto& w : requiredToFail_) {
        auto o = w.lock();
        if (o && (o->state_ == S::Began || o->state_ == S::Changed || o->state_ == S::Ended)) {
            applyState(S::Failed);
            return;
        }
    }
    // Parked: state_ stays Possible while the wanted state is remembered. A single tap required to
    // wait for a double tap rests here until that one fails.
    if (waitingForFailures()) {
        pending_ = true;
        pendingState_ = s;
        return;
    }
    applyState(s);
}

void GestureRecognizer::tryPendingRecognition() {
    if (!pending_ || waitingForFailures()) return;
    // Cleared before applyState, since resetIfDone does nothing while it is set.
    pending_ = false;
    for (auto& w : requiredToFail_) {
        auto o = w.lock();
        if (o && o->state_ != GestureRecognizerState::Failed) {
            applyState(GestureRecognizerState::Failed);
            return;
        }
    }
    applyState(pendingState_);
}

void GestureRecognizer::applyState(GestureRecognizerState s) {
    using S = GestureRecognizerState;
    auto keep = shared_from_this();
    // Worked out before state_ is overwritten, as it depends on the old value.
    bool starting = state_ == S::Possible && (s == S::Began || s == S::Recognized);
    state_ = s;
    if (starting) {
        // Other recognisers on the same touches lose, unless either may run alongside.
        for (auto& t : touches_) {
            for (auto& other : t->recognizers_) {
                // Only undecided rivals are failed; one that has already begun carries on.
                if (other.get() == this || other->state_ != S::Possible) continue;
                auto d1 = delegate(), d2 = other->delegate();
                bool together =
                    (d1 && d1->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*this, *other)) ||
                    (d2 && d2->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*other, *this));
                if (!together) {
                    // Drops a rival's parked recognition, which would otherwise block its reset.
                    other->pending_ = false;
                    other->applyState(S::Failed);
                }
            }
        }
        if (cancelsTouchesInView_) {
            for (auto& t : touches_) {
                // The flag makes each touch's cancellation reach its view once, and before the
                // actions fire.
                if (!t->deliveredToView_) continue;
                t->deliveredToView_ = false;
                if (auto v = t->view()) {
                    Event e;
                    e.timestamp_ = Clock::monotonic();
                    e.touches_ = {t};
                    v->touchesCancelled({t}, e);
                }
            }
        }
    }
    if (s != S::Failed && s != S::Possible) fire();
    if (s == S::Failed) {
        // Waiters must be woken before resetIfDone, because they look for Failed and a reset would
        // show them Possible. The list is copied as their actions may change it.
        auto waiting = waitingOnMe_;
        for (auto& w : waiting)
            if (auto o = w.lock()) o->tryPendingRecognition();
    }
    resetIfDone();
}

void GestureRecognizer::fire() {
    // Iterates over a copy, so actions may add or remove targets; a removed one still runs in this
    // round.
    auto targets = targets_;
    for (auto& [token, action] : targets)
        if (action) action(*this);
}

void GestureRecognizer::resetIfDone() {
    using S = GestureRecognizerState;
    // With a finger still down, a finished recogniser keeps its final state and ignores further
    // touches until a later call finds them all ended.
    if (pending_ || !allTouchesEnded()) return;
    if (state_ == S::Ended || state_ == S::Cancelled || state_ == S::Failed) doReset();
}

void GestureRecognizer::doReset() {
    state_ = GestureRecognizerState::Possible;
    touches_.clear();
    // The subclass hook runs last, with the state already Possible and the touches gone.
    reset();
    // Those waiting on this one may go on now that it stays Possible no longer.
}

}  // namespace platform
