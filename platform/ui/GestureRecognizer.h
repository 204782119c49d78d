#pragma once
// Gesture recognisers watch the touches of their view (and of its subviews) before the views
// get them, and report a gesture to their actions. Discrete gestures (tap, swipe) go from
// Possible to Recognized; continuous ones (long press, pan) through Began, Changed, Ended.
// Each kind lives in its own header (TapGestureRecognizer.h, PanGestureRecognizer.h, ...).
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace platform {

class View;
class GestureRecognizer;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

// The delegate's questions; the defaults are the answers given without a delegate.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                                     GestureRecognizer&) {
        return false;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer() = default;
    virtual std::string className() const { return "GestureRecognizer"; }

    int addTarget(Action action);  // returns a token for removeTarget
    void removeTarget(int token);

    GestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<View> view() const { return view_.lock(); }

    // This recogniser waits until the other has failed, and fails when it recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // Centroid of the tracked touches (the last one after they ended), in view's coordinates.
    Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }
    Point locationOfTouchInView(size_t index, const View* view) const;

    // Called by the window while touches are delivered.
    void deliverTouches(TouchPhase phase, const TouchList& touches, const Event& event);
    void attachToView(const std::shared_ptr<View>& view);
    // Puts a finished recogniser back to Possible once its touches are gone.
    void resetIfDone();

protected:
    virtual void touchesBegan(const TouchList& touches, const Event& event);
    virtual void touchesMoved(const TouchList& touches, const Event& event);
    virtual void touchesEnded(const TouchList& touches, const Event& event);
    virtual void touchesCancelled(const TouchList& touches, const Event& event);
    virtual void reset() {}
    // Subclasses move the state; the arbitration with other recognisers happens here.
    void setState(GestureRecognizerState s);
    // True when all tracked touches have ended.
    bool allTouchesEnded() const;
    size_t activeTouchCount() const;
    const TouchList& trackedTouches() const { return touches_; }

private:
    friend class GestureArena;
    void fire();
    void doReset();
    bool waitingForFailures() const;
    void tryPendingRecognition();
    void applyState(GestureRecognizerState s);

    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    std::vector<std::pair<int, Action>> targets_;
    int nextToken_ = 1;
    bool enabled_ = true, cancelsTouchesInView_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::weak_ptr<View> view_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    std::vector<std::weak_ptr<GestureRecognizer>> waitingOnMe_;
    TouchList touches_;
    Point lastLocation_;    // window coordinates
    bool pending_ = false;  // recognised, but waiting for others to fail
    GestureRecognizerState pendingState_ = GestureRecognizerState::Possible;
};

}  // namespace platform
