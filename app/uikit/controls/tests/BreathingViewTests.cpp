/*
 * Checks the geometry of three nested circles and the alpha pulse of the two outer ones. Each test
 * gets a fresh view, and runThroughTick pumps the run loop until the view's ticker has passed a
 * given value, so the alphas can be compared at known points of the wave.
 */
#include <gtest/gtest.h>

#include "app/uikit/tests/UIKitPageTest.h"
#include "app/uikit/controls/BreathingView.h"
#include "platform/dispatch/Pump.h"

namespace {

class BreathingViewTest : public UIKitPageTest {
protected:
    void SetUp() override {
        UIKitPageTest::SetUp();
        view = BreathingView::initWithFrame({0, 0, 100, 80}, 40, 30, 20, platform::Color::greenColor());
    }
    void TearDown() override {
        // The view goes first and the queue is drained, so that work it scheduled does not run
        // into the base teardown.
        view.reset();
        platform::pumpUntilIdle();
        UIKitPageTest::TearDown();
    }
    // Pumps until the tick with that ticker value has been applied.
    void runThroughTick(int ticker) {
        ASSERT_TRUE(platform::pumpUntil([&] { return view->timerTicker() > ticker; }, platform::Duration(30.0)));
    }
    double outAlpha() const { return view->outCircleView()->alpha(); }
    double middleAlpha() const { return view->middleCircleView()->alpha(); }
    std::shared_ptr<BreathingView> view;
};

TEST_F(BreathingViewTest, CirclesShareOneCentre) {
    // The centre is (50, 40): radius 40 gives x 10, y 0 and side 80, radius 30 gives x 20, y 10
    // and side 60.
    EXPECT_EQ((platform::Rect{10, 0, 80, 80}), view->outCircleView()->frame());
    EXPECT_EQ((platform::Rect{20, 10, 60, 60}), view->middleCircleView()->frame());
    EXPECT_EQ((platform::Rect{30, 20, 40, 40}), view->innerCircleView()->frame());
    EXPECT_DOUBLE_EQ(20, view->innerCircleView()->cornerRadius());
    EXPECT_DOUBLE_EQ(0.1, outAlpha());
    EXPECT_DOUBLE_EQ(0.15, middleAlpha());
}

TEST_F(BreathingViewTest, PulseRisesToTheConstructionPeaksAgainAfterARestart) {
    view->stopBreath();  // nothing running: nothing happens
    view->startBreath();
    runThroughTick(0);
    EXPECT_NEAR(0, outAlpha(), 1e-12);
    EXPECT_NEAR(0, middleAlpha(), 1e-12);
    // The checked values fit |sin(n pi / 40)| times the peak: 0 at tick 0, the full peak at 20,
    // and about 0.08 of it at 39.
    runThroughTick(20);
    EXPECT_NEAR(0.1, outAlpha(), 1e-9);
    EXPECT_NEAR(0.15, middleAlpha(), 1e-9);

    // Stopped near a trough, then started again: the peaks stay those it was made with.
    runThroughTick(39);
    view->stopBreath();
    int32_t stoppedAt = view->timerTicker();
    EXPECT_LT(outAlpha(), 0.01);
    EXPECT_TRUE(platform::pumpUntilIdle());
    // A second of test clock that leaves the ticker unchanged shows that the pulse has stopped.
    clock->advance(platform::Duration(1.0));
    EXPECT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(stoppedAt, view->timerTicker());

    view->startBreath();
    runThroughTick(60);  // |sin(3 pi / 2)| = 1
    EXPECT_NEAR(0.1, outAlpha(), 1e-9);
    EXPECT_NEAR(0.15, middleAlpha(), 1e-9);
    EXPECT_DOUBLE_EQ(1, view->innerCircleView()->alpha());
    view->stopBreath();
}

}  // namespace
