/*
 * Renders small view trees to images and checks single pixels against colours worked out from the
 * layout. Whole-screen shots use two pixels per point, so point coordinates are doubled there,
 * while the other tests render at scale 1 and use them as they are. Animations are sampled by
 * moving the injected clock before rendering.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "UITestSupport.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

using namespace platform;

namespace {
std::shared_ptr<Image> checker() {
    ImageContext::begin({40, 40}, false, 2);
    auto* ctx = GraphicsContext::current();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Squares with an even x + y are yellow, so the top left one is; the scene test relies
            // on that when it samples the image's first square.
            ctx->setFillColor((x + y) % 2 ? Color::blueColor() : Color::fromRGB(0xffcc00));
            ctx->fillRect({x * 10.0, y * 10.0, 10, 10});
        }
    auto img = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return img;
}
}  // namespace

using RendererTest = UITest;

TEST_F(RendererTest, SmallSceneToPngAndTapOnIt) {
    auto card = std::make_shared<View>(Rect{20, 40, 280, 120});
    card->setBackgroundColor(Color::fromRGB(0xeef4ff));
    card->setCornerRadius(12);
    card->setBorderWidth(2);
    card->setBorderColor(Color::fromRGB(0x3366cc));
    auto title = std::make_shared<Label>(Rect{16, 12, 200, 24});
    title->setText("联系人 Contacts");
    title->setFont(Font::boldSystemFont(18));
    auto detail = std::make_shared<Label>(Rect{16, 40, 200, 40});
    detail->setText("张三 Zhang San 138 0013 8000 最近通话");
    detail->setFont(*Font::fontWithName("Helvetica-Light", 13));
    detail->setNumberOfLines(2);
    detail->setTextColor(Color::darkGrayColor());
    auto photo = std::make_shared<ImageView>(checker());
    photo->setFrame({224, 16, 40, 40});
    card->addSubview(title);
    card->addSubview(detail);
    card->addSubview(photo);
    window->addSubview(card);

    auto shot = Renderer::renderScreen();
    ASSERT_TRUE(shot);
    EXPECT_EQ(640, shot->pixelWidth());
    EXPECT_EQ(1136, shot->pixelHeight());
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    auto out = std::filesystem::temp_directory_path() / ("ui_scene_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(EventInjector::screenshot(out.string()));
    EXPECT_TRUE(Image::imageWithContentsOfFile(out.string()));
    std::filesystem::remove(out);
    // Corner cut by the radius shows the window; the border and the card fill as set.
    EXPECT_EQ(0xffffffffu, shot->pixelAt(41, 81));
    // The card's top edge is at point 40, so pixel row 81 is the second of the four rows covered
    // by the 2 point border.
    EXPECT_EQ(0xff3366ccu, shot->pixelAt(2 * 160, 2 * 40 + 1));
    EXPECT_EQ(0xffeef4ffu, shot->pixelAt(2 * 150, 2 * 150));
    // The image at (244, 56) in points, its first square yellow.
    EXPECT_EQ(0xffffcc00u, shot->pixelAt(2 * 244 + 4, 2 * 56 + 4));
    // Some ink where the title is.
    int ink = 0;
    // The title's frame is offset by the card's origin: 20 + 16 gives x 36 to 236, and 40 + 12
    // gives y 52 to 76. Any pixel unlike the card's fill counts as ink.
    for (int y = 2 * 52; y < 2 * 76; ++y)
        for (int x = 2 * 36; x < 2 * 236; ++x) ink += shot->pixelAt(x, y) != 0xffeef4ffu;
    EXPECT_GT(ink, 200);

    int taps = 0;
    photo->setUserInteractionEnabled(true);
    photo->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
    // The photo covers x 244 to 284 and y 56 to 96 in the window, so this tap hits it, while the
    // next one at x 100 misses.
    EventInjector::tap({250, 70});
    EventInjector::tap({100, 70});
    EXPECT_EQ(1, taps);
}

TEST_F(RendererTest, AlphaHiddenAndRunningAnimationsAreDrawnAsShown) {
    auto box = std::make_shared<View>(Rect{0, 0, 10, 10});
    box->setBackgroundColor(Color::blackColor());
    window->addSubview(box);
    View::animateWithDuration(1, 0, 0x30000, [&] { box->setAlpha(0); });
    EventInjector::advanceClock(0.5);
    // Black at half opacity over the white window gives about 255 * 0.5, or 128; the model alpha
    // is already 0, so the renderer must use the value in flight.
    auto img = Renderer::renderWindow(*window, 1);
    uint32_t p = img->pixelAt(5, 5);
    EXPECT_NEAR(int(p & 0xff), 128, 2);  // half way to white
    EventInjector::advanceClock(1);
    box->setAlpha(1);
    box->setHidden(true);
    EXPECT_EQ(0xffffffffu, Renderer::renderWindow(*window, 1)->pixelAt(5, 5));
    // Rendered by itself a hidden view leaves the image fully transparent, whereas in the window
    // the white background showed through.
    auto alone = Renderer::renderView(*box, 1);
    EXPECT_EQ(0u, alone->pixelAt(5, 5));
}

TEST_F(RendererTest, ShadowsFadeOutFromTheEdge) {
    auto card = std::make_shared<View>(Rect{100, 100, 100, 100});
    card->setBackgroundColor(Color::whiteColor());
    card->setShadowOpacity(1);
    // The card spans y 100 to 200, so its shadow is shifted to 110 to 210. Only the strip below
    // 200 is uncovered, and the samples there run from inside the shadow, across its edge at 210,
    // to beyond the blur.
    card->setShadowOffset({0, 10});
    card->setShadowRadius(4);
    window->setBackgroundColor(Color::whiteColor());
    window->addSubview(card);
    auto img = Renderer::renderWindow(*window, 1);
    auto grey = [&](int x, int y) { return int(img->pixelAt(x, y) & 0xff); };
    EXPECT_EQ(255, grey(150, 150));             // the card covers its shadow
    EXPECT_LT(grey(150, 201), 20);              // well inside the shadow
    EXPECT_GT(grey(150, 208), grey(150, 201));  // lighter towards the edge at 210
    EXPECT_GT(grey(150, 212), grey(150, 208));
    EXPECT_EQ(255, grey(150, 215));  // nothing past the blur
}
