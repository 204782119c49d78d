/*
 * Keeps a control's state and its registered actions, and turns touches into control events. The
 * touch handlers update tracking and highlight first, then send one bit mask of events, which runs
 * a matching registration once however many bits match. A change of enabled, highlighted or
 * selected calls stateDidChange, so a subclass refreshes its look before the actions run. Touches
 * on a disabled control are passed to View's handlers. Sending events needs a control owned by a
 * shared_ptr, as shared_from_this throws without one.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Touch.h"

namespace platform {

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Cleared before the callback, so a pressed and selected control goes from 1 | 4 = 5 straight
    // to 2 | 4 = 6 in one stateDidChange.
    if (!enabled) highlighted_ = false;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    setNeedsDisplay();
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

void Control::addTarget(const std::shared_ptr<const void>& target, Action action, unsigned events) {
    if (!action || events == 0) return;
    Registration r;
    // A dead target and no target at all both leave the weak pointer expired; this flag tells them
    // apart, so actions without a target keep running.
    r.hasTarget = target != nullptr;
    r.target = target;
    // Only compared, never dereferenced, so it can still match after the target has died.
    r.targetKey = target.get();
    r.action = std::move(action);
    r.events = events;
    registrations_.push_back(std::move(r));
}

void Control::addAction(Action action, unsigned events) { addTarget(nullptr, std::move(action), events); }

void Control::removeTarget(const void* target, unsigned events) {
    for (auto it = registrations_.begin(); it != registrations_.end();) {
        if (target == nullptr || it->targetKey == target) {
            // For an entry registered for 0x41, removing 0x40 leaves 0x01 and the entry stays; it
            // goes once no bit is left.
            it->events &= ~events;
            if (it->events == 0) {
                it = registrations_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (const auto& r : registrations_)
        if (!r.hasTarget || !r.target.expired()) all |= r.events;
    return all;
}

size_t Control::actionCount(unsigned events) const {
    size_t n = 0;
    for (const auto& r : registrations_)
        if ((r.events & events) && (!r.hasTarget || !r.target.expired())) ++n;
    return n;
}

void Control::sendActionsForControlEvents(unsigned events, const Event* event) {
    // Actions may add or remove registrations, or release this control: work on a copy.
    auto keep = std::static_pointer_cast<Control>(shared_from_this());
    // An action removed during the send therefore still runs, and one added waits for the next
    // send.
    std::vector<Registration> regs = registrations_;
    for (auto& r : regs) {
        if (!(r.events & events)) continue;
        std::shared_ptr<const void> target;
        if (r.hasTarget) {
            target = r.target.lock();
            if (!target) continue;
        }
        r.action(*this, event);
    }
}

bool Control::insideWithSlop(const Touch& touch) const {
    Point p = touch.locationInView(this);
    // Negative insets grow the bounds: for a control 100 wide starting at 0, x = 160 is inside and
    // 175 is outside.
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
}

bool Control::beginTrackingWithTouch(const Touch&, const Event&) { return true; }
bool Control::continueTrackingWithTouch(const Touch&, const Event&) { return true; }
void Control::endTrackingWithTouch(const Touch*, const Event*) {}
void Control::cancelTrackingWithEvent(const Event*) {}

void Control::touchesBegan(const TouchList& touches, const Event& event) {
    if (!enabled_ || touches.empty()) {
        View::touchesBegan(touches, event);
        return;
    }
    const Touch& t = *touches.front();
    touchInside_ = true;
    // A refusal stops only the tracking hooks; highlight and events go on.
    tracking_ = beginTrackingWithTouch(t, event);
    setHighlighted(true);
    unsigned events = ControlEvents::TouchDown;
    if (t.tapCount() > 1) events |= ControlEvents::TouchDownRepeat;
    sendActionsForControlEvents(events, &event);
}

void Control::touchesMoved(const TouchList& touches, const Event& event) {
    if (!enabled_ || touches.empty()) {
        View::touchesMoved(touches, event);
        return;
    }
    const Touch& t = *touches.front();
    bool wasInside = touchInside_;
    touchInside_ = insideWithSlop(t);
    if (tracking_) tracking_ = continueTrackingWithTouch(t, event);
    setHighlighted(touchInside_);
    unsigned events = touchInside_ ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside;
    // Crossing out sends 8 | 32 = 40 in one call, so an action registered for both bits runs once.
    if (wasInside != touchInside_)
        events |= touchInside_ ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit;
    sendActionsForControlEvents(events, &event);
}

void Control::touchesEnded(const TouchList& touches, const Event& event) {
    if (!enabled_ || touches.empty()) {
        View::touchesEnded(touches, event);
        return;
    }
    const Touch& t = *touches.front();
    touchInside_ = insideWithSlop(t);
    if (tracking_) endTrackingWithTouch(&t, &event);
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside_ ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside, &event);
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchList& touches, const Event& event) {
    if (tracking_) cancelTrackingWithEvent(&event);
    // Read before both flags are cleared below; highlight counts too, for a touch whose tracking
    // was refused.
    bool wasDown = highlighted_ || tracking_;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    if (enabled_ && wasDown)
        sendActionsForControlEvents(ControlEvents::TouchCancel, &event);
    else
        View::touchesCancelled(touches, event);
}

}  // namespace platform
