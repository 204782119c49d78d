/*
 * Keeps a stack of pages and shows the top one in a content view beneath a bar. Push, pop and
 * replacement first end any running transition, then change the stack at once and hand the visible
 * change to transitionTo. That builds a context whose completion leads to finishTransition,
 * directly when not animated or later through an animator. So the stack is already new while the
 * old page may still be sliding out, and transition_ is set for just that time.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/dispatch/SequenceChecker.h"
#include "platform/ui/Application.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
// The standard slide: the new page comes in from the right on a push, the old one leaves
// to the right on a pop; the page beneath moves a third of the width.
class SlideAnimator : public TransitionAnimator {
public:
    double transitionDuration(TransitionContext&) override { return NavigationController::kTransitionDuration; }
    void animateTransition(TransitionContext& ctx) override {
        auto container = ctx.containerView();
        auto fromView = ctx.fromViewController() ? ctx.fromViewController()->view() : nullptr;
        auto toView = ctx.toViewController()->view();
        Rect b = container->bounds();
        double w = b.size.width;
        // Every operation but Pop slides in from the right.
        bool push = ctx.operation() != NavigationOperation::Pop;
        if (push)
            container->addSubview(toView);
        else if (fromView)
            container->insertSubviewBelowSubview(toView, fromView.get());
        else
            container->addSubview(toView);
        // With a width of 320, a push brings the new page from x 320 to 0 while the old one goes
        // to about -107; a pop brings the page beneath from about -107 to 0 while the old one goes
        // to 320.
        toView->setFrame(b.offsetBy(push ? w : -w / 3, 0));
        View::animateWithDuration(transitionDuration(ctx), [=] {
            toView->setFrame(b);
            if (fromView) fromView->setFrame(b.offsetBy(push ? -w / 3 : w, 0));
        });
        // Keeps the context alive until the timer fires, even if the controller has dropped it by
        // then.
        auto held = ctx.shared_from_this();
        UIScheduler::shared().schedule(transitionDuration(ctx), [held] { held->completeTransition(true); });
    }
};

// A pan that only starts at the left edge of its view.
class EdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;
    std::string className() const override { return "EdgePanGestureRecognizer"; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override {
        // The base class handles the touch first; the edge test then only fails a gesture that is
        // still Possible.
        PanGestureRecognizer::touchesBegan(touches, event);
        auto v = view();
        if (state() == GestureRecognizerState::Possible && v &&
            locationInView(v.get()).x > NavigationController::kEdgeWidth)
            setState(GestureRecognizerState::Failed);
    }
};
}  // namespace

// The state of one change of page, from transitionTo until finishTransition. It owns the pages on
// both sides, so a popped page lives until its slide is over.
struct NavigationController::Transition {
    std::shared_ptr<TransitionContext> context;
    std::shared_ptr<TransitionAnimator> animator;
    std::shared_ptr<ViewController> from, to;
    // Pages taken off the stack by this change, which may include from.
    std::vector<std::shared_ptr<ViewController>> leaving;
    Completion completion;
    bool animated = false;
    // Whether the controller was showing at the start. It is stored so that the begin and end
    // appearance calls stay paired even if that changes in between.
    bool appearance = false;
};

// The root is only put on the stack here; loadView attaches it and places its view.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) stack_.push_back(std::move(root));
}

NavigationController::~NavigationController() = default;

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto p = presentedViewController()) return p;
    auto top = topViewController();
    if (!top) return nullptr;
    // Follows the chain of presentations from the top page to the last one.
    auto v = top;
    while (auto p = v->presentedViewController()) v = p;
    return v;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
    // Empty during a transition, because transitionTo and finishTransition then send the
    // appearance calls to both pages themselves.
    if (auto top = topViewController(); top && !transition_) return {top};
    return {};
}

bool NavigationController::isShowing() const {
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

Rect NavigationController::contentFrame() const {
    Rect b = Screen::mainScreen().bounds();
    // Asks for the view only when it is loaded, so this query does not load it; until then the
    // screen's bounds stand in.
    if (isViewLoaded()) b = const_cast<NavigationController*>(this)->view()->bounds();
    if (barHidden_) return b;
    // The content starts below the status bar and the bar: with a status bar of 20, top is 64, and
    // a view 480 high leaves 416.
    double top = Application::sharedApplication().statusBarFrame().size.height + NavigationBar::kHeight;
    return {b.origin.x, b.origin.y + top, b.size.width, b.size.height - top};
}

void NavigationController::layoutBar() {
    if (!bar_) return;
    double sb = Application::sharedApplication().statusBarFrame().size.height;
    bar_->setFrame({0, sb, view()->bounds().size.width, NavigationBar::kHeight});
    bar_->setHidden(barHidden_);
    if (content_) content_->setFrame(contentFrame());
}

// Builds the view tree in a fixed order: setView comes before layoutBar, which asks for view(),
// and the bar is added after the content so that it lies above it. Pages put on the stack earlier
// are attached here, but only the top one's view is placed; the others get theirs when a
// transition shows them.
void NavigationController::loadView() {
    auto v = std::make_shared<View>(Screen::mainScreen().bounds());
    v->setAutoresizesSubviews(false);
    setView(v);
    content_ = std::make_shared<View>(v->bounds());
    content_->setAutoresizesSubviews(false);
    content_->setClipsToBounds(true);
    v->addSubview(content_);
    bar_ = std::make_shared<NavigationBar>(Rect{});
    bar_->setBackgroundColor(Color::white(0.97));
    v->addSubview(bar_);
    layoutBar();
    for (auto& p : stack_) attachChild(p);
    if (auto top = topViewController()) {
        auto tv = top->view();
        tv->setFrame(content_->bounds());
        content_->addSubview(tv);
    }
    popGesture_ = std::make_shared<EdgePanGestureRecognizer>();
    // The controller owns the recogniser, so a strong reference in its target would be a cycle
    // that keeps both alive.
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    popGesture_->addTarget([weak](GestureRecognizer& g) {
        auto self = weak.lock();
        // The root page cannot be swiped away, and a swipe during a transition is ignored.
        if (!self || self->stack_.size() < 2 || self->transition_) return;
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        // The page does not follow the finger; the pan is judged once, when it ends.
        if (g.state() != GestureRecognizerState::Ended) return;
        Point t = pan.translationInView(self->view().get());
        // With a width of 320 the finger must have moved more than about 107 to the right.
        if (t.x > self->view()->bounds().size.width / 3) self->popViewController(true);
    });
    v->addGestureRecognizer(popGesture_);
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    // Called for its effect: loading the view creates the bar.
    view();
    return bar_;
}

std::shared_ptr<PanGestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
    view();
    return popGesture_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    (void)animated;
    barHidden_ = hidden;
    if (!isViewLoaded()) return;
    layoutBar();
    // Only views now in the content view are resized; transitionTo sets the frame of the others
    // when they are shown.
    for (auto& p : stack_)
        if (p->isViewLoaded() && p->view()->superview() == content_) p->view()->setFrame(content_->bounds());
}

// Brings the controller to rest before a new change. Animations are removed first, then completing
// the context runs finishTransition, which clears transition_. It loops because a delegate or
// completion called on the way may start another transition.
void NavigationController::finishRunningTransition() {
    // A new transition while one runs: the running one ends at once.
    while (transition_) {
        auto t = transition_;
        View* fromView = t->from && t->from->isViewLoaded() ? t->from->view().get() : nullptr;
        if (fromView) fromView->removeAllAnimations();
        if (t->to->isViewLoaded()) t->to->view()->removeAllAnimations();
        t->context->completeTransition(true);
        if (transition_ == t) break;  // the animator's own completion already ran
    }
}

// Shows to in place of from once the stack has been changed. It needs content_, so callers load
// the view first, and no transition may be running, since transition_ is overwritten. Without
// animation everything, the completion included, runs before this returns.
void NavigationController::transitionTo(const std::shared_ptr<ViewController>& from,
                                        const std::shared_ptr<ViewController>& to, NavigationOperation op,
                                        bool animated, std::vector<std::shared_ptr<ViewController>> leaving,
                                        Completion completion) {
    auto t = std::make_shared<Transition>();
    t->from = from;
    t->to = to;
    t->leaving = std::move(leaving);
    t->completion = std::move(completion);
    // Nothing is animated while the controller itself is off screen.
    t->animated = animated && isShowing();
    t->appearance = isShowing();
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    // The transition holds the context, and the controller holds the transition; the weak
    // reference keeps the callback from closing that ring.
    t->context = std::make_shared<TransitionContext>(content_, from, to, op, t->animated, [weak](bool) {
        if (auto self = weak.lock()) self->finishTransition();
    });
    // Set before the appearance and delegate calls, so that appearanceChildren is already empty
    // when they run.
    transition_ = t;
    auto toView = to->view();
    toView->setFrame(content_->bounds());
    if (t->appearance) {
        to->beginAppearanceTransition(true, t->animated);
        if (from) from->beginAppearanceTransition(false, t->animated);
    }
    if (auto d = delegate()) d->willShowViewController(*this, *to, t->animated);
    if (!t->animated) {
        if (toView->superview() != content_) content_->addSubview(toView);
        t->context->completeTransition(true);
        return;
    }
    std::shared_ptr<TransitionAnimator> animator;
    // The delegate may supply an animator only when there is a page to leave; without one the
    // standard slide is used.
    if (auto d = delegate(); d && from) animator = d->animationControllerForOperation(*this, op, *from, *to);
    if (!animator) animator = std::make_shared<SlideAnimator>();
    t->animator = animator;
    auto ctx = t->context;  // held by the transition until it completes
    animator->animateTransition(*ctx);
}

// The common end of animated and plain changes. The order is: views settled, appearance calls
// ended, delegate told, completion run.
void NavigationController::finishTransition() {
    auto t = transition_;
    if (!t) return;
    // Cleared before any callback, so a delegate or completion that pushes or pops finds no
    // running transition. The local t keeps the record alive meanwhile.
    transition_.reset();
    Rect b = content_->bounds();
    if (t->from && t->from != t->to && t->from->isViewLoaded()) {
        t->from->view()->removeFromSuperview();
        // Undoes the offset the slide left, so the page's view has its normal frame if it is shown
        // again.
        t->from->view()->setFrame(b);
    }
    auto toView = t->to->view();
    if (toView->superview() != content_) content_->addSubview(toView);
    toView->setFrame(b);
    if (t->appearance) {
        if (t->from) t->from->endAppearanceTransition();
        t->to->endAppearanceTransition();
    }
    // When several pages leave at once, from was handled above; this covers the pages between.
    for (auto& p : t->leaving)
        if (p != t->from && p->isViewLoaded()) p->view()->removeFromSuperview();
    if (auto d = delegate()) d->didShowViewController(*this, *t->to, t->animated);
    // Moved out first, because the record is released before the completion runs.
    auto completion = std::move(t->completion);
    // The pages that left are let go here: with no other holder they are destroyed now.
    t.reset();
    if (completion) completion();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& page, bool animated,
                                              Completion completion) {
    checkOnMainThread("NavigationController::pushViewController");
    // A null page or one already on the stack is ignored, and the completion is not called.
    if (!page || std::find(stack_.begin(), stack_.end(), page) != stack_.end()) return;
    view();
    // Comes before the top page is read, since callbacks run here may change the stack.
    finishRunningTransition();
    auto from = topViewController();
    // The page hears that it will move before it is attached, and that it did move only when the
    // transition completes.
    page->willMoveToParentViewController(this);
    attachChild(page);
    stack_.push_back(page);
    // The first page has nothing to slide over, so it appears without animation.
    if (!from) {
        transitionTo(nullptr, page, NavigationOperation::None, false, {}, [page, c = std::move(completion)] {
            page->didMoveToParentViewController(page->parentViewController().get());
            if (c) c();
        });
        return;
    }
    transitionTo(from, page, NavigationOperation::Push, animated, {}, [page, c = std::move(completion)] {
        page->didMoveToParentViewController(page->parentViewController().get());
        if (c) c();
    });
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated, Completion completion) {
    checkOnMainThread("NavigationController::popViewController");
    // The root page stays: with fewer than two pages nothing happens and the completion is not
    // called.
    if (stack_.size() < 2) return nullptr;
    auto popped = popToViewController(stack_[stack_.size() - 2], animated, std::move(completion));
    return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& page, bool animated, Completion completion) {
    checkOnMainThread("NavigationController::popToViewController");
    auto it = std::find(stack_.begin(), stack_.end(), page);
    // Nothing to do when the page is not on the stack or is already on top.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    view();
    finishRunningTransition();
    it = std::find(stack_.begin(), stack_.end(), page);
    // Everything above the page, lowest first: popping A, B, C, D to B gives C and D, and D is the
    // one seen leaving.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (auto& p : popped) {
        p->willMoveToParentViewController(nullptr);
        detachChild(p.get());
    }
    auto leaving = popped;
    // The completion holds its own copy of the popped pages, so they are still alive to be told
    // that they moved.
    transitionTo(from, page, NavigationOperation::Pop, animated, std::move(leaving),
                 [popped, c = std::move(completion)] {
                     for (auto& p : popped) p->didMoveToParentViewController(nullptr);
                     if (c) c();
                 });
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated,
                                                                                           Completion completion) {
    checkOnMainThread("NavigationController::popToRootViewController");
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated, std::move(completion));
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> pages, bool animated,
                                              Completion completion) {
    checkOnMainThread("NavigationController::setViewControllers");
    std::erase(pages, nullptr);
    // Each page once, the last mention kept.
    std::vector<std::shared_ptr<ViewController>> unique;
    // Walks from the back and inserts at the front, which keeps the order: A, B, A becomes B, A.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        if (std::find(unique.begin(), unique.end(), *it) == unique.end()) unique.insert(unique.begin(), *it);
    pages = std::move(unique);
    view();
    finishRunningTransition();
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> leaving;
    // Compared with the old stack, so this must come before stack_ is replaced; pages in both
    // lists are not told that they leave.
    for (auto& p : stack_)
        if (std::find(pages.begin(), pages.end(), p) == pages.end()) leaving.push_back(p);
    for (auto& p : leaving) {
        p->willMoveToParentViewController(nullptr);
        detachChild(p.get());
    }
    for (auto& p : pages) attachChild(p);
    bool wasOnStack = false;
    auto to = pages.empty() ? nullptr : pages.back();
    // Going to a page that was already on the old stack is shown as a pop, to a new one as a push.
    if (to) wasOnStack = std::find(stack_.begin(), stack_.end(), to) != stack_.end();
    stack_ = std::move(pages);
    // An empty list leaves no page for transitionTo to show, so the old top is removed here with
    // its own pair of appearance calls.
    if (!to) {
        if (from && from->isViewLoaded()) {
            if (isShowing()) from->beginAppearanceTransition(false, false);
            from->view()->removeFromSuperview();
            if (isShowing()) from->endAppearanceTransition();
        }
        for (auto& p : leaving) p->didMoveToParentViewController(nullptr);
        if (completion) completion();
        return;
    }
    // The same page stays on top, so nothing visible changes: no transition runs and the delegate
    // is not called.
    if (to == from) {
        for (auto& p : leaving) p->didMoveToParentViewController(nullptr);
        // Lets the pages go before the completion runs, as finishTransition does.
        leaving.clear();
        if (completion) completion();
        return;
    }
    auto op = wasOnStack ? NavigationOperation::Pop : NavigationOperation::Push;
    transitionTo(from, to, from ? op : NavigationOperation::None, animated && from, leaving,
                 [leaving, c = std::move(completion)] {
                     for (auto& p : leaving) p->didMoveToParentViewController(nullptr);
                     if (c) c();
                 });
}

// The top page goes through a pop, so a page alone on the stack stays. One further down is removed
// by setting the stack without it, which leaves the top as it is and needs no transition.
void NavigationController::removeViewController(const std::shared_ptr<ViewController>& page) {
    if (page == topViewController()) {
        popViewController(false);
        return;
    }
    auto pages = stack_;
    std::erase(pages, page);
    // A page that is not on the stack changes nothing.
    if (pages.size() != stack_.size()) setViewControllers(std::move(pages), false);
}

}  // namespace platform
