#pragma once
// Custom page transitions: a navigation controller's delegate may hand it an animator for
// a push or a pop; the animator moves the views in the container and reports the end to
// the context (on the fake clock in tests).
#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {

class View;
class ViewController;

enum class NavigationOperation { None, Push, Pop };

class TransitionContext : public std::enable_shared_from_this<TransitionContext> {
public:
    TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                      std::shared_ptr<ViewController> to, NavigationOperation op, bool animated,
                      std::function<void(bool)> onComplete);
    std::shared_ptr<View> containerView() const { return container_; }
    std::shared_ptr<ViewController> fromViewController() const { return from_; }
    std::shared_ptr<ViewController> toViewController() const { return to_; }
    NavigationOperation operation() const { return op_; }
    bool isAnimated() const { return animated_; }
    // Where a page's view stands once the transition is over: the container's bounds.
    Rect finalFrameForViewController(const ViewController* page) const;
    // Ends the transition; later calls do nothing. A push or pop always completes.
    void completeTransition(bool didComplete);
    bool isCompleted() const { return done_; }

private:
    std::shared_ptr<View> container_;
    std::shared_ptr<ViewController> from_, to_;
    NavigationOperation op_;
    bool animated_;
    std::function<void(bool)> onComplete_;
    bool done_ = false;
};

class TransitionAnimator {
public:
    virtual ~TransitionAnimator() = default;
    virtual double transitionDuration(TransitionContext& context) = 0;
    // Adds the destination's view to the container as it wants, animates, and calls
    // context.completeTransition when done.
    virtual void animateTransition(TransitionContext& context) = 0;
};

}  // namespace platform
