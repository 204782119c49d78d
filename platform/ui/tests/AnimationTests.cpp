/*
 * Checks view and layer animations on a test clock that moves when told to, so values in
 * mid-flight can be compared exactly. The model value changes at once while the presentation value
 * follows the clock. Completions are delivered by timers, which is why tests advance the clock or
 * run due timers before looking at a result.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UITestSupport.h"
#include "platform/ui/Animator.h"
#include "platform/ui/View.h"

using namespace platform;

using AnimationTest = UITest;

TEST_F(AnimationTest, CompletesFinishedWhenTheClockPassesTheEnd) {
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    window->addSubview(v);
    std::optional<bool> finished;
    View::animateWithDuration(
        0.3, 0, AnimationOption::CurveLinear,
        [&] {
            v->setAlpha(0);
            v->setFrame({100, 0, 100, 100});
        },
        [&](bool f) { finished = f; });
    EXPECT_EQ(0, v->alpha());  // the model holds the end value at once
    auto recs = Animator::shared().recordsForView(*v);
    // One record for the alpha and one for the move.
    ASSERT_EQ(2u, recs.size());
    EventInjector::advanceClock(0.15);
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-9);
    // The centre goes from x 50 to 150, so half of the 0.3 seconds puts it at 100.
    EXPECT_NEAR(v->presentationCenter().x, 100, 1e-9);
    EXPECT_FALSE(finished);
    // Brings the total to 0.31, just past the end.
    EventInjector::advanceClock(0.16);
    EXPECT_EQ(true, finished);
    EXPECT_EQ(0, v->presentationAlpha());
    EXPECT_TRUE(Animator::shared().recordsForView(*v).empty());
}

TEST_F(AnimationTest, InterruptedAnimationsCompleteNotFinished) {
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    std::optional<bool> first, second, third;
    View::animateWithDuration(
        1, [&] { v->setAlpha(0); }, [&](bool f) { first = f; });
    EventInjector::advanceClock(0.5);
    // A new animation of the same value replaces the running one, from where it is.
    View::animateWithDuration(
        1, 0, AnimationOption::CurveLinear, [&] { v->setAlpha(1); }, [&](bool f) { second = f; });
    EventInjector::runDueTimers();
    EXPECT_EQ(false, first);
    // The first animation had faded from 1 to 0.5 by half time; the second starts from there, so
    // nothing jumps when it takes over.
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-9);
    v->removeAllAnimations();
    EventInjector::runDueTimers();
    EXPECT_EQ(false, second);
    // Nothing to animate: finished on the next turn.
    View::animateWithDuration(
        1, [&] { v->setAlpha(1); }, [&](bool f) { third = f; });
    // The alpha is already 1, so there is nothing to run, yet the completion still waits for the
    // next turn and is not called from inside animateWithDuration().
    EXPECT_FALSE(third);
    EventInjector::runDueTimers();
    EXPECT_EQ(true, third);
}

TEST_F(AnimationTest, DelayAndWithoutAnimation) {
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    std::optional<bool> done;
    View::animateWithDuration(
        0.2, 0.5, AnimationOption::None, [&] { v->setAlpha(0.2); }, [&](bool f) { done = f; });
    // The delay is 0.5, so at 0.4 the old value still shows; at 0.8 the end at 0.7 has passed.
    EventInjector::advanceClock(0.4);
    EXPECT_EQ(1, v->presentationAlpha());  // still waiting for its start
    EventInjector::advanceClock(0.4);
    EXPECT_EQ(true, done);
    // The inner call switches animation off even within an animation block, so no record is made.
    View::animateWithDuration(1, [&] { View::performWithoutAnimation([&] { v->setAlpha(0.7); }); });
    EXPECT_TRUE(Animator::shared().recordsForView(*v).empty());
}

TEST_F(AnimationTest, KeyedLayerAnimationsStopWithTheirFlag) {
    auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
    std::vector<bool> stops;
    LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.fromValue = 0;
    spin.toValue = 6.28;
    spin.duration = 1;
    spin.didStop = [&](bool f) { stops.push_back(f); };
    v->addAnimation(spin, "spin");
    EventInjector::advanceClock(0.5);
    ASSERT_TRUE(v->animationForKey("spin"));
    // Half of the one second turn from 0 to 6.28.
    EXPECT_NEAR(v->animationForKey("spin")->valueAt(clock->monotonicTime()), 3.14, 1e-9);
    EventInjector::advanceClock(0.6);
    EXPECT_EQ((std::vector<bool>{true}), stops);
    EXPECT_FALSE(v->animationForKey("spin"));
    spin.repeatCount = LayerAnimation::kRepeatForever;
    v->addAnimation(spin, "spin");
    // An endless animation does not stop by itself, however far the clock goes; removing it
    // reports false, where running out reported true.
    EventInjector::advanceClock(100);
    v->removeAnimationForKey("spin");
    EventInjector::runDueTimers();
    EXPECT_EQ((std::vector<bool>{true, false}), stops);
}
