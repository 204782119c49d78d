/*
 * Checks small views one at a time: a tip bubble, page dots, touch-reporting and touch-passing
 * views, a titled row and a styled background. Each test builds its view on the skin that
 * WidgetTest writes, then compares frames, colours or drawn pixels with values derived from that
 * skin. The page-dot test also changes the system version and the current skin, both of which
 * outlive the view, so it puts them back before it ends.
 */
#include <gtest/gtest.h>

#include "app/uikit/controls/tests/WidgetTestSupport.h"
#include "app/uikit/controls/FlowInteractView.h"
#include "app/uikit/controls/ImageViewUtility.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/controls/TipsView.h"
#include "app/uikit/controls/TouchableView.h"
#include "app/uikit/controls/WithBottomLineView.h"
#include "app/uikit/controls/ZVPageController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::EventInjector;
using platform::Rect;

namespace {

class SmallWidgetTest : public WidgetTest {};

TEST_F(SmallWidgetTest, TipBubbleGoesWhenATouchEndsAndItsTextStaysWithinBounds) {
    std::string longText(400, 'w');
    // A space after every five letters gives the text places to wrap, so the height limit can be
    // reached without one unbroken word.
    for (size_t i = 5; i < longText.size(); i += 6) longText[i] = ' ';
    auto tip = TipsView::initWithTipsViewWithContentWithTipsPosition({0, 0, 320, 400}, longText, {40, 50, 200, 60});
    // The bubble is larger than the rectangle passed in: 20 points further left and 10 higher,
    // with 20 added to the width and 10 to the height.
    EXPECT_EQ((Rect{20, 40, 220, 70}), tip->background()->frame());
    ASSERT_NE(nullptr, tip->background()->image());
    Rect label = tip->label()->frame();
    EXPECT_EQ(50, label.origin.x);
    EXPECT_EQ(50, label.origin.y);
    EXPECT_DOUBLE_EQ(TipsView::kMaxTextHeight + 25, label.size.height);
    EXPECT_LE(label.size.width, 320 - 30 - 20);
    expectColor(tip->label()->textColor(), 0, 0, 1, 1);

    window->addSubview(tip);
    // This point lies outside the bubble, whose bottom edge is at 110, but inside the tip view.
    // The touch down alone must leave the tip in place; lifting the finger removes it.
    int id = EventInjector::touchDown({100, 200});
    EXPECT_EQ(window, tip->superview());
    EventInjector::touchUp(id);
    EXPECT_EQ(nullptr, tip->superview());
}

TEST_F(SmallWidgetTest, PageDotsShowOnlyTheCurrentPageActiveInBothForms) {
    auto red = platform::Color::redColor();
    auto green = platform::Color::greenColor();
    // The version is global to the process, so it is saved here and restored after the loop.
    const std::string saved = platform::Device::systemVersion();
    for (std::string version : {"8.4", "6.1"}) {
        SCOPED_TRACE(version);
        platform::Device::setSystemVersion(version);
        auto dots = std::make_shared<ZVPageController>(Rect{0, 0, 320, 20});
        dots->setNumberOfPages(5);
        dots->setCurrentPage(2);
        // The two versions select the two forms: coloured plain views for 8.4 and image views for
        // 6.1.
        bool pictures = version == "6.1";
        auto active = [&](size_t i) {
            const auto& dot = dots->subviews()[i];
            if (pictures) {
                auto* view = dynamic_cast<platform::ImageView*>(dot.get());
                // The active image is fetched anew at every check, so the comparison still holds
                // after a skin change has replaced the pictures.
                return view && view->image() == dots->activeImage();
            }
            return dot->backgroundColor() == red;
        };
        auto check = [&] {
            // A failed ASSERT leaves just this lambda, so the loop continues and the system
            // version is still restored.
            ASSERT_EQ(5u, dots->subviews().size());
            for (size_t i = 0; i < 5; ++i) EXPECT_EQ(i == 2, active(i)) << i;
            if (!pictures) {
                EXPECT_EQ(green, dots->subviews()[0]->backgroundColor());
            }
        };
        check();
        SkinHandler::setSkinStyleForViewWithHost(std::string("pageControl_style"), *dots, dots);
        ZVDialerResourceManager::sharedManager().addSkinHandlerForView(dots);
        installDownloadedSkin();
        changeSkin(kTestSkinId);
        check();
        // The view is unregistered before the default skin returns. The second pass then starts
        // from the default skin with no handler left over from the first.
        ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(dots.get());
        changeSkin(DEFAULT_SKIN_ID);
    }
    platform::Device::setSystemVersion(saved);
}

TEST_F(SmallWidgetTest, TouchViewsReportOrPassOnTouches) {
    struct Delegate : ViewTouchDelegate {
        int touches = 0;
        void onViewTouch() override { ++touches; }
    };
    auto touchable = std::make_shared<TouchableView>(Rect{0, 0, 100, 100});
    window->addSubview(touchable);
    EventInjector::tap({50, 50});  // no delegate: ignored
    auto d = std::make_shared<Delegate>();
    touchable->setDelegate(d);
    EventInjector::tap({50, 50});
    EXPECT_EQ(1, d->touches);

    struct Behind : platform::View {
        using View::View;
        int began = 0;
        void touchesBegan(const platform::TouchList&, const platform::Event&) override { ++began; }
    };
    auto behind = std::make_shared<Behind>(Rect{0, 200, 200, 200});
    auto flow = std::make_shared<FlowInteractView>(Rect{10, 10, 50, 50});
    behind->addSubview(flow);
    window->addSubview(behind);
    // The tap falls inside the inner view, which covers x 10 to 60 and y 210 to 260 in the window.
    // The count of 1 shows that the view behind received it.
    EventInjector::tap({30, 230});
    EXPECT_EQ(1, behind->began);
}

TEST_F(SmallWidgetTest, TitledRowPlacesTitleDescriptionAndLine) {
    struct Case {
        double height;
        std::optional<std::string> description;
        double titleY;
        bool sub;
    };
    // Without a description the 16-point title is centred: (60 - 16) / 2 = 22, and 14.5 becomes 14
    // for a height of 45. An empty description counts as none. A real one moves the title up to 14
    // to make room for the second label.
    for (const Case& c : {Case{45, std::nullopt, 14, false}, Case{60, std::string(""), 22, false},
                          Case{60, std::string("details"), 14, true}}) {
        auto row =
            WithBottomLineView::initWithFrameWithTitleWithDescription({0, 0, 320, c.height}, "Title", c.description);
        EXPECT_EQ((Rect{16, c.titleY, 260, 16}), row->mainTitle()->frame());
        EXPECT_EQ(c.sub, row->subTitle() != nullptr);
        // The line takes the last point of the height and leaves 16 points free on both sides: 320
        // - 2 * 16 = 288.
        EXPECT_EQ((Rect{16, c.height - 1, 288, 1}), row->bottomLine()->frame());
        expectColor(row->mainTitle()->textColor(), 0x44 / 255.0, 0x44 / 255.0, 0x44 / 255.0, 1);
    }
}

TEST_F(SmallWidgetTest, StyledBackgroundPrefersTheImageAndKeepsTheLastPicture) {
    // The style has both a red colour and a green picture, and the picture must win.
    auto styled = ImageViewUtility::initImageViewUtilityWithFrameWityStyle({0, 0, 10, 10}, "bg_both_style");
    drawContent(*styled);
    EXPECT_EQ(firstPixel(ZVDialerResourceManager::getImage("b@2x.png")), firstPixel(styled->bg_img()));
    styled->set_style(std::string("bg_color_style"));
    auto blueImage = drawContent(*styled);
    EXPECT_EQ(0xFF0000FFu, blueImage->pixelAt(5, 5));
    // An unknown style keeps the blue from the step before. A view that never had a valid style,
    // as below, draws nothing and its pixels read 0.
    styled->set_style(std::string("unknown_style"));
    EXPECT_EQ(0xFF0000FFu, drawContent(*styled)->pixelAt(5, 5));

    auto fresh = ImageViewUtility::initImageViewUtilityWithFrameWityStyle({0, 0, 10, 10}, "unknown_style");
    EXPECT_EQ(0u, drawContent(*fresh)->pixelAt(5, 5));
    auto given = ImageViewUtility::initImageViewUtilityWithFrameWithImage(
        {0, 0, 10, 10}, ZVDialerResourceManager::getImage("a@2x.png"));
    EXPECT_EQ(0xFFFF0000u, drawContent(*given)->pixelAt(5, 5));
}

}  // namespace
