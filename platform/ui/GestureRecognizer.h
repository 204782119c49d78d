#pragma once
// Gesture recognisers watch the touches of their view (and of its subviews) before the views
// get them, and report a gesture to their actions. Discrete gestures (tap, swipe) go from
// Possible to Recognized; continuous ones (long press, pan) through Began, Changed, Ended.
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
    Point lastLocation_;  // window coordinates
    bool pending_ = false;  // recognised, but waiting for others to fail
    GestureRecognizerState pendingState_ = GestureRecognizerState::Possible;
};

// Taps: numberOfTapsRequired quick taps of numberOfTouchesRequired fingers that barely move.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "TapGestureRecognizer"; }
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    static constexpr double kMaxMovement = 10;     // points
    static constexpr double kMaxTapDuration = 0.75;  // seconds a finger may stay down
    static constexpr double kMaxTapInterval = 0.35;  // seconds between the taps of a multi-tap

protected:
    void touchesBegan(const TouchList&, const Event&) override;
    void touchesMoved(const TouchList&, const Event&) override;
    void touchesEnded(const TouchList&, const Event&) override;
    void touchesCancelled(const TouchList&, const Event&) override;
    void reset() override;

private:
    void startTimer(double delay);
    void stopTimer();
    int taps_ = 0;
    int timer_ = 0;
    Point start_;
};

// A finger held still for minimumPressDuration; moves after that are reported as changes.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "LongPressGestureRecognizer"; }
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    int numberOfTouchesRequired = 1;

protected:
    void touchesBegan(const TouchList&, const Event&) override;
    void touchesMoved(const TouchList&, const Event&) override;
    void touchesEnded(const TouchList&, const Event&) override;
    void touchesCancelled(const TouchList&, const Event&) override;
    void reset() override;

private:
    int timer_ = 0;
    Point start_;
};

// A finger dragged more than a few points; translation and velocity in any view.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PanGestureRecognizer"; }
    size_t minimumNumberOfTouches = 1;
    size_t maximumNumberOfTouches = 1000;
    static constexpr double kHysteresis = 10;

    Point translationInView(const View* view) const;
    void setTranslationInView(Point translation, const View* view);
    Point velocityInView(const View* view) const;  // points per second

protected:
    void touchesBegan(const TouchList&, const Event&) override;
    void touchesMoved(const TouchList&, const Event&) override;
    void touchesEnded(const TouchList&, const Event&) override;
    void touchesCancelled(const TouchList&, const Event&) override;
    void reset() override;

private:
    Point start_, current_, previous_;  // window coordinates
    double time_ = 0, previousTime_ = 0;
    Point velocity_;
};

namespace SwipeDirection {
enum : unsigned { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
}

// A quick straight stroke in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "SwipeGestureRecognizer"; }
    unsigned direction = SwipeDirection::Right;
    int numberOfTouchesRequired = 1;
    static constexpr double kMinDistance = 30;   // points along the direction
    static constexpr double kMaxDuration = 0.5;  // seconds from touch-down
    static constexpr double kMaxDeviation = 0.5;  // cross-axis over main-axis movement

protected:
    void touchesBegan(const TouchList&, const Event&) override;
    void touchesMoved(const TouchList&, const Event&) override;
    void touchesEnded(const TouchList&, const Event&) override;
    void touchesCancelled(const TouchList&, const Event&) override;
    void reset() override {}

private:
    void evaluate(bool ended);
    Point start_;
    double startTime_ = 0;
};

}  // namespace platform
