#include <gtest/gtest.h>

#include <cmath>

#include "UITestSupport.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"

using namespace platform;

using LayerAnimationGroupTest = UITest;

namespace {

std::shared_ptr<Image> solid(Color c) {
    ImageContext::begin({10, 10}, true, 1);
    GraphicsContext::current()->setFillColor(c);
    GraphicsContext::current()->fillRect({0, 0, 10, 10});
    auto img = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return img;
}

uint8_t red(uint32_t argb) { return (argb >> 16) & 0xFF; }
uint8_t green(uint32_t argb) { return (argb >> 8) & 0xFF; }

}  // namespace

// Members start at their own offsets, follow their own curves and keep their end values
// while a group that is not removed on completion stays.
TEST_F(LayerAnimationGroupTest, MembersRunOnTheGroupClockAndStayAtTheirEnds) {
    auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
    LayerAnimation turn;
    turn.keyPath = "transform.rotation.z";
    turn.toValue = -1;
    turn.duration = 0.3;
    LayerAnimation fade;
    fade.keyPath = "opacity";
    fade.fromValue = 1;
    fade.toValue = 0;
    fade.beginOffset = 0.6;
    fade.duration = 0.4;
    fade.timing = MediaTiming::EaseInEaseOut;
    LayerAnimation group;
    group.keyPath = "group";
    group.duration = 1.0;
    group.removedOnCompletion = false;
    group.animations = {turn, fade};
    bool stopped = false;
    group.didStop = [&](bool f) { stopped = f; };
    v->addAnimation(group, "g");
    double t0 = clock->monotonicTime();

    auto effects = [&](double t) { return v->animationForKey("g")->effectsAt(t0 + t); };
    ASSERT_EQ(1u, effects(0.15).size());  // the fade has not begun
    EXPECT_NEAR(effects(0.15)[0].value, -0.5, 1e-9);
    ASSERT_EQ(1u, effects(0.5).size());
    EXPECT_NEAR(effects(0.5)[0].value, -1, 1e-9);  // turned and held
    ASSERT_EQ(2u, effects(0.8).size());
    EXPECT_NEAR(effects(0.8)[1].value, 0.5, 1e-6);  // eased: symmetric at the half
    EXPECT_LT(effects(0.7)[1].progress, 0.25);      // slow start

    EventInjector::advanceClock(5);
    EXPECT_TRUE(stopped);
    ASSERT_TRUE(v->animationForKey("g"));
    auto end = v->animationForKey("g")->effectsAt(clock->monotonicTime());
    ASSERT_EQ(2u, end.size());
    EXPECT_NEAR(end[0].value, -1, 1e-9);
    EXPECT_NEAR(end[1].value, 0, 1e-9);
}

// The renderer cross-fades a "contents" animation in place of the view's own image.
TEST_F(LayerAnimationGroupTest, RendererDrawsContentsAnimation) {
    auto iv = std::make_shared<ImageView>(solid(Color::redColor()));
    iv->setFrame({0, 0, 10, 10});
    LayerAnimation contents;
    contents.keyPath = "contents";
    contents.fromContents = solid(Color::redColor());
    contents.toContents = solid(Color::greenColor());
    contents.beginOffset = 0.5;
    contents.duration = 0.5;
    LayerAnimation group;
    group.keyPath = "group";
    group.duration = 1;
    group.removedOnCompletion = false;
    group.animations = {contents};
    iv->addAnimation(group, "icon");

    auto pixel = [&] { return Renderer::renderView(*iv, 1)->pixelAt(5, 5); };
    EXPECT_EQ(255, red(pixel()));  // before the member's start: the view's own image
    EventInjector::advanceClock(0.75);
    EXPECT_NEAR(red(pixel()), 128, 2);
    EXPECT_NEAR(green(pixel()), 128, 2);
    EventInjector::advanceClock(1);
    EXPECT_EQ(255, green(pixel()));  // held at the new image
    EXPECT_EQ(0, red(pixel()));
    iv->removeAnimationForKey("icon");
    EXPECT_EQ(255, red(pixel()));
}

// Transition options are accepted and animate as a plain change.
TEST_F(LayerAnimationGroupTest, TransitionOptionsAnimateAsPlainChange) {
    auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
    bool done = false;
    View::animateWithDuration(
        0.2, 0, AnimationOption::TransitionFlipFromTop | AnimationOption::CurveLinear, [&] { v->setAlpha(0); },
        [&](bool f) { done = f; });
    EventInjector::advanceClock(0.1);
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-9);
    EventInjector::advanceClock(0.2);
    EXPECT_TRUE(done);
}
