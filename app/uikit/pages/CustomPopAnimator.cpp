/*
 * Puts the page being returned to under the leaving one at its own opacity, runs the leaving
 * view's alpha down to 0, then ends the transition from the animation's completion.
 */
#include "app/uikit/pages/CustomPopAnimator.h"

#include "platform/ui/Animator.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

double CustomPopAnimator::transitionDuration(platform::TransitionContext&) { return kDuration; }

void CustomPopAnimator::animateTransition(platform::TransitionContext& context) {
    auto toView = context.toViewController()->view();
    auto fromView = context.fromViewController() ? context.fromViewController()->view() : nullptr;
    auto container = context.containerView();
    if (fromView)
        container->insertSubviewBelowSubview(toView, fromView.get());
    else
        container->addSubview(toView);
    // The completion runs after this function has returned, so it owns the context through a
    // shared pointer instead of relying on the reference.
    auto held = context.shared_from_this();
    platform::View::animateWithDuration(
        transitionDuration(context), 0, platform::AnimationOption::None,
        [fromView] {
            if (fromView) fromView->setAlpha(0);
        },
        [held, fromView](bool) {
            // Ending the transition comes before the alpha is restored: set back earlier, the old
            // page would cover the revealed one again.
            held->completeTransition(true);
            // The page that left is off screen now; should it come back it is not invisible.
            if (fromView) platform::View::performWithoutAnimation([&] { fromView->setAlpha(1); });
        });
}
