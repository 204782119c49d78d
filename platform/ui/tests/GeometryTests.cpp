/*
 * Checks rectangle, transform and colour arithmetic on plain values, with small tolerances where
 * trigonometry or inversion rounds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

using namespace platform;

TEST(Geometry, RectOperations) {
    Rect a{0, 0, 100, 50}, b{50, 25, 100, 50};
    EXPECT_EQ((Rect{50, 25, 50, 25}), a.intersection(b));
    EXPECT_EQ((Rect{0, 0, 150, 75}), a.unionWith(b));
    EXPECT_TRUE(a.intersection(Rect{200, 200, 1, 1}).isNull());
    EXPECT_FALSE(a.intersects(Rect{100, 0, 10, 10}));  // touching edges do not meet
    EXPECT_TRUE(a.contains(Point{0, 0}));
    EXPECT_FALSE(a.contains(Point{100, 10}));  // the far edge is outside
    EXPECT_EQ((Rect{0, 0, 10, 10}), (Rect{10, 10, -10, -10}).standardized());
    EXPECT_EQ((Rect{10, 5, 80, 40}), a.insetBy(10, 5));
    // Taking 60 from both sides of a width of 100 leaves -20, which gives the null rectangle.
    EXPECT_TRUE(a.insetBy(60, 0).isNull());
    // The insets run top, left, bottom, right: width 100 - 2 - 4 = 94, height 50 - 1 - 3 = 46.
    EXPECT_EQ((Rect{2, 1, 94, 46}), a.inset(EdgeInsets{1, 2, 3, 4}));
    // Edges move outwards to whole numbers: 0.5 to 1.5 becomes 0 to 2.
    EXPECT_EQ((Rect{0, 0, 2, 2}), (Rect{0.5, 0.2, 1, 1}).integral());
}

TEST(Geometry, TransformsComposeAndInvert) {
    // The receiver applies first: 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23.
    AffineTransform t = AffineTransform::scale(2, 3).concat(AffineTransform::translation(10, 20));
    Point p = t.apply(Point{1, 1});
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 23);
    Point back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
    Point r = AffineTransform::rotation(M_PI / 2).apply(Point{1, 0});
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.y, 1, 1e-12);
    // A rectangle maps to its bounding box, so a quarter turn swaps the sides.
    Rect box = AffineTransform::rotation(M_PI / 2).apply(Rect{0, 0, 10, 20});
    EXPECT_NEAR(box.size.width, 20, 1e-9);
    EXPECT_NEAR(box.size.height, 10, 1e-9);
}

TEST(Geometry, ColourKeepsUnclampedComponentsAndClampsForDrawing) {
    Color c{-0.1, 0.5, 1.2, 1};
    EXPECT_DOUBLE_EQ(c.red, -0.1);
    EXPECT_EQ((Color{0, 0.5, 1, 1}), c.clamped());
    EXPECT_EQ(Color::fromRGB(0xff8000), (Color{1, 128 / 255.0, 0, 1}));
}
