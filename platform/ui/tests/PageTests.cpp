/*
 * Checks how a navigation controller and modal presentation move pages on and off screen, in what
 * order the pages hear of it, and when they are freed. Each page writes its callbacks and its
 * destruction into one log owned by the fixture, and tests compare that log with an expected
 * sequence. Transitions finish only when the injected clock is advanced, so a test can look at the
 * state before, during and after one. Weak pointers show who still holds a page, which is why
 * tests drop their own references first.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/View.h"

using namespace platform;

namespace {

// Points at the running test's log and is null between tests, so a page that outlives its test
// writes nothing instead of touching a dead vector.
std::vector<std::string>* g_log = nullptr;

class Page : public ViewController {
public:
    explicit Page(std::string n) : name(std::move(n)) {}
    // Destruction is logged like any other event, which lets a test check its place in the
    // sequence as well as that it happened.
    ~Page() override {
        if (g_log) g_log->push_back(name + " destroyed");
    }
    void note(const std::string& what) {
        if (g_log) g_log->push_back(name + " " + what);
    }
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    std::string name;
};

class PageTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        g_log = &log;
    }
    // The order matters: removing the root may destroy pages, and they log while doing so. The
    // pointer is cleared last, before the fixture's vector goes away.
    void TearDown() override {
        window->setRootViewController(nullptr);
        UITest::TearDown();
        g_log = nullptr;
    }
    // With the bar hidden a page can fill the whole 320 by 568 window. The log is cleared after
    // the root is installed, so tests see only the events of their own transitions.
    std::shared_ptr<NavigationController> makeNav(std::shared_ptr<ViewController> root) {
        auto nav = std::make_shared<NavigationController>(std::move(root));
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        log.clear();
        return nav;
    }
    std::vector<std::string> log;
};

TEST_F(PageTest, PushAndPopCompleteOnTheClockWithTheAppearanceCycle) {
    auto root = std::make_shared<Page>("root");
    auto nav = makeNav(root);
    EXPECT_EQ(root, nav->topViewController());
    EXPECT_EQ(nav, root->navigationController());

    bool pushed = false;
    auto second = std::make_shared<Page>("second");
    nav->pushViewController(second, true, [&] { pushed = true; });
    EXPECT_FALSE(pushed);
    EXPECT_TRUE(nav->isTransitioning());
    // Half a duration must leave the push running; the full one after it brings the total to one
    // and a half, safely past the end.
    EventInjector::advanceClock(NavigationController::kTransitionDuration / 2);
    EXPECT_FALSE(pushed);
    EventInjector::advanceClock(NavigationController::kTransitionDuration);
    EXPECT_TRUE(pushed);
    EXPECT_EQ((std::vector<std::string>{"second load", "second willAppear", "root willDisappear", "root didDisappear",
                                        "second didAppear"}),
              log);
    EXPECT_EQ(nullptr, root->view()->superview());
    EXPECT_EQ((Rect{0, 0, 320, 568}), second->view()->frame());

    log.clear();
    bool popped = false;
    std::weak_ptr<Page> weakSecond = second;
    // The test's own reference has to go, and so does the one returned by the pop below. After
    // that, only the running transition can be keeping the page alive.
    second.reset();
    auto p = nav->popViewController(true, [&] { popped = true; });
    EXPECT_EQ("second", std::static_pointer_cast<Page>(p)->name);
    p.reset();
    EXPECT_FALSE(weakSecond.expired());  // held while its animation runs
    EventInjector::advanceClock(1);
    EXPECT_TRUE(popped);
    EXPECT_TRUE(weakSecond.expired());
    // The page is destroyed last, after the root's didAppear, so its disappearance callbacks still
    // run on a live object.
    EXPECT_EQ((std::vector<std::string>{"root willAppear", "second willDisappear", "second didDisappear",
                                        "root didAppear", "second destroyed"}),
              log);
}

TEST_F(PageTest, PopToAndPopToRootAndUnanimatedPopDestroyAtOnce) {
    auto root = std::make_shared<Page>("root");
    auto nav = makeNav(root);
    auto a = std::make_shared<Page>("a");
    nav->pushViewController(a, false);
    nav->pushViewController(std::make_shared<Page>("b"), false);
    nav->pushViewController(std::make_shared<Page>("c"), false);
    ASSERT_EQ(4u, nav->viewControllers().size());
    log.clear();
    bool done = false;
    // The popped pages come back in a temporary vector that dies at the end of this statement.
    // That releases b and c, so their destruction is already in the log below without advancing
    // the clock.
    EXPECT_EQ(2u, nav->popToViewController(a, false, [&] { done = true; }).size());
    EXPECT_TRUE(done);
    EXPECT_EQ(a, nav->topViewController());
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "b destroyed"));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "c destroyed"));
    // A target that is not on the stack pops nothing and gives an empty result.
    EXPECT_TRUE(nav->popToViewController(std::make_shared<Page>("stranger"), false).empty());
    nav->popToRootViewController(true);
    EventInjector::advanceClock(1);
    EXPECT_EQ(root, nav->topViewController());
    EXPECT_EQ(nullptr, nav->popViewController(true));  // one page left
}

TEST_F(PageTest, PageUnderTheTopIsRemovedWithoutMovingTheScreen) {
    auto root = std::make_shared<Page>("root");
    auto nav = makeNav(root);
    nav->pushViewController(std::make_shared<Page>("middle"), false);
    auto top = std::make_shared<Page>("top");
    nav->pushViewController(top, false);
    log.clear();
    auto stack = nav->viewControllers();
    std::weak_ptr<ViewController> middle = stack[1];
    // The copied stack holds strong references; without clearing it the middle page would survive
    // its removal and the weak pointer could not expire.
    stack.clear();
    nav->removeViewController(middle.lock());
    EXPECT_TRUE(middle.expired());
    // The middle page was already covered, so its removal brings no appearance callbacks for any
    // page, just its destruction.
    EXPECT_EQ((std::vector<std::string>{"middle destroyed"}), log);
    EXPECT_EQ(2u, nav->viewControllers().size());
    EXPECT_NE(nullptr, top->view()->superview());
    nav->popViewController(false);
    EXPECT_EQ(root, nav->topViewController());
}

TEST_F(PageTest, SetViewControllersReplacesTheStack) {
    auto root = std::make_shared<Page>("root");
    auto nav = makeNav(root);
    auto x = std::make_shared<Page>("x");
    auto y = std::make_shared<Page>("y");
    // Neither new page was on the old stack; the last in the list becomes the top, and the old
    // root loses its parent.
    nav->setViewControllers({x, y}, true);
    EventInjector::advanceClock(1);
    EXPECT_EQ(y, nav->topViewController());
    EXPECT_EQ(nullptr, root->parentViewController());
    EXPECT_TRUE(y->appearance() == ViewController::Appearance::Appeared);
}

// A custom animator must report the end itself: it puts the new view into the container and calls
// completeTransition two seconds later on the scheduler, matching the duration it announces.
class SlowAnimator : public TransitionAnimator {
public:
    int runs = 0;
    double transitionDuration(TransitionContext&) override { return 2; }
    void animateTransition(TransitionContext& ctx) override {
        ++runs;
        ctx.containerView()->addSubview(ctx.toViewController()->view());
        // The scheduled closure owns the context, so it still exists when the two seconds are up.
        auto held = ctx.shared_from_this();
        UIScheduler::shared().schedule(2, [held] { held->completeTransition(true); });
    }
};

class AnimatorDelegate : public NavigationControllerDelegate {
public:
    std::shared_ptr<SlowAnimator> animator = std::make_shared<SlowAnimator>();
    std::vector<NavigationOperation> ops;
    int shown = 0;
    std::shared_ptr<TransitionAnimator> animationControllerForOperation(NavigationController&, NavigationOperation op,
                                                                        ViewController&, ViewController&) override {
        // Records the operation and returns the same animator for push and pop, so one object
        // serves both directions.
        ops.push_back(op);
        return animator;
    }
    void didShowViewController(NavigationController&, ViewController&, bool) override { ++shown; }
};

TEST_F(PageTest, DelegateSuppliesTransitionAnimators) {
    auto nav = makeNav(std::make_shared<Page>("root"));
    auto d = std::make_shared<AnimatorDelegate>();
    nav->setDelegate(d);
    bool done = false;
    nav->pushViewController(std::make_shared<Page>("p"), true, [&] { done = true; });
    // One second is half of the animator's two, so completion must wait; 1.5 more makes 2.5 and
    // passes the end.
    EventInjector::advanceClock(1);
    EXPECT_FALSE(done);
    EventInjector::advanceClock(1.5);
    EXPECT_TRUE(done);
    nav->popViewController(true);
    EventInjector::advanceClock(3);
    EXPECT_EQ((std::vector<NavigationOperation>{NavigationOperation::Push, NavigationOperation::Pop}), d->ops);
    EXPECT_EQ(2, d->shown);
}

TEST_F(PageTest, ModalPresentationAndDismissalCompleteOnTheClock) {
    auto root = std::make_shared<Page>("root");
    auto nav = makeNav(root);
    auto modal = std::make_shared<Page>("modal");
    std::weak_ptr<Page> weakModal = modal;
    bool presented = false, dismissed = false;
    root->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_EQ(modal, root->presentedViewController());
    EXPECT_EQ(modal, nav->visibleViewController());
    EventInjector::advanceClock(ViewController::kPresentDuration + 0.01);
    EXPECT_TRUE(presented);
    EXPECT_EQ(window, modal->view()->window());
    EXPECT_EQ((Rect{0, 0, 320, 568}), modal->view()->frame());
    modal.reset();
    // The locked pointer lasts only for this statement. From here the presentation and its
    // dismissal must keep the modal alive until the animation ends, then let it go.
    weakModal.lock()->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_FALSE(dismissed);
    EventInjector::advanceClock(1);
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(weakModal.expired());
    EXPECT_EQ(nullptr, root->presentedViewController());
    // The entry is looked up last but one, which leaves room for a single event after the root's
    // didAppear.
    EXPECT_EQ("root didAppear", log[log.size() - 2]);
}

TEST_F(PageTest, ANewTransitionFinishesTheRunningOne) {
    auto nav = makeNav(std::make_shared<Page>("root"));
    int completions = 0;
    nav->pushViewController(std::make_shared<Page>("a"), true, [&] { ++completions; });
    nav->pushViewController(std::make_shared<Page>("b"), true, [&] { ++completions; });
    // The second push completes the first at once, before the clock has moved; its own completion
    // needs the clock. Both pages stay on the stack, three with the root.
    EXPECT_EQ(1, completions);
    EventInjector::advanceClock(1);
    EXPECT_EQ(2, completions);
    EXPECT_EQ(3u, nav->viewControllers().size());
}

TEST_F(PageTest, EdgePanPopsWhileContentPansStillScroll) {
    auto nav = makeNav(std::make_shared<Page>("root"));
    auto top = std::make_shared<Page>("top");
    nav->pushViewController(top, false);
    // Content pans still win the touches they share with the edge pan, so the list leaves
    // the edge free.
    auto scroll = std::make_shared<ScrollView>(top->view()->bounds().inset({0, 30, 0, 0}));
    scroll->setContentSize({320, 3000});
    top->view()->addSubview(scroll);
    EventInjector::pan({160, 400}, {160, 200}, 1.0, 20);
    EventInjector::advanceClock(3);
    // The finger travels 200 points up; the limit of 150 leaves slack, so the test does not depend
    // on the exact distance scrolled.
    EXPECT_GT(scroll->contentOffset().y, 150);
    EventInjector::pan({60, 300}, {300, 300}, 1.0, 20);  // not from the edge
    EventInjector::advanceClock(1);
    EXPECT_EQ(top, nav->topViewController());
    // Starts at x 5, within the 30 points the list leaves free, and drags 245 points to the right,
    // enough to pop. The earlier drag from x 60 was about as long but began over the list.
    EventInjector::pan({5, 300}, {250, 300}, 1.0, 20);
    EventInjector::advanceClock(1);
    EXPECT_EQ(1u, nav->viewControllers().size());
}

}  // namespace
