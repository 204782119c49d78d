/*
 * Declares a recogniser that waits on a timer and then follows the touches until they lift. Its
 * settings are public fields read while touches are handled, so a new duration takes effect with
 * the next timer started.
 */
#pragma once
#include <string>

#include "platform/ui/GestureRecognizer.h"

namespace platform {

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
    // 0 while no timer is pending.
    int timer_ = 0;
    Point start_;
};

}  // namespace platform
