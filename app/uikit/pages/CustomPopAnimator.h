#pragma once
// A pop that fades the old page out in half a second and so reveals the page below, which
// is never made transparent.
#include "platform/ui/TransitionAnimator.h"

class CustomPopAnimator : public platform::TransitionAnimator {
public:
    static constexpr double kDuration = 0.5;
    double transitionDuration(platform::TransitionContext& context) override;
    void animateTransition(platform::TransitionContext& context) override;
};
