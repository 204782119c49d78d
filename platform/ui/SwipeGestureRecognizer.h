#pragma once
#include <string>

#include "platform/ui/GestureRecognizer.h"

namespace platform {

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
    static constexpr double kMinDistance = 30;    // points along the direction
    static constexpr double kMaxDuration = 0.5;   // seconds from touch-down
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
