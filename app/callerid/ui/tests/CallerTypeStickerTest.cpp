/*
 * Checks the state of a freshly built sticker, then renders it inside a host view to prove that
 * the dot is really drawn beyond the label's left edge.
 */
#include <gtest/gtest.h>

#include "app/callerid/ui/CallerTypeSticker.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

using platform::Rect;

using CallerTypeStickerTest = TempDeviceTest;

TEST_F(CallerTypeStickerTest, NewStickerShowsNothingAndItsDotDrawsOutsideTheLabel) {
    auto sticker = CallerTypeSticker::initWithFrame({20, 10, 55, 13});
    EXPECT_FALSE(sticker->typeImageView()->image());
    EXPECT_EQ(sticker->typeImageView()->contentMode(), platform::ContentMode::ScaleAspectFill);
    EXPECT_EQ(sticker->typeLabel()->text(), "");
    EXPECT_TRUE(sticker->dotLabel()->isHidden());
    EXPECT_EQ(sticker->dotLabel()->superview(), sticker->typeLabel());
    EXPECT_EQ(sticker->dotLabel()->frame(), (Rect{-6, 0, 8, 13}));
    ASSERT_EQ(sticker->subviews().size(), 2u);
    EXPECT_EQ(sticker->subviews()[1], sticker->typeLabel());  // over the picture

    // Shown, the dot draws left of the label, outside its bounds.
    auto host = std::make_shared<platform::View>(Rect{0, 0, 100, 40});
    host->addSubview(sticker);
    // The sticker stands at x 20 in the host, so the dot covers x 14 to 22. Only columns 10 to 19
    // are searched, and a pixel counts as inked when its top byte, the alpha, is not zero.
    auto inked = [&] {
        auto image = platform::Renderer::renderView(*host, 1);
        for (int x = 10; x < 20; ++x)
            for (int y = 0; y < 40; ++y)
                if (image->pixelAt(x, y) >> 24) return true;
        return false;
    };
    sticker->dotLabel()->setTextColor(platform::Color::blackColor());
    // With the colour set but the dot hidden the strip stays empty, so later ink comes from the
    // dot.
    EXPECT_FALSE(inked());
    sticker->dotLabel()->setHidden(false);
    EXPECT_TRUE(inked());
}
