#pragma once
// One finger on the screen, and the event that carries the fingers that changed.
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace platform {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    // In the view's coordinates; nullptr means the window's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

private:
    friend class Window;
    friend class EventInjector;
    friend class GestureRecognizer;
    TouchPhase phase_ = TouchPhase::Began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    Point location_, previous_;  // window coordinates
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    bool deliveredToView_ = true;  // false once a recogniser cancelled it for the view
};

class Event {
public:
    double timestamp() const { return timestamp_; }
    const TouchList& allTouches() const { return touches_; }
    TouchList touchesForView(const View* view) const;

private:
    friend class Window;
    friend class EventInjector;
    friend class GestureRecognizer;
    double timestamp_ = 0;
    TouchList touches_;
};

}  // namespace platform
