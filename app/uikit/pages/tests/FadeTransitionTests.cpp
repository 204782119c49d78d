/*
 * Runs one push and one pop through a real navigation controller whose delegate hands out the two
 * fade animators. The clock is advanced by hand in steps of 0.25 s, half of each animator's
 * kDuration, so the alpha can be checked at the start, halfway and at the end of a fade.
 */
#include <gtest/gtest.h>

#include "app/uikit/tests/UIKitPageTest.h"
#include "app/uikit/pages/CustomPopAnimator.h"
#include "app/uikit/pages/CustomPushAnimator.h"
#include "platform/ui/Animator.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

using platform::EventInjector;

namespace {

// Fades pushes and pops, as the page after a free call does.
struct FadingDelegate : platform::NavigationControllerDelegate {
    std::shared_ptr<platform::TransitionAnimator> animationControllerForOperation(platform::NavigationController&,
                                                                                  platform::NavigationOperation op,
                                                                                  platform::ViewController&,
                                                                                  platform::ViewController&) override {
        if (op == platform::NavigationOperation::Push) return std::make_shared<CustomPushAnimator>();
        if (op == platform::NavigationOperation::Pop) return std::make_shared<CustomPopAnimator>();
        // Any other operation gets no custom animator.
        return nullptr;
    }
};

class FadeTransitionTest : public UIKitPageTest {};

TEST_F(FadeTransitionTest, PushFadesInAndPopRevealsAnOpaquePage) {
    auto root = std::make_shared<platform::ViewController>();
    auto nav = std::make_shared<platform::NavigationController>(root);
    auto delegate = std::make_shared<FadingDelegate>();
    nav->setDelegate(delegate);
    window->setRootViewController(nav);
    EventInjector::runDueTimers();

    auto page = std::make_shared<platform::ViewController>();
    bool pushed = false;
    nav->pushViewController(page, true, [&] { pushed = true; });
    auto view = page->view();
    EXPECT_EQ(root->view()->frame(), view->frame());  // nothing slides
    // presentationAlpha is the value on screen during the animation, so it still reads 0 right
    // after the push although the animator has already set the view's alpha to 1.
    EXPECT_NEAR(0, view->presentationAlpha(), 1e-9);
    EventInjector::advanceClock(0.25);
    EXPECT_GT(view->presentationAlpha(), 0.5);  // ease-out: past half way at half time
    EXPECT_LT(view->presentationAlpha(), 1);
    // The push's callback waits for completeTransition, which the animator calls only when the
    // fade is over.
    EXPECT_FALSE(pushed);
    // The second quarter second brings the total to 0.5 s, the full duration.
    EventInjector::advanceClock(0.25);
    EXPECT_TRUE(pushed);
    EXPECT_DOUBLE_EQ(1, view->presentationAlpha());

    bool popped = false;
    nav->popViewController(true, [&] { popped = true; });
    EventInjector::advanceClock(0.25);
    EXPECT_LT(view->presentationAlpha(), 1);
    // Checked in mid-fade: only the leaving view changes its alpha, while the root below stays
    // opaque throughout.
    EXPECT_DOUBLE_EQ(1, root->view()->presentationAlpha());
    EventInjector::advanceClock(0.25);
    EXPECT_TRUE(popped);
    EXPECT_DOUBLE_EQ(1, root->view()->alpha());
    // After the pop the root's view is back in the window and the popped page's view has left it.
    EXPECT_NE(nullptr, root->view()->window());
    EXPECT_EQ(nullptr, view->window());
}

}  // namespace
