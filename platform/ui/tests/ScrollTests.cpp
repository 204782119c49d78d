/*
 * Drives a ScrollView with injected touches and an injected clock, then checks where the content
 * offset comes to rest and which delegate calls were made. The fixture puts a 320 by 400 view over
 * 320 by 2000 of content, so the vertical offset rests between 0 and 1600 and nothing scrolls
 * sideways. A recording delegate keeps the named calls in order and merely counts the scroll
 * callbacks. Gliding, springing back and animated offsets progress with the clock, so a test
 * advances it before reading a resting position.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/ScrollView.h"

using namespace platform;

namespace {

class Events : public ScrollViewDelegate {
public:
    std::vector<std::string> calls;
    int scrolls = 0;
    // While empty, the landing point proposed by the scroll view stands; once set, it overwrites
    // that point at the end of a drag.
    std::optional<Point> forcedTarget;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point, Point* target) override {
        calls.push_back("willEndDragging");
        if (forcedTarget) *target = *forcedTarget;
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndAnimation"); }
};

class ScrollTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
        scroll->setContentSize({320, 2000});
        events = std::make_shared<Events>();
        scroll->setDelegate(events);
        window->addSubview(scroll);
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Events> events;
};

TEST_F(ScrollTest, PanThatRestsBeforeLiftingMovesTheContentWithTheFingerAndStops) {
    int id = EventInjector::touchDown({160, 300});
    // Twenty moves of 10 points take the finger from 300 to 100, so the content follows by 200.
    for (int y = 290; y >= 100; y -= 10) {
        EventInjector::advanceClock(0.05);
        EventInjector::touchMove(id, {160, double(y)});
    }
    // The pause lets the finger's speed run out. Without it the lift could start a glide and the
    // offset would not stay at exactly 200.
    EventInjector::advanceClock(0.2);
    EventInjector::touchUp(id);
    EXPECT_DOUBLE_EQ(200, scroll->contentOffset().y);
    EXPECT_DOUBLE_EQ(0, scroll->contentOffset().x);  // no horizontal content
    EXPECT_EQ((std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging"}), events->calls);
    // Only a lower bound, since how many of the twenty moves report a scroll is not fixed here.
    EXPECT_GT(events->scrolls, 10);
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollTest, QuickPanDeceleratesOnTheClockWithinTheContent) {
    // 300 points in 0.1 s leaves enough speed at the lift for the content to glide on.
    EventInjector::pan({160, 350}, {160, 50}, 0.1, 5);
    EXPECT_TRUE(scroll->isDecelerating());
    double after = scroll->contentOffset().y;
    EventInjector::advanceClock(3);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(scroll->contentOffset().y, after);
    EXPECT_LE(scroll->contentOffset().y, 1600);
    EXPECT_EQ("didEndDecelerating", events->calls.back());
    // The glide must be the last thing recorded, its beginning directly before its end.
    EXPECT_EQ("willBeginDecelerating", events->calls[events->calls.size() - 2]);

    // A very quick pan stops at the end of the content.
    EventInjector::pan({160, 390}, {160, 10}, 0.05, 3);
    EventInjector::advanceClock(3);
    // The furthest offset is the content height less the view height: 2000 - 400 = 1600.
    EXPECT_DOUBLE_EQ(1600, scroll->contentOffset().y);
}

TEST_F(ScrollTest, EdgesRubberBandWithBouncesAndHoldWithout) {
    EventInjector::pan({160, 100}, {160, 300}, 2.0, 40);  // pull down at the top
    // Time for the content to spring back from beyond the top edge.
    EventInjector::advanceClock(3);
    EXPECT_DOUBLE_EQ(0, scroll->contentOffset().y);
    int id = EventInjector::touchDown({160, 100});
    for (int y = 110; y <= 300; y += 10) {
        EventInjector::advanceClock(0.05);
        EventInjector::touchMove(id, {160, double(y)});
    }
    // Read with the finger still down, because the lift would start the return to 0.
    EXPECT_NEAR(-100, scroll->contentOffset().y, 0.01);  // half of 200
    EventInjector::touchUp(id);
    EventInjector::advanceClock(3);
    EXPECT_DOUBLE_EQ(0, scroll->contentOffset().y);

    // The same drag with bounces off must hold the offset at 0 even while the finger is down, so
    // it is read before the lift.
    scroll->setBounces(false);
    id = EventInjector::touchDown({160, 100});
    for (int y = 110; y <= 300; y += 10) {
        EventInjector::advanceClock(0.05);
        EventInjector::touchMove(id, {160, double(y)});
    }
    EXPECT_DOUBLE_EQ(0, scroll->contentOffset().y);
    EventInjector::touchUp(id);
}

TEST_F(ScrollTest, PagingStopsOnWholePagesAndTheDelegateMayMoveTheTarget) {
    // Four pages of 320 points. The content is as high as the view, so only the horizontal offset
    // can move.
    scroll->setContentSize({1280, 400});
    scroll->setPagingEnabled(true);
    // 140 points is short of the 160 that make half a page, so the content returns to page 0.
    EventInjector::pan({300, 200}, {160, 200}, 2.0, 40);  // less than half a page, slowly
    EventInjector::advanceClock(2);
    EXPECT_DOUBLE_EQ(0, scroll->contentOffset().x);
    // 200 points passes the half page, so the content settles on the next page, at 320.
    EventInjector::pan({300, 200}, {100, 200}, 2.0, 40);  // more than half
    EventInjector::advanceClock(2);
    EXPECT_DOUBLE_EQ(320, scroll->contentOffset().x);
    // 50 points is far below half a page, but the speed at the lift carries the content one page
    // on, from 320 to 640.
    EventInjector::pan({300, 200}, {250, 200}, 0.1, 5);  // short but quick
    EventInjector::advanceClock(2);
    EXPECT_DOUBLE_EQ(640, scroll->contentOffset().x);

    // The same flick would now go a page further; the delegate's target sends it back to the start
    // instead.
    events->forcedTarget = Point{0, 0};
    EventInjector::pan({300, 200}, {250, 200}, 0.1, 5);
    EventInjector::advanceClock(2);
    EXPECT_DOUBLE_EQ(0, scroll->contentOffset().x);
}

TEST_F(ScrollTest, AnimatedOffsetAndScrollRectToVisible) {
    scroll->setContentOffset({0, 500}, true);
    EXPECT_DOUBLE_EQ(0, scroll->contentOffset().y);
    // The extra 0.05 s takes the clock past the end of the animation, so the finished offset and
    // its callback can both be checked.
    EventInjector::advanceClock(ScrollView::kAnimationDuration + 0.05);
    EXPECT_DOUBLE_EQ(500, scroll->contentOffset().y);
    EXPECT_EQ("didEndAnimation", events->calls.back());
    scroll->scrollRectToVisible({0, 1000, 10, 50}, false);
    // The rectangle ends at 1050, below the visible 500 to 900. The view scrolls just far enough
    // to show it: 1050 - 400 = 650.
    EXPECT_DOUBLE_EQ(650, scroll->contentOffset().y);
    scroll->scrollRectToVisible({0, 100, 10, 50}, false);
    // This rectangle lies above the visible area, so its top edge becomes the offset.
    EXPECT_DOUBLE_EQ(100, scroll->contentOffset().y);
    scroll->setContentInset({10, 0, 20, 0});
    // Insets widen the range at both ends: the top one gives 0 - 10, the bottom one 1600 + 20.
    EXPECT_DOUBLE_EQ(-10, scroll->minimumContentOffset().y);
    EXPECT_DOUBLE_EQ(1620, scroll->maximumContentOffset().y);
}

}  // namespace
