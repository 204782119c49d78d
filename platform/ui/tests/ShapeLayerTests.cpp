/*
 * Checks the geometry of ShapePath and the animations that draw with it, by reading presentation
 * values and by counting or sampling rendered pixels. Most of the geometry rests on one circle of
 * radius 40 around (50, 50), whose starting point and direction are settled first; the stroke and
 * position animations then follow the same circle. Animations progress with the injected clock, so
 * a picture shows the state at the moment it is rendered and has to be taken again after the clock
 * advances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "UITestSupport.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ShapeLayer.h"

using namespace platform;

using ShapeLayerTest = UITest;

namespace {

// Counts the pixels whose alpha, the top byte, is not zero, so faint pixels at the edge of a
// stroke count in full.
int inked(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.pixelHeight(); ++y)
        for (int x = 0; x < img.pixelWidth(); ++x) n += (img.pixelAt(x, y) >> 24) != 0;
    return n;
}

std::shared_ptr<ShapePath> circle(Point centre, double radius) {
    auto path = std::make_shared<ShapePath>();
    // One full turn from -90 to 270 degrees. With y pointing down, -90 degrees is the top of the
    // circle, so fraction 0 lies at (centre.x, centre.y - radius).
    path->addArc(centre, radius, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true);
    return path;
}

}  // namespace

TEST_F(ShapeLayerTest, PathLengthAndPointsFollowTheArcClockwiseOnScreen) {
    auto path = circle({50, 50}, 40);
    EXPECT_NEAR(2 * std::numbers::pi * 40, path->length(), 0.1);
    const Point top = path->pointAtFraction(0), quarter = path->pointAtFraction(0.25);
    EXPECT_NEAR(50, top.x, 1e-6);
    EXPECT_NEAR(10, top.y, 1e-6);
    EXPECT_NEAR(90, quarter.x, 0.05);  // to the right first: clockwise with y down
    EXPECT_NEAR(50, quarter.y, 0.05);
    ShapePath rounded;
    // The corner radius is half the side, so no straight edges remain and the length must match
    // that of the arc.
    rounded.addRoundedRect({10, 10, 80, 80}, 40);  // a circle of diameter 80
    EXPECT_NEAR(2 * std::numbers::pi * 40, rounded.length(), 0.1);
    EXPECT_NEAR(50, rounded.pointAtFraction(0).x, 1e-6);
    EXPECT_EQ(0, ShapePath().length());
}

TEST_F(ShapeLayerTest, StrokeEndKeyFramesDrawTheOutlineProgressivelyOnTheClock) {
    auto layer = std::make_shared<ShapeLayer>(Rect{0, 0, 100, 100});
    // inked tells drawn pixels by their alpha, so whatever the stroke does not cover has to stay
    // transparent.
    layer->setOpaque(false);
    layer->setPath(circle({50, 50}, 40));
    layer->setLineWidth(5);
    layer->setStrokeColor(Color::redColor());
    LayerAnimation draw;
    draw.keyPath = "strokeEnd";
    draw.values = {0, 1};
    draw.duration = 5;
    // Keeps the animation in place after 5 s, so that its final value still shows and it can still
    // be looked up by key.
    draw.removedOnCompletion = false;
    bool finished = false;
    draw.didStop = [&](bool f) { finished = f; };
    layer->addAnimation(draw, "draw");
    EXPECT_EQ(0, layer->presentationStrokeEnd());
    EXPECT_EQ(0, inked(*Renderer::renderView(*layer, 1)));
    EventInjector::advanceClock(2.5);
    EXPECT_NEAR(0.5, layer->presentationStrokeEnd(), 1e-9);
    const int half = inked(*Renderer::renderView(*layer, 1));
    EventInjector::advanceClock(2.5);
    EXPECT_TRUE(finished);
    ASSERT_NE(nullptr, layer->animationForKey("draw"));  // kept at its end
    EXPECT_EQ(1, layer->presentationStrokeEnd());
    const int full = inked(*Renderer::renderView(*layer, 1));
    EXPECT_GT(half, 0);
    // Twice the stroke covers about twice the pixels; the tolerance allows for the ends of the
    // line and its blended edges.
    EXPECT_NEAR(2.0, double(full) / half, 0.2);

    LayerAnimation three;  // three key frames: up, then down
    three.keyPath = "strokeEnd";
    three.values = {0, 1, 0.5};
    three.duration = 2;
    // Uses the key of the animation still held at its end, so the presentation value must now
    // follow the new one.
    layer->addAnimation(three, "draw");
    // Three values split 2 s into two spans of 1 s. At 1.5 s the second span is half done: 1 +
    // (0.5 - 1) * 0.5 = 0.75.
    EventInjector::advanceClock(1.5);
    EXPECT_NEAR(0.75, layer->presentationStrokeEnd(), 1e-9);
}

TEST_F(ShapeLayerTest, APositionAnimationMovesTheDrawnViewAlongItsPath) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    parent->setBackgroundColor(Color::whiteColor());
    auto dot = std::make_shared<View>(Rect{0, 0, 4, 4});
    dot->setBackgroundColor(Color::blackColor());
    parent->addSubview(dot);
    LayerAnimation move;
    move.keyPath = "position";
    move.path = circle({50, 50}, 40);
    move.duration = 4;
    dot->addAnimation(move, "position");
    EventInjector::advanceClock(1);  // a quarter: the right of the circle
    auto shot = Renderer::renderView(*parent, 1);
    EXPECT_EQ(0xff000000u, shot->pixelAt(90, 50));
    // The dot's own place shows the white parent while the animation draws it elsewhere.
    EXPECT_EQ(0xffffffffu, shot->pixelAt(2, 2));
    EventInjector::advanceClock(3);  // removed at its end: back at its own place
    // removedOnCompletion is left at its default here, so the animation goes away by itself,
    // unlike the stroke above.
    EXPECT_EQ(nullptr, dot->animationForKey("position"));
    shot = Renderer::renderView(*parent, 1);
    EXPECT_EQ(0xff000000u, shot->pixelAt(2, 2));
}
