/*
 * Checks how pressable views turn touches into presses, delayed clicks and fill colours. Touches
 * are injected at window coordinates and reach views placed in a real window, while an injected
 * clock decides when a delayed click fires. Screen size and the click limit are state shared
 * between tests, so the fixture restores the first and the tests reset or wait out the second.
 */
#include <gtest/gtest.h>

#include "app/localservices/ui/YPUIView.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "platform/foundation/Device.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::EventInjector;
using platform::Rect;

namespace {

// Replaces the click action with a counter. The inherited constructors let place() build it from a
// frame alone.
class CountingView : public YPUIView {
public:
    using YPUIView::YPUIView;
    void doClick() override { ++clicks; }
    int clicks = 0;
};

class CountingScrollView : public YPUIScrollView {
public:
    using YPUIScrollView::YPUIScrollView;
    void doClick() override { ++clicks; }
    int clicks = 0;
};

class PressableViewTest : public LocalServicesTest {
protected:
    void SetUp() override {
        LocalServicesTest::SetUp();
        // One test changes the device's screen, which is global, so the profile is kept here and
        // put back in TearDown.
        savedScreen = platform::Device::screen();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        EventInjector::runDueTimers();
        window.reset();
        platform::Device::setScreen(savedScreen);
        LocalServicesTest::TearDown();
    }
    // Adds the view to the window so that injected touches can find it. The returned pointer keeps
    // the view alive after it is removed from the window.
    template <class V>
    std::shared_ptr<V> place(Rect frame) {
        auto v = std::make_shared<V>(frame);
        window->addSubview(v);
        return v;
    }
    platform::ScreenProfile savedScreen;
    std::shared_ptr<platform::Window> window;
};

TEST_F(PressableViewTest, ATapClicksOnceATenthOfASecondAfterTheLiftAndShowsThePressMeanwhile) {
    auto view = place<CountingView>({0, 100, 100, 100});
    int id = EventInjector::touchDown({50, 150});
    EXPECT_TRUE(view->pressed());
    EXPECT_TRUE(view->needsDisplay());
    EventInjector::touchUp(id);
    // The click is due 0.1 s after the lift: at 0.09 the press still shows and nothing has
    // clicked, and at 0.09 + 0.02 = 0.11 both have changed.
    EventInjector::advanceClock(0.09);
    EXPECT_TRUE(view->pressed());
    EXPECT_EQ(0, view->clicks);
    // Taken off the screen before the click: the click still happens.
    view->removeFromSuperview();
    EventInjector::advanceClock(0.02);
    EXPECT_FALSE(view->pressed());
    EXPECT_EQ(1, view->clicks);
    EventInjector::advanceClock(1);
    EXPECT_EQ(1, view->clicks);
}

TEST_F(PressableViewTest, AMoveKeepsThePressInsideTheToleranceSquareOnly) {
    struct Case {
        double dx, dy;
        bool kept;
    };
    // The square is 20 points wide and centred on the touch, so x runs from 40 to 60. The low edge
    // counts as inside and the high edge does not: -10 lands on 40 and is kept, +10 lands on 60
    // and ends the press.
    const Case cases[] = {{-10, 0, true}, {0, -10, true}, {10, 0, false},   {0, 10, false},
                          {9, 9, true},   {-9, -9, true}, {-10.5, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        auto view = place<CountingView>({0, 100, 100, 100});
        int id = EventInjector::touchDown({50, 150});
        EventInjector::touchMove(id, {50 + c.dx, 150 + c.dy});
        EXPECT_EQ(c.kept, view->pressed());
        // Back at the start: a press once ended stays ended.
        EventInjector::touchMove(id, {50, 150});
        EXPECT_EQ(c.kept, view->pressed());
        EventInjector::touchUp(id);
        // Long enough for the 0.1 s click delay and also for the half-second limit between clicks,
        // which would otherwise refuse the next case's tap.
        EventInjector::advanceClock(0.6);
        EXPECT_EQ(c.kept ? 1 : 0, view->clicks);
        view->removeFromSuperview();
    }
}

TEST_F(PressableViewTest, TheToleranceSquareGrowsWithScreensWiderThan360Points) {
    // s = max(width / 360, 1): 1 up to 360 points.
    for (auto [width, side] : {std::pair{320.0, 20.0}, {360.0, 20.0}, {375.0, 20 * 375 / 360.0}, {414.0, 23.0}}) {
        // The width is set before the press begins, since the square depends on it. At 414 points
        // s = 1.15, so the side is 23 and the square starts at 50 - 11.5 = 38.5.
        platform::Device::setScreen({width, 736, 3});
        YPPressTracker press;
        press.began({50, 50});
        EXPECT_NEAR(side, press.toleranceSquare().size.width, 1e-9) << width;
        EXPECT_NEAR(side, press.toleranceSquare().size.height, 1e-9) << width;
        EXPECT_NEAR(50 - side / 2, press.toleranceSquare().origin.x, 1e-9) << width;
    }
}

TEST_F(PressableViewTest, TheHomePageClicksAtMostOncePerHalfSecond) {
    for (auto [gap, expected] : {std::pair{0.3, 1}, {0.6, 2}}) {
        SCOPED_TRACE(gap);
        // Forgets earlier clicks, so that the first tap of a round cannot be refused because of a
        // previous one.
        UIDataManager::instance().resetForTesting();
        auto a = place<CountingView>({0, 100, 100, 100});
        auto b = place<CountingScrollView>({100, 100, 100, 100});
        EventInjector::touchUp(EventInjector::touchDown({50, 150}));
        // Both clicks come 0.1 s after their lifts, so the gap between lifts is also the gap
        // between clicks: 0.3 is refused, 0.6 is allowed. The two views differ in class, yet share
        // the limit.
        EventInjector::advanceClock(gap);
        EventInjector::touchUp(EventInjector::touchDown({150, 150}));
        // Gives the second view's delayed click time to fire, or to be seen not firing.
        EventInjector::advanceClock(0.2);
        EXPECT_EQ(1, a->clicks);
        EXPECT_EQ(expected - 1, b->clicks);
        EXPECT_FALSE(b->pressed());  // the refused one only flashed
        a->removeFromSuperview();
        b->removeFromSuperview();
        EventInjector::advanceClock(1);
    }
}

TEST_F(PressableViewTest, ACancelClearsThePressAndNothingClicks) {
    auto view = place<CountingScrollView>({0, 100, 100, 100});
    int id = EventInjector::touchDown({50, 150});
    EXPECT_TRUE(view->pressed());
    // The press itself had asked for a redraw. Clearing that shows that the request seen below
    // comes from the cancel.
    view->clearNeedsDisplay();
    EventInjector::touchCancel(id);
    EXPECT_FALSE(view->pressed());
    EXPECT_TRUE(view->needsDisplay());
    EventInjector::advanceClock(1);
    EXPECT_EQ(0, view->clicks);
}

TEST_F(PressableViewTest, ATouchThatSlidesOntoTheViewNeverPressesIt) {
    auto view = place<CountingView>({0, 100, 100, 100});
    // y = 300 is below the view, which ends at 200. The view under the first contact gets the
    // touch, so moving over another one later does not press it.
    int id = EventInjector::touchDown({50, 300});
    EventInjector::touchMove(id, {50, 150});
    EventInjector::touchUp(id);
    EventInjector::advanceClock(1);
    EXPECT_FALSE(view->pressed());
    EXPECT_EQ(0, view->clicks);
}

TEST_F(PressableViewTest, TheTwoColourButtonIsWhiteGreyWhileTouchedAndWhiteOnceDraggedOff) {
    auto button = place<YPBaseButton>({0, 100, 100, 100});
    EXPECT_EQ(platform::Color::whiteColor(), button->currentFill());
    int id = EventInjector::touchDown({50, 150});
    EXPECT_EQ(platform::Color::grayColor(), button->currentFill());
    // This button goes by its own bounds, not the small square: a move of 49 points to x = 99
    // keeps the press, and 101 is past its 100-point width.
    EventInjector::touchMove(id, {99, 150});
    EXPECT_TRUE(button->isPressed());
    EventInjector::touchMove(id, {101, 150});
    EXPECT_EQ(platform::Color::whiteColor(), button->currentFill());
    EventInjector::touchUp(id);
    button->setBgColor(platform::Color::redColor());
    button->setHighlightBgColor(platform::Color::blueColor());
    id = EventInjector::touchDown({50, 150});
    EXPECT_EQ(platform::Color::blueColor(), button->currentFill());
    EventInjector::touchUp(id);
    // The normal fill is back right after the lift, with no clock step, unlike the press of the
    // counting views, which lingers for 0.1 s.
    EXPECT_EQ(platform::Color::redColor(), button->currentFill());
}

}  // namespace
