#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool isActive(const Touch& t) { return t.phase() != TouchPhase::Ended && t.phase() != TouchPhase::Cancelled; }

Point toView(Point windowPoint, const View* view) {
    return view ? view->convertPointFromView(windowPoint, nullptr) : windowPoint;
}
}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) addTarget(std::move(action));
}

int GestureRecognizer::addTarget(Action action) {
    int token = nextToken_++;
    targets_.emplace_back(token, std::move(action));
    return token;
}

void GestureRecognizer::removeTarget(int token) {
    std::erase_if(targets_, [token](auto& t) { return t.first == token; });
}

void GestureRecognizer::setEnabled(bool e) {
    enabled_ = e;
    if (!e) {
        if (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed)
            applyState(GestureRecognizerState::Cancelled);
        else if (state_ == GestureRecognizerState::Possible)
            applyState(GestureRecognizerState::Failed);
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    requiredToFail_.push_back(other);
    other->waitingOnMe_.push_back(weak_from_this());
}

void GestureRecognizer::attachToView(const std::shared_ptr<View>& view) { view_ = view; }

Point GestureRecognizer::locationInView(const View* view) const {
    Point sum;
    int n = 0;
    for (const auto& t : touches_)
        if (isActive(*t)) sum.x += t->location_.x, sum.y += t->location_.y, ++n;
    Point p = n ? Point{sum.x / n, sum.y / n} : lastLocation_;
    return toView(p, view);
}

Point GestureRecognizer::locationOfTouchInView(size_t index, const View* view) const {
    if (index >= touches_.size()) return {};
    return toView(touches_[index]->location_, view);
}

size_t GestureRecognizer::activeTouchCount() const {
    return static_cast<size_t>(std::count_if(touches_.begin(), touches_.end(), [](auto& t) { return isActive(*t); }));
}

bool GestureRecognizer::allTouchesEnded() const {
    return std::none_of(touches_.begin(), touches_.end(), [](auto& t) { return isActive(*t); });
}

void GestureRecognizer::deliverTouches(TouchPhase phase, const TouchList& touches, const Event& event) {
    auto keep = shared_from_this();
    if (phase == TouchPhase::Began) {
        if (allTouchesEnded()) touches_.clear();
        for (auto& t : touches) touches_.push_back(t);
    }
    // The centroid as it stands, kept for reading after the touches are gone.
    Point sum;
    int n = 0;
    for (const auto& t : touches_)
        if (isActive(*t) || phase == TouchPhase::Ended) sum.x += t->location_.x, sum.y += t->location_.y, ++n;
    if (n) lastLocation_ = {sum.x / n, sum.y / n};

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
void GestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
    if (state_ == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
    else setState(GestureRecognizerState::Cancelled);
}

bool GestureRecognizer::waitingForFailures() const {
    for (auto& w : requiredToFail_)
        if (auto o = w.lock())
            if (o->state_ == GestureRecognizerState::Possible) return true;
    return false;
}

void GestureRecognizer::setState(GestureRecognizerState s) {
    using S = GestureRecognizerState;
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
    for (auto& w : requiredToFail_) {
        auto o = w.lock();
        if (o && (o->state_ == S::Began || o->state_ == S::Changed || o->state_ == S::Ended)) {
            applyState(S::Failed);
            return;
        }
    }
    if (waitingForFailures()) {
        pending_ = true;
        pendingState_ = s;
        return;
    }
    applyState(s);
}

void GestureRecognizer::tryPendingRecognition() {
    if (!pending_ || waitingForFailures()) return;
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
    bool starting = state_ == S::Possible && (s == S::Began || s == S::Recognized);
    state_ = s;
    if (starting) {
        // Other recognisers on the same touches lose, unless either may run alongside.
        for (auto& t : touches_) {
            for (auto& other : t->recognizers_) {
                if (other.get() == this || other->state_ != S::Possible) continue;
                auto d1 = delegate(), d2 = other->delegate();
                bool together = (d1 && d1->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*this, *other)) ||
                                (d2 && d2->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*other, *this));
                if (!together) {
                    other->pending_ = false;
                    other->applyState(S::Failed);
                }
            }
        }
        if (cancelsTouchesInView_) {
            for (auto& t : touches_) {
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
        auto waiting = waitingOnMe_;
        for (auto& w : waiting)
            if (auto o = w.lock()) o->tryPendingRecognition();
    }
    resetIfDone();
}

void GestureRecognizer::fire() {
    auto targets = targets_;
    for (auto& [token, action] : targets)
        if (action) action(*this);
}

void GestureRecognizer::resetIfDone() {
    using S = GestureRecognizerState;
    if (pending_ || !allTouchesEnded()) return;
    if (state_ == S::Ended || state_ == S::Cancelled || state_ == S::Failed) doReset();
}

void GestureRecognizer::doReset() {
    state_ = GestureRecognizerState::Possible;
    touches_.clear();
    reset();
    // Those waiting on this one may go on now that it stays Possible no longer.
}

// ---- tap

void TapGestureRecognizer::startTimer(double delay) {
    stopTimer();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = UIScheduler::shared().schedule(delay, [weak] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (!self) return;
        self->timer_ = 0;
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
    if (taps_ == 0) start_ = p;
    else if (distance(p, start_) > 4 * kMaxMovement) return setState(GestureRecognizerState::Failed);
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
    if (!allTouchesEnded()) return;
    int fingers = static_cast<int>(trackedTouches().size());
    if (fingers != numberOfTouchesRequired) {
        stopTimer();
        return setState(GestureRecognizerState::Failed);
    }
    ++taps_;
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

// ---- long press

void LongPressGestureRecognizer::touchesBegan(const TouchList& touches, const Event&) {
    int active = static_cast<int>(activeTouchCount());
    if (active > numberOfTouchesRequired) return setState(GestureRecognizerState::Failed);
    if (active < numberOfTouchesRequired) return;
    start_ = touches.front()->locationInView(nullptr);
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = UIScheduler::shared().schedule(minimumPressDuration, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (!self) return;
        self->timer_ = 0;
        if (self->state() == GestureRecognizerState::Possible && !self->allTouchesEnded())
            self->setState(GestureRecognizerState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
    if (state() == GestureRecognizerState::Possible) {
        for (auto& t : touches)
            if (distance(t->locationInView(nullptr), start_) > allowableMovement) {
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

// ---- pan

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
    if (dt > 0) velocity_ = {(current_.x - previous_.x) / dt, (current_.y - previous_.y) / dt};
    if (state() == GestureRecognizerState::Possible) {
        if (distance(current_, start_) >= kHysteresis) setState(GestureRecognizerState::Began);
    } else {
        setState(GestureRecognizerState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    if (!allTouchesEnded()) return;
    if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
    else setState(GestureRecognizerState::Ended);
}

void PanGestureRecognizer::touchesCancelled(const TouchList& t, const Event& e) { GestureRecognizer::touchesCancelled(t, e); }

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
    Point startInView{cur.x - t.x, cur.y - t.y};
    start_ = view ? view->convertPointToView(startInView, nullptr) : startInView;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    Point a = toView({0, 0}, view), b = toView(velocity_, view);
    return {b.x - a.x, b.y - a.y};
}

// ---- swipe

void SwipeGestureRecognizer::touchesBegan(const TouchList&, const Event& event) {
    size_t active = activeTouchCount();
    if (active > size_t(numberOfTouchesRequired)) return setState(GestureRecognizerState::Failed);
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
    if (main >= kMinDistance) {
        if ((direction & dir) && cross <= main * kMaxDeviation) return setState(GestureRecognizerState::Recognized);
        return setState(GestureRecognizerState::Failed);
    }
    if (ended) setState(GestureRecognizerState::Failed);
}

}  // namespace platform
