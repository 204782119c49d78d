/*
 * Adds the new view on top of the container, animates its alpha from 0 to 1 and ends the
 * transition from the completion.
 */
#include "app/uikit/pages/CustomPushAnimator.h"

#include "platform/ui/Animator.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

double CustomPushAnimator::transitionDuration(platform::TransitionContext&) { return kDuration; }

void CustomPushAnimator::animateTransition(platform::TransitionContext& context) {
    auto toView = context.toViewController()->view();
    context.containerView()->addSubview(toView);
    // Set outside the animation block, so it applies at once and gives the fade its starting
    // value.
    toView->setAlpha(0);
    auto held = context.shared_from_this();
    platform::View::animateWithDuration(
        transitionDuration(context), 0, platform::AnimationOption::CurveEaseOut, [toView] { toView->setAlpha(1); },
        [held](bool) { held->completeTransition(true); });
}
