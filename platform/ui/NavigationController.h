#pragma once
// A stack of pages, the top one shown. Pushes and pops animate over kTransitionDuration
// (or an animator from the delegate) and run their completion when the new page stands;
// a page that leaves the stack is held until its transition ends and then let go, so it is
// destroyed once nothing else holds it. Pages that are not on top can be removed without
// a transition (setViewControllers with the same top). Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/TransitionAnimator.h"
#include "platform/ui/ViewController.h"

namespace platform {

class NavigationController;
class NavigationBar;
class PanGestureRecognizer;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool animated) { (void)animated; }
    virtual void didShowViewController(NavigationController&, ViewController&, bool animated) { (void)animated; }
    // An animator for that transition, or nullptr for the standard slide.
    virtual std::shared_ptr<TransitionAnimator> animationControllerForOperation(NavigationController&,
                                                                                NavigationOperation,
                                                                                ViewController& /*from*/,
                                                                                ViewController& /*to*/) {
        return nullptr;
    }
};

class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;
    // A pan that starts within this many points of the left edge pops the top page when it
    // ends past a third of the width. A content pan on the same touch (a scroll view under
    // the edge) takes the touch first.
    static constexpr double kEdgeWidth = 20;

    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;
    std::string className() const override { return "NavigationController"; }

    using Completion = std::function<void()>;
    std::vector<std::shared_ptr<ViewController>> viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // The top page, or what it (or the controller) presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A page already on the stack is not pushed again.
    void pushViewController(const std::shared_ptr<ViewController>& page, bool animated, Completion completion = {});
    // Nothing happens with a single page; returns the popped page.
    std::shared_ptr<ViewController> popViewController(bool animated, Completion completion = {});
    // Returns the popped pages; a page not on the stack pops nothing.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& page,
                                                                     bool animated, Completion completion = {});
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated, Completion completion = {});
    // Replaces the stack; with the same top page nothing moves on screen.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> pages, bool animated,
                            Completion completion = {});
    // Removes a page under the top; the top page itself is popped instead.
    void removeViewController(const std::shared_ptr<ViewController>& page);
    bool isTransitioning() const { return transition_ != nullptr; }

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    std::shared_ptr<NavigationBar> navigationBar();

    std::shared_ptr<PanGestureRecognizer> interactivePopGestureRecognizer();

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    struct Transition;
    void transitionTo(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                      NavigationOperation op, bool animated, std::vector<std::shared_ptr<ViewController>> leaving,
                      Completion completion);
    void finishTransition();
    void finishRunningTransition();
    Rect contentFrame() const;
    void layoutBar();
    bool isShowing() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<Transition> transition_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<View> content_;
    std::shared_ptr<PanGestureRecognizer> popGesture_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    bool barHidden_ = false;
};

}  // namespace platform
