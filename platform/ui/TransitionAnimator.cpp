/*
 * Carries the two pages, the container and the operation of one page transition, and reports its
 * end at most once through a stored callback.
 */
#include "platform/ui/TransitionAnimator.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform {

TransitionContext::TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                                     std::shared_ptr<ViewController> to, NavigationOperation op, bool animated,
                                     std::function<void(bool)> onComplete)
    : container_(std::move(container)),
      from_(std::move(from)),
      to_(std::move(to)),
      op_(op),
      animated_(animated),
      onComplete_(std::move(onComplete)) {}

Rect TransitionContext::finalFrameForViewController(const ViewController*) const {
    return container_ ? container_->bounds() : Rect{};
}

void TransitionContext::completeTransition(bool didComplete) {
    if (done_) return;
    done_ = true;
    // Moved out of the member before it runs, so whatever the callback captured is released when
    // this call ends rather than with the context.
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done(didComplete);
}

}  // namespace platform
