#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/uikit/tests/UIKitPageTest.h"
#include "app/uikit/controls/ZVTextFlowView.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/TextMeasurer.h"

using platform::EventInjector;

namespace {

class TextFlowViewTest : public UIKitPageTest {
protected:
    // A view exactly `width` points narrower than the text (the view's width is the text's
    // measured width minus `narrower`), with a 20-point gap.
    std::shared_ptr<ZVTextFlowView> make(const std::string& text, double narrower, double interval = 0.0625) {
        auto font = platform::Font::systemFont(15);
        double w = platform::TextMeasurer::shared().sizeOfText(text, font).width;
        auto v = std::make_shared<ZVTextFlowView>(platform::Rect{0, 0, w - narrower, 20}, text,
                                                  platform::Color::blackColor(), platform::TextAlignment::Left, font,
                                                  20, interval);
        window->addSubview(v);
        return v;
    }
    // Ticks the scroll by hand, as the timer does.
    static void tick(ZVTextFlowView& v, int n) {
        for (int i = 0; i < n; ++i) v.timerJob();
    }
};

TEST_F(TextFlowViewTest, TextThatFitsStaysStill) {
    auto v = make("Beijing Unicom", 0);
    EXPECT_FALSE(v->needFlow());
    EventInjector::advanceClock(5);
    EXPECT_FALSE(v->isScrolling());
    EXPECT_EQ(0, v->xOffset());
}

TEST_F(TextFlowViewTest, WideTextWaitsTwoSecondsThenScrollsOneCycle) {
    auto v = make("Guangdong Shenzhen China Mobile", 10);
    EXPECT_TRUE(v->needFlow());
    EXPECT_TRUE(v->isWaiting());
    EventInjector::advanceClock(1.9);
    EXPECT_FALSE(v->isScrolling());
    EventInjector::advanceClock(0.1);
    ASSERT_TRUE(v->isScrolling());
    EventInjector::advanceClock(0.0625 * 3);
    EXPECT_FLOAT_EQ(-3, v->xOffset());
    // One full cycle on the clock ends still at the start.
    EventInjector::advanceClock(0.0625 * (std::ceil(v->textSize().width) + 25));
    EXPECT_FALSE(v->isScrolling());
    EXPECT_FALSE(v->needFlow());
    EXPECT_EQ(0, v->xOffset());
}

// Text of a set width, whatever the font.
class FixedWidthFlowView : public ZVTextFlowView {
public:
    FixedWidthFlowView(double width)
        : ZVTextFlowView({0, 0, 50, 20}, "", platform::Color::blackColor(), platform::TextAlignment::Left,
                         platform::Font::systemFont(15), 20, 0.0625),
          width_(width) {}
    platform::Size computeTextSize(const std::string* text) const override {
        return text ? platform::Size{width_, 18} : platform::Size{};
    }

private:
    double width_;
};

TEST_F(TextFlowViewTest, WholeAndFractionalWidthsEndTheCycleAtZero) {
    struct Case {
        double width;
        int ticksToZero;
    };
    // 100 wide with a 20-point gap: offset 20 after 100 ticks, 0 after 120, the 121st tick
    // stops. 100.5 wide: the offset steps over 0 on tick 121, and the cycle ends there.
    for (const Case& c : {Case{100, 120}, Case{100.5, 121}}) {
        SCOPED_TRACE(c.width);
        auto v = std::make_shared<FixedWidthFlowView>(c.width);
        v->setText("wide");
        ASSERT_TRUE(v->needFlow());
        v->startTimer();
        if (c.width == 100) {
            tick(*v, 100);
            EXPECT_FLOAT_EQ(20, v->xOffset());
            tick(*v, 20);
        } else {
            tick(*v, c.ticksToZero);
        }
        EXPECT_FLOAT_EQ(0, v->xOffset());
        EXPECT_TRUE(v->isScrolling());
        tick(*v, 1);
        EXPECT_FALSE(v->isScrolling());
        EXPECT_FLOAT_EQ(0, v->xOffset());
    }
}

TEST_F(TextFlowViewTest, NewWideTextWaitsAgainAndRemovalStops) {
    auto v = make("Guangdong Shenzhen China Mobile", 10);
    EventInjector::advanceClock(2.5);
    ASSERT_TRUE(v->isScrolling());
    EXPECT_LT(v->xOffset(), 0);
    v->setText("Guangdong Shenzhen China Unicom long");
    EXPECT_FALSE(v->isScrolling());
    EXPECT_EQ(0, v->xOffset());
    EventInjector::advanceClock(1.5);
    EXPECT_FALSE(v->isScrolling());
    EventInjector::advanceClock(0.5);
    EXPECT_TRUE(v->isScrolling());

    v->removeFromSuperview();
    EXPECT_FALSE(v->isScrolling());
    EXPECT_FALSE(v->isWaiting());
    window->addSubview(v);
    EXPECT_TRUE(v->isWaiting());
}

}  // namespace
