/*
 * Draws highlight marks off screen at scale 1 and reads single pixels back to check where each
 * kind of mark leaves colour. Each test makes a view of 80 by 100, hands an item, optional points
 * and an outline flag to drawView, renders it, and then looks at the image and at the ribbon
 * label. The base view and RecommendHighLightView are driven through the same calls, so their
 * differences for the same item type show up in the pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/localservices/ui/HighLightView.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"

namespace {

class HighLightViewTest : public LocalServicesTest {
protected:
    static HighLightItem item(const std::string& type, const std::string& hotKey = "新") {
        HighLightItem i;
        i.type = type;
        i.hotKey = hotKey;
        return i;
    }
    // Opaque RGB of a pixel, or 0 where nothing was drawn.
    static uint32_t rgb(const platform::Image& image, int x, int y) {
        const uint32_t p = image.pixelAt(x, y);
        // Only full alpha counts: a half-transparent edge pixel reads as 0, and so would opaque
        // black. Tests for empty spots therefore use alpha() instead.
        return (p >> 24) == 0xff ? (p & 0xffffff) : 0;
    }
    static uint32_t alpha(const platform::Image& image, int x, int y) { return image.pixelAt(x, y) >> 24; }
};

TEST_F(HighLightViewTest, ANormalOrRectangleMarkDrawsTheCornerRibbonWithItsTextTurned) {
    for (const std::string type : {"normal", "rectangle"}) {
        SCOPED_TRACE(type);
        auto mark = HighLightView::initWithFrame({0, 0, 80, 100});
        mark->drawView(item(type, "HOT"), std::nullopt, false);
        auto image = platform::Renderer::renderView(*mark, 1);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(0xfc4303u, rgb(*image, 80 - 30, 5));
        EXPECT_EQ(0u, alpha(*image, 10, 50));  // the rest stays transparent
        EXPECT_FALSE(mark->itemLabel()->isHidden());
        EXPECT_EQ("HOT", mark->itemLabel()->text());
        const auto t = mark->itemLabel()->transform();
        // A turn of 45 degrees gives a = b = 0.7071 in the transform.
        EXPECT_NEAR(std::cos(M_PI / 4), t.a, 1e-9);
        EXPECT_NEAR(std::sin(M_PI / 4), t.b, 1e-9);
        // Drawn again, the rotation is set, not added.
        platform::Renderer::renderView(*mark, 1);
        EXPECT_NEAR(std::cos(M_PI / 4), mark->itemLabel()->transform().a, 1e-9);

        mark->drawView(std::nullopt, std::nullopt, false);  // cleared
        image = platform::Renderer::renderView(*mark, 1);
        EXPECT_EQ(0u, alpha(*image, 80 - 30, 5));
        EXPECT_TRUE(mark->itemLabel()->isHidden());
    }
}

TEST_F(HighLightViewTest, OtherTypesDrawNothing) {
    for (const std::string type : {"", "banner", "Normal"}) {
        SCOPED_TRACE(type);
        auto mark = HighLightView::initWithFrame({0, 0, 80, 100});
        // A point and the outline flag are passed too, so a type that is not known must ignore
        // both. "Normal" shows that the match is case-sensitive.
        mark->drawView(item(type), std::vector<platform::Point>{{57, 20}}, true);
        auto image = platform::Renderer::renderView(*mark, 1);
        EXPECT_EQ(0u, alpha(*image, 80 - 30, 5));
        EXPECT_EQ(0u, alpha(*image, 57, 20));
        EXPECT_TRUE(mark->itemLabel()->isHidden());
    }
}

TEST_F(HighLightViewTest, ARedPointSitsAtItsPointWithAWhiteOutlineOnlyWhenAsked) {
    for (bool line : {false, true}) {
        SCOPED_TRACE(line);
        std::shared_ptr<HighLightView> recommend = RecommendHighLightView::initWithFrame({0, 0, 80, 100});
        auto plain = HighLightView::initWithFrame({0, 0, 80, 100});
        for (const auto& mark : {recommend, plain}) {
            mark->drawView(item("redpoint"), std::vector<platform::Point>{{57, 20}}, line);
            auto image = platform::Renderer::renderView(*mark, 1);
            EXPECT_EQ(0xff0000u, rgb(*image, 57, 20));
            EXPECT_EQ(0u, alpha(*image, 57 + 6, 20));
            // The outline runs along the circle's edge.
            const uint32_t edge = image->pixelAt(57, 20 - 4);
            // Pure red has no green and white has 0xff, so the green byte of the edge pixel, 4
            // above the centre, tells how much white was blended in.
            if (line)
                EXPECT_GT((edge >> 8) & 0xff, 0x60u);  // green shows: white mixed in
            else
                EXPECT_LT((edge >> 8) & 0xff, 0x20u);
            // The label's state is checked for the recommendation view alone; the base view passes
            // here either way.
            EXPECT_TRUE(mark->itemLabel()->isHidden() || mark == plain);
        }
    }
}

TEST_F(HighLightViewTest, TheRecommendationBadgeIsARedDiscOneTextSizeAndTwoWideWithoutTheRibbonLabel) {
    auto mark = RecommendHighLightView::initWithFrame({0, 0, 80, 100});
    mark->drawView(item("normal", "8"), std::vector<platform::Point>{{40, 50}}, false);
    auto image = platform::Renderer::renderView(*mark, 1);
    EXPECT_TRUE(mark->itemLabel()->isHidden());
    EXPECT_EQ(0u, alpha(*image, 80 - 30, 5));  // no ribbon
    // Red near the disc's edge on its left, nothing well outside it.
    EXPECT_EQ(0xff0000u, rgb(*image, 40 - 5, 50));
    EXPECT_EQ(0u, alpha(*image, 40 - 12, 50));

    // Two points span a wider badge: (14, 67) lies inside, halfway between 60 and 74 in height,
    // and (55, 67) lies 5 past the right end at 50.
    mark->drawView(item("rectangle", "券"), std::vector<platform::Point>{{10, 60}, {50, 74}}, false);
    image = platform::Renderer::renderView(*mark, 1);
    EXPECT_TRUE(mark->itemLabel()->isHidden());
    EXPECT_EQ(0xff0000u, rgb(*image, 14, 67));
    EXPECT_EQ(0u, alpha(*image, 55, 67));
}

}  // namespace
