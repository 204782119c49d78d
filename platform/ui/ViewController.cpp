/*
 * Loads a page's view on first request, passes appearance changes down the page tree, links child
 * pages to parents and runs modal presentation. An appearance change is a begin and end pair:
 * begin sends the will- hook and stores the animated flag, end sends the did- hook with that flag,
 * and both then go on to the attached children. Presenting and dismissing drive these pairs for
 * two pages at once, with presentationRunning_ blocking a second transition until the finish step
 * has run. Pages must be owned by a shared_ptr, since the links are made with shared_from_this().
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/dispatch/SequenceChecker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

// view_ is set before viewDidLoad() runs, so a hook that calls view() gets the same view instead
// of loading again. An override of loadView() that sets no view falls back to a plain one.
std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(std::make_shared<View>(Screen::mainScreen().applicationFrame()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    view_ = std::move(view);
    if (view_) view_->setNextResponderOverride(std::weak_ptr<Responder>(shared_from_this()));
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(Screen::mainScreen().applicationFrame());
    v->setBackgroundColor(std::nullopt);
    setView(v);
}

// Asks the view's superview first, then the parent page, then the presenter; a null result ends
// the chain.
std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_) {
        if (auto s = view_->superview()) return s;
    }
    if (auto p = parent_.lock()) return p;
    return presenting_.lock();
}

// The state changes before the hook runs, so a repeated call from inside the hook returns at once.
// A change may turn round midway: from Appearing, begin(false) goes to Disappearing and the
// did-appear hook is skipped.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The list is built after the hook, so a child whose view the hook has just attached is
    // included. It is a copy, so hooks may add or remove children during the loop.
    for (auto& c : appearanceChildren()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (auto& c : appearanceChildren()) c->endAppearanceTransition();
}

// Reads view_ directly, because view() would load the view of a child that has not been shown yet.
std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() const {
    std::vector<std::shared_ptr<ViewController>> out;
    for (auto& c : children_)
        if (c->isViewLoaded() && c->view_->superview()) out.push_back(c);
    return out;
}

// A child has one parent: it leaves a different old one first. Attaching it again to the same
// parent adds no second entry.
void ViewController::attachChild(const std::shared_ptr<ViewController>& child) {
    if (auto old = child->parent_.lock(); old && old.get() != this) old->detachChild(child.get());
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) children_.push_back(child);
    child->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

// Clears the child's parent link before the erase, which may drop the last reference to the child.
// Sends no hook.
void ViewController::detachChild(const ViewController* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_.reset();
    children_.erase(it);
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    child->willMoveToParentViewController(this);
    attachChild(child);
}

void ViewController::removeFromParentViewController() {
    auto p = parent_.lock();
    if (!p) return;
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());  // lives through the call
    p->detachChild(this);
    didMoveToParentViewController(nullptr);
}

// The search starts at the parent, so a navigation controller asking for its own does not get
// itself.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto n = std::dynamic_pointer_cast<NavigationController>(p)) return n;
    return nullptr;
}

// A refused call returns without running the completion. That covers a null page, a page that
// already has a presenter, a running transition and no window to show it in.
void ViewController::presentViewController(const std::shared_ptr<ViewController>& page, bool animated,
                                           std::function<void()> completion) {
    checkOnMainThread("ViewController::presentViewController");
    if (!page || presented_ || presentationRunning_ || page->presenting_.lock()) return;
    std::shared_ptr<Window> window;
    if (isViewLoaded()) window = view_->window();
    if (!window) window = Window::keyWindow();
    if (!window) return;
    presented_ = page;
    page->presenting_ = std::static_pointer_cast<ViewController>(shared_from_this());
    auto v = page->view();
    Rect b = window->bounds();
    v->setFrame(b);
    page->beginAppearanceTransition(true, animated);
    beginAppearanceTransition(false, animated);
    window->addSubview(v);
    // The presenter is held weakly, so a pending timer does not keep it alive; the page is held
    // strongly and gets its did-appear even if the presenter has gone.
    std::weak_ptr<ViewController> weakSelf = std::static_pointer_cast<ViewController>(shared_from_this());
    auto finish = [weakSelf, page, completion = std::move(completion)] {
        auto self = weakSelf.lock();
        if (self) {
            self->presentationRunning_ = false;
            self->endAppearanceTransition();
        }
        page->endAppearanceTransition();
        if (completion) completion();
    };
    if (!animated) {
        finish();
        return;
    }
    presentationRunning_ = true;
    // Starts one window height down: in a window 480 high the page slides from y 480 to 0.
    v->setFrame(b.offsetBy(0, b.size.height));
    View::animateWithDuration(kPresentDuration, [v, b] { v->setFrame(b); });
    UIScheduler::shared().schedule(kPresentDuration, finish);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    checkOnMainThread("ViewController::dismissViewController");
    if (!presented_) {
        if (auto p = presenting_.lock()) p->dismissViewController(animated, std::move(completion));
        return;
    }
    if (presentationRunning_) return;
    // A page presented over the presented one goes first, without animation.
    if (presented_->presented_) presented_->dismissViewController(false);
    // With A presenting B and B presenting C, C has been taken away by now unless B was in a
    // transition of its own.
    auto page = presented_;
    // Set before the hooks below, so a present or dismiss called on this page from one of them is
    // ignored.
    presentationRunning_ = true;
    page->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    std::weak_ptr<ViewController> weakSelf = std::static_pointer_cast<ViewController>(shared_from_this());
    // The page is held until its view has gone.
    auto finish = [weakSelf, page, completion = std::move(completion)] {
        if (page->isViewLoaded()) page->view()->removeFromSuperview();
        page->endAppearanceTransition();
        page->presenting_.reset();
        if (auto self = weakSelf.lock()) {
            self->presentationRunning_ = false;
            // Cleared before the presenter's did-appear hook, which can therefore present another
            // page straight away.
            if (self->presented_ == page) self->presented_.reset();
            self->endAppearanceTransition();
        }
        if (completion) completion();
    };
    if (!animated) {
        finish();
        return;
    }
    auto v = page->view();
    Rect f = v->frame();
    View::animateWithDuration(kPresentDuration, [v, f] { v->setFrame(f.offsetBy(0, f.size.height)); });
    UIScheduler::shared().schedule(kPresentDuration, finish);
}

}  // namespace platform
