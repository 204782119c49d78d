#pragma once
// A view that reports what the user does to it as control events, sent to the actions
// registered for them (target and action). Touch tracking turns a finger's path into the
// touch events and keeps the highlighted state while the finger is down inside; enabled,
// highlighted and selected make up the control's state, which subclasses show.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

namespace ControlState {
enum : unsigned { Normal = 0, Highlighted = 1u << 0, Disabled = 1u << 1, Selected = 1u << 2 };
}

namespace ControlEvents {
enum : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x00000FFFu,
    AllEditingEvents = 0x000F0000u,
    AllEvents = 0xFFFFFFFFu,
};
}

class Control : public View {
public:
    // sender, the event that caused it (nullptr when sent by code).
    using Action = std::function<void(Control& sender, const Event* event)>;

    Control() = default;
    explicit Control(const Rect& frame) : View(frame) {}
    std::string className() const override { return "Control"; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // ControlState bits.
    unsigned state() const;

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // Registers an action for the events. With a target, the action is sent only while the
    // target lives (the target is not kept alive) and removeTarget finds it.
    void addTarget(const std::shared_ptr<const void>& target, Action action, unsigned events);
    void addAction(Action action, unsigned events);
    // Removes the target's actions for those events (every action of those events when the
    // target is null).
    void removeTarget(const void* target, unsigned events = ControlEvents::AllEvents);
    // The events some live registration listens for.
    unsigned allControlEvents() const;
    size_t actionCount(unsigned events = ControlEvents::AllEvents) const;
    // Sends the actions registered for any of the events, in order of registration.
    void sendActionsForControlEvents(unsigned events, const Event* event = nullptr);

    // Touch tracking; a subclass may refuse to begin or stop tracking early by returning false.
    virtual bool beginTrackingWithTouch(const Touch& touch, const Event& event);
    virtual bool continueTrackingWithTouch(const Touch& touch, const Event& event);
    virtual void endTrackingWithTouch(const Touch* touch, const Event* event);
    virtual void cancelTrackingWithEvent(const Event* event);

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;

    // How far outside its bounds a tracked finger still counts as inside.
    static constexpr double kTouchSlop = 70;

protected:
    // Called after enabled, highlighted or selected changed.
    virtual void stateDidChange() {}

private:
    struct Registration {
        bool hasTarget = false;
        std::weak_ptr<const void> target;
        const void* targetKey = nullptr;
        Action action;
        unsigned events = 0;
    };
    bool insideWithSlop(const Touch& touch) const;

    bool enabled_ = true, highlighted_ = false, selected_ = false;
    bool tracking_ = false, touchInside_ = false;
    std::vector<Registration> registrations_;
};

}  // namespace platform
