/*
 * Checks where the call-state view places its three lines, which colours they take, and what the
 * fee reminder shows. The layout tests read the rectangles, texts and colours returned by
 * layoutLines instead of drawing. Expected positions are worked out from font heights measured at
 * run time, so they do not depend on a given font.
 */
#include "CallingViewsFixture.h"
#include "app/calling/ui/views/CallFeeReminderView.h"
#include "app/calling/ui/views/CallingStateTextView.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

namespace {

class CallingStateTextViewTest : public CallingViewsTest {
protected:
    static double lineHeight(int size) {
        return platform::TextMeasurer::shared().sizeOfText("Ag", platform::Font::systemFont(size)).height;
    }
};

TEST_F(CallingStateTextViewTest, LinesFormACentredBlockWithGapsByScreenHeight) {
    struct Case {
        double screenHeight, gap;
    };
    // The gap follows the height of the screen, not of the view, which stays 150 high in both
    // cases.
    for (const Case c : {Case{568, 10}, Case{480, 5}}) {
        SCOPED_TRACE(c.screenHeight);
        platform::Device::setScreen({320, c.screenHeight, 2});
        auto view = CallingStateTextView::initWithFrame({0, 0, 200, 150});
        view->setFont1Font2Font3(17, 14, 14);
        const double h1 = lineHeight(17), h2 = lineHeight(14);
        const platform::Rect r{0, 0, 200, 150};

        view->setLine1Line2Line3(std::string("13800138000"), std::nullopt, std::nullopt);
        auto one = view->layoutLines(r);
        EXPECT_DOUBLE_EQ((150 - h1) / 2, one[0].rect.origin.y);  // centred, no gaps
        EXPECT_EQ(200, one[0].rect.size.width);

        view->setLine1Line2Line3(std::string("Alice"), std::string("13800138000"), std::string("00:05"));
        auto three = view->layoutLines(r);
        // Half the space left by three lines and two gaps lies above the block. With heights of,
        // say, 20 and 17 and a gap of 10 that is (150 - 20 - 20 - 34) / 2 = 38, and the lines
        // start at 38, 68 and 95.
        const double y1 = (150 - 2 * c.gap - h1 - 2 * h2) / 2;
        EXPECT_DOUBLE_EQ(y1, three[0].rect.origin.y);
        EXPECT_DOUBLE_EQ(y1 + h1 + c.gap, three[1].rect.origin.y);
        EXPECT_DOUBLE_EQ(y1 + h1 + c.gap + h2 + c.gap, three[2].rect.origin.y);
        EXPECT_EQ(view->line2Color(), three[1].color);
    }
}

TEST_F(CallingStateTextViewTest, WithTwoLinesTheSecondTakesTheThirdLinesColour) {
    auto view = CallingStateTextView::initWithFrame({0, 0, 200, 150});
    EXPECT_EQ(platform::Color::white(1, 0.5), view->line2Color());
    view->setFont1Font2Font3(17, 14, 14);
    view->setLine1Line2Line3(std::string("13800138000"), std::string("正在呼叫"), std::nullopt);
    auto lines = view->layoutLines(view->bounds());
    EXPECT_EQ(platform::Color::whiteColor(), lines[1].color);
    EXPECT_EQ("正在呼叫", lines[1].text);
    // The missing third line still has an entry, with no height.
    EXPECT_EQ(0, lines[2].rect.size.height);

    const auto red = platform::Color::rgba(1, 0, 0), green = platform::Color::rgba(0, 1, 0),
               blue = platform::Color::rgba(0, 0, 1);
    view->setColor1Color2Color3(red, green, blue);
    lines = view->layoutLines(view->bounds());
    EXPECT_EQ(red, lines[0].color);
    // Green, given for the second line, is not used here, as only two lines are set.
    EXPECT_EQ(blue, lines[1].color);
}

TEST_F(CallingStateTextViewTest, FeeReminderShowsItsPictureAndNotice) {
    auto reminder = CallFeeReminderView::initWithFrame({0, 0, 96, 95.1});
    EXPECT_NE(nullptr, reminder->imageView()->image());
    EXPECT_EQ(platform::L("call_fee_remind"), reminder->getLabel()->text());
    // The label is shorter than the view by 30/360 of the screen width: at 320 wide, 95.1 - 26.7 =
    // 68.4.
    EXPECT_NEAR(95.1 - 30 * 320 / 360.0, reminder->getLabel()->frame().size.height, 1e-9);
    EXPECT_EQ(3, reminder->getLabel()->numberOfLines());
    reminder->setTextAndSize("x", platform::Font::systemFont(12));
    EXPECT_EQ("x", reminder->getLabel()->text());
}

}  // namespace
