/*
 * Checks several label and small view classes, partly by their reported rectangles and colours and
 * partly by the pixels they leave. drawContent renders a view into an image, and a pixel counts as
 * ink when its top byte, the alpha, is not 0. The press test sends injected touches and therefore
 * adds its label to the window first.
 */
#include <gtest/gtest.h>

#include "app/uikit/controls/tests/WidgetTestSupport.h"
#include "app/uikit/controls/ClearView.h"
#include "app/uikit/controls/CustomUILabel.h"
#include "app/uikit/controls/FeatureTipsLabel.h"
#include "app/uikit/controls/InfoLabel.h"
#include "app/uikit/controls/UILabelStrikeThrough.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMeasurer.h"

using platform::EventInjector;
using platform::Rect;

namespace {

class LabelVariantTest : public WidgetTest {};

TEST_F(LabelVariantTest, AlignedLabelPlacesOneLineAtTopBottomOrMiddle) {
    auto label = std::make_shared<VerticallyAlignedLabel>(Rect{0, 0, 200, 60});
    label->setText("One line");
    double lineHeight = label->textRectForBounds(label->bounds(), 0).size.height;
    // The limits give the later checks meaning: a line under 30 high fits in the top half of the
    // 60-point label.
    ASSERT_GT(lineHeight, 10);
    ASSERT_LT(lineHeight, 30);
    struct Case {
        int alignment;
        double y;
    };
    for (const Case& c :
         {Case{0, 0}, Case{2, 60 - lineHeight}, Case{1, (60 - lineHeight) / 2}, Case{7, (60 - lineHeight) / 2}}) {
        label->setVerticalAlignment(c.alignment);
        EXPECT_DOUBLE_EQ(c.y, label->textRectForBounds(label->bounds(), 0).origin.y) << c.alignment;
    }
    // Drawn where the rectangle says: at the top, nothing in the bottom half.
    label->setVerticalAlignment(0);
    label->setText("WWWWWWWW");
    auto top = drawContent(*label);
    bool inkTop = false, inkBottom = false;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (top->pixelAt(x, y) >> 24) (y < 30 ? inkTop : inkBottom) = true;
    EXPECT_TRUE(inkTop);
    EXPECT_FALSE(inkBottom);
}

TEST_F(LabelVariantTest, StrikeLineShowsOnAnEmptyLabel) {
    auto label = std::make_shared<UILabelStrikeThrough>(Rect{0, 0, 100, 20});
    auto image = drawContent(*label);
    // Row 9 lies at the middle of the 20-point height, where the line runs; row 2 must stay clear.
    EXPECT_NE(0u, image->pixelAt(50, 9) >> 24);
    EXPECT_EQ(0u, image->pixelAt(50, 2) >> 24);
}

TEST_F(LabelVariantTest, PressableLabelRunsItsBlockAndSwapsColours) {
    auto label = std::make_shared<CustomUILabel>(Rect{0, 100, 100, 30});
    label->setText("Log in");
    auto red = platform::Color::redColor();
    label->setTextColor(red);
    label->setUserInteractionEnabled(true);
    EXPECT_EQ(red, label->textColor());
    window->addSubview(label);
    int presses = 0;
    label->setPressBlock([&] { ++presses; });
    int id = EventInjector::touchDown({50, 115});
    EXPECT_TRUE(label->isHighlighted());
    // The finger leaves the label before it lifts, and the block still runs once.
    EventInjector::touchMove(id, {300, 500});
    EventInjector::touchUp(id);
    EXPECT_FALSE(label->isHighlighted());
    EXPECT_EQ(1, presses);

    label->setUserInteractionEnabled(false);
    // With no disabled colour set, the label falls back to the default text colour; red is
    // remembered and returns on enabling.
    EXPECT_EQ(platform::TextStyle{}.color, label->textColor());
    label->setUserInteractionEnabled(true);
    EXPECT_EQ(red, label->textColor());
    label->setDisableColor(platform::Color::grayColor());
    label->setUserInteractionEnabled(false);
    EXPECT_EQ(platform::Color::grayColor(), label->textColor());
    EXPECT_FALSE(label->isUserInteractionEnabled());
}

TEST_F(LabelVariantTest, SectionLetterAndUnusedTextViewsDraw) {
    auto letter = std::make_shared<ClearView>(Rect{0, 0, 70, 70});
    letter->setSectionKey("A");
    EXPECT_EQ("A", letter->key());
    EXPECT_NE(0u, drawContent(*letter)->pixelAt(35, 40) >> 24);

    auto info = InfoLabel::initInfoLabelWithFrameWithInfo({0, 0, 100, 40}, "Info");
    EXPECT_EQ("Info", info->info());
    EXPECT_EQ(platform::Color::clearColor(), info->backgroundColor());

    auto picture = platform::Image::blank(20, 20, 2);  // 10 points wide
    auto tips = FeatureTipsLabel::initWithFrame({0, 0, 300, 30}, picture, picture, "Tips", 1);
    double textWidth = tips->titleLabel()->frame().size.width;
    // Two 10-point pictures and the title are centred as one group: a title 80 wide would put the
    // left picture at (300 - 20 - 80) / 2 = 100.
    EXPECT_DOUBLE_EQ((300 - 20 - textWidth) / 2, tips->leftView()->frame().origin.x);
    EXPECT_DOUBLE_EQ(tips->titleLabel()->frame().maxX(), tips->rightView()->frame().origin.x);
    EXPECT_EQ(platform::Color::whiteColor(), tips->titleLabel()->textColor());
}

}  // namespace
