#pragma once
#include <string>

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Taps: numberOfTapsRequired quick taps of numberOfTouchesRequired fingers that barely move.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "TapGestureRecognizer"; }
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    static constexpr double kMaxMovement = 10;       // points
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

}  // namespace platform
