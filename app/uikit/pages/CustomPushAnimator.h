#pragma once
// A push that fades the new page in over the old one in half a second (ease-out).
#include "platform/ui/TransitionAnimator.h"

class CustomPushAnimator : public platform::TransitionAnimator {
public:
    static constexpr double kDuration = 0.5;
    double transitionDuration(platform::TransitionContext& context) override;
    void animateTransition(platform::TransitionContext& context) override;
};
