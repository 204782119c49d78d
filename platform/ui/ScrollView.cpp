/*
 * Scrolls by moving the bounds origin, which is the only store of the offset. The pan recognizer
 * feeds handlePan, which follows the finger and on release works out a target, lets the delegate
 * change it and starts a glide. An animated setContentOffset uses the same glide. Each glide step
 * is a one-shot timer that computes the offset from the clock and schedules the next, so late
 * steps do not lengthen the glide. The decelerating and animating flags choose which end message
 * is sent.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/UIScheduler.h"

namespace platform {

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() {
    // The pending step holds a plain this pointer, so it must not outlive the view.
    if (timer_) UIScheduler::shared().cancel(timer_);
}

void ScrollView::didMoveToSuperview() { ensurePan(); }

// Cannot run from the constructor, since shared_from_this needs an owning shared_ptr. It therefore
// runs on the first move to a superview or the first request for the recognizer, and picks up the
// enabled state set before then.
void ScrollView::ensurePan() {
    if (pan_) return;
    pan_ = std::make_shared<PanGestureRecognizer>();
    pan_->setEnabled(scrollEnabled_);
    // The view holds the recognizer, so a strong capture here would keep both alive for good.
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    pan_->addTarget([weak](GestureRecognizer& g) {
        if (auto self = weak.lock()) self->handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    addGestureRecognizer(pan_);
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
    ensurePan();
    return pan_;
}

void ScrollView::setScrollEnabled(bool e) {
    scrollEnabled_ = e;
    if (pan_) pan_->setEnabled(e);
}

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    // An unchanged offset sends no messages, which also ends the recursion when a did-scroll
    // handler sets the same offset again.
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // The old glide must go first, or its next step would overwrite the new offset. It ends
    // without an end message.
    stopScrolling();
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    glideTo(offset, kAnimationDuration, false);
}

Point ScrollView::minimumContentOffset() const { return {-inset_.left, -inset_.top}; }

// Content 1000 high with a bottom inset of 20 in a 480-high view gives 540. Content shorter than
// the view gives the minimum, which also keeps the range valid for std::clamp.
Point ScrollView::maximumContentOffset() const {
    Size b = bounds().size;
    Point min = minimumContentOffset();
    return {std::max(min.x, contentSize_.width + inset_.right - b.width),
            std::max(min.y, contentSize_.height + inset_.bottom - b.height)};
}

Point ScrollView::clamped(Point p) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)};
}

bool ScrollView::scrollsHorizontally() const {
    return bounceH_ || contentSize_.width + inset_.left + inset_.right > bounds().size.width;
}

bool ScrollView::scrollsVertically() const {
    return bounceV_ || contentSize_.height + inset_.top + inset_.bottom > bounds().size.height;
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect b = bounds();
    Point o = b.origin;
    if (rect.maxY() > o.y + b.size.height) o.y = rect.maxY() - b.size.height;
    // Tested after the far edge so that the near edge wins when the rectangle is larger than the
    // view: for 0 to 150 in a 100-high view at 0, the line above gives 50 and this one returns to
    // 0.
    if (rect.minY() < o.y) o.y = rect.minY();
    if (rect.maxX() > o.x + b.size.width) o.x = rect.maxX() - b.size.width;
    if (rect.minX() < o.x) o.x = rect.minX();
    setContentOffset(clamped(o), animated);
}

void ScrollView::stopScrolling() {
    if (timer_) UIScheduler::shared().cancel(timer_);
    timer_ = 0;
    decelerating_ = animating_ = false;
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    auto self = shared_from_this();  // a delegate may drop the view
    switch (pan.state()) {
    case GestureRecognizerState::Began: {
        stopScrolling();
        tracking_ = dragging_ = true;
        // Read after the glide has stopped. Later moves add the whole translation to this start,
        // so rounding or edge damping does not build up from move to move.
        dragStartOffset_ = contentOffset();
        if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    }
    case GestureRecognizerState::Changed: {
        Point t = pan.translationInView(nullptr);
        Point o = dragStartOffset_;
        if (scrollsHorizontally()) o.x -= t.x;
        if (scrollsVertically()) o.y -= t.y;
        Point c = clamped(o);
        // Past the edges: half the movement with bounces, none without.
        double f = bounces_ ? 0.5 : 0;
        // With a maximum of 100, a drag that asks for 140 lands on 120 with bounces and on 100
        // without.
        o = {c.x + (o.x - c.x) * f, c.y + (o.y - c.y) * f};
        lastMoveTime_ = Clock::monotonic();
        setContentOffset(o);
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        tracking_ = false;
        // A finger that rested before it lifted throws nothing.
        bool rested = Clock::monotonic() - lastMoveTime_ > kRestTime;
        Point v = pan.state() == GestureRecognizerState::Ended && !rested ? pan.velocityInView(nullptr) : Point{};
        // The offset moves against the finger, hence the sign change. An axis that does not scroll
        // gets no speed.
        Point velocity{scrollsHorizontally() ? -v.x : 0, scrollsVertically() ? -v.y : 0};
        Point o = contentOffset();
        Point target{o.x + velocity.x * kGlideFactor, o.y + velocity.y * kGlideFactor};
        if (paging_) {
            Size page = bounds().size;
            // Pages are counted from where the drag began, so one drag moves at most one page.
            // With 320-wide pages and a start at 320, a release at 500 goes to 640 because 180 is
            // over half a page; a release at 330 gets there only if faster than 200 points per
            // second.
            auto snap = [](double off, double vel, double start, double size) {
                if (size <= 0) return off;
                double base = std::round(start / size) * size;
                if (vel > 200 || off - base > size / 2) return base + size;
                if (vel < -200 || base - off > size / 2) return base - size;
                return base;
            };
            target = {snap(o.x, velocity.x, dragStartOffset_.x, page.width),
                      snap(o.y, velocity.y, dragStartOffset_.y, page.height)};
        }
        target = clamped(target);
        // The delegate gets the velocity in points per millisecond and may write any target, so it
        // is clamped again afterwards.
        if (auto d = delegate()) d->scrollViewWillEndDragging(*this, {velocity.x / 1000, velocity.y / 1000}, &target);
        target = clamped(target);
        // Under half a point there is nothing to glide: the offset is set at once and no
        // deceleration messages follow.
        bool decelerate = std::hypot(target.x - o.x, target.y - o.y) >= 0.5;
        dragging_ = false;
        if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
        if (!decelerate) {
            setContentOffset(target);
            break;
        }
        if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
        double speed = std::hypot(velocity.x, velocity.y);
        // A release at 1000 points per second glides for 0.8 seconds; from 3400 upwards it stays
        // at 2.
        double duration = std::clamp(speed / 2000 + 0.3, 0.3, 2.0);
        glideTo(target, duration, true);
        break;
    }
    default: break;
    }
}

void ScrollView::glideTo(Point target, double duration, bool decelerating) {
    glideFrom_ = contentOffset();
    glideTo_ = target;
    glideStart_ = Clock::monotonic();
    glideDuration_ = duration;
    decelerating_ = decelerating;
    animating_ = !decelerating;
    timer_ = UIScheduler::shared().schedule(kStepInterval, [this] { step(); });
}

void ScrollView::step() {
    // This timer has fired, so its id is dropped before a callback can reach stopScrolling and
    // cancel it.
    timer_ = 0;
    // Keeps the view alive if a delegate drops it during the callbacks below.
    auto self = shared_from_this();
    double t = glideDuration_ > 0 ? (Clock::monotonic() - glideStart_) / glideDuration_ : 1;
    if (t >= 1) {
        bool wasDecelerating = decelerating_;
        decelerating_ = animating_ = false;
        setContentOffset(glideTo_);
        if (auto d = delegate()) {
            if (wasDecelerating)
                d->scrollViewDidEndDecelerating(*this);
            else
                d->scrollViewDidEndScrollingAnimation(*this);
        }
        return;
    }
    // Halfway through the time, 1 - 0.125 puts the content at 87.5% of the distance.
    double e = 1 - std::pow(1 - t, 3);  // ease out
    setContentOffset({glideFrom_.x + (glideTo_.x - glideFrom_.x) * e, glideFrom_.y + (glideTo_.y - glideFrom_.y) * e});
    // The flags are read again because a did-scroll handler may have called stopScrolling;
    // scheduling regardless would revive the glide.
    if (decelerating_ || animating_) timer_ = UIScheduler::shared().schedule(kStepInterval, [this] { step(); });
}

}  // namespace platform
