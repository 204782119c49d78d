/*
 * Plays synthetic fingers against views with gesture recognisers and checks who receives the
 * touches. Touches go to the view that was hit and to recognisers, and a recogniser that succeeds
 * can take them away from the view, which then hears a cancellation. Results come back through the
 * recognisers' callbacks and through views that log their touch calls. Time-dependent gestures are
 * moved on with EventInjector::advanceClock, so the order of touches and clock steps decides the
 * outcome.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

using namespace platform;

namespace {
// Records each touch callback by name, without calling the base class, so a test can compare the
// exact sequence a view received.
class TouchLog : public View {
public:
    using View::View;
    std::vector<std::string> log;
    void touchesBegan(const TouchList&, const Event&) override { log.push_back("began"); }
    void touchesMoved(const TouchList&, const Event&) override { log.push_back("moved"); }
    void touchesEnded(const TouchList&, const Event&) override { log.push_back("ended"); }
    void touchesCancelled(const TouchList&, const Event&) override { log.push_back("cancelled"); }
};

// Turns down every gesture before it begins, which leaves the touches to the view.
struct Refuse : GestureRecognizerDelegate {
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
};
// Agrees to any pairing, so that two recognisers may both succeed on the same touch.
struct Together : GestureRecognizerDelegate {
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                             GestureRecognizer&) override {
        return true;
    }
};
}  // namespace

using GestureTest = UITest;

TEST_F(GestureTest, TapReachesTheRecogniserOfTheViewHit) {
    auto outer = std::make_shared<TouchLog>(Rect{0, 100, 320, 200});
    auto inner = std::make_shared<TouchLog>(Rect{20, 20, 100, 100});
    outer->addSubview(inner);
    window->addSubview(outer);
    int outerTaps = 0, innerTaps = 0;
    Point where;
    auto innerTap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        ++innerTaps;
        where = g.locationInView(inner.get());
        EXPECT_EQ(GestureRecognizerState::Recognized, g.state());
    });
    outer->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++outerTaps; }));
    inner->addGestureRecognizer(innerTap);

    // The inner view covers 20 to 120 across and 120 to 220 down in the window, so this hits it.
    // In its own coordinates the point is 50 - 20 = 30 and 150 - 120 = 30.
    EventInjector::tap({50, 150});
    EXPECT_EQ(1, innerTaps);
    EXPECT_EQ(0, outerTaps);
    EXPECT_EQ((Point{30, 30}), where);
    // The view saw the touch begin, then lost it to the recogniser.
    EXPECT_EQ((std::vector<std::string>{"began", "cancelled"}), inner->log);
    // Still within the outer view but to the right of the inner one, so the outer recogniser gets
    // its turn.
    EventInjector::tap({300, 150});
    EXPECT_EQ(1, outerTaps);
    // After firing, the recogniser has gone back to its starting state and can recognise again.
    EXPECT_EQ(GestureRecognizerState::Possible, innerTap->state());
}

TEST_F(GestureTest, DoubleTapWinsOverSingleTapThatWaitsForIt) {
    auto v = std::make_shared<View>(Rect{0, 0, 320, 568});
    window->addSubview(v);
    int singles = 0, doubles = 0;
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++singles; });
    auto dbl = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
    dbl->numberOfTapsRequired = 2;
    // The single tap may only fire once the double tap has failed. Without this rule the first tap
    // of a double would already count as a single.
    single->requireGestureRecognizerToFail(dbl);
    v->addGestureRecognizer(single);
    v->addGestureRecognizer(dbl);

    EventInjector::tap({100, 100}, 2);
    EXPECT_EQ(1, doubles);
    EXPECT_EQ(0, singles);
    EventInjector::tap({100, 100});
    EXPECT_EQ(0, singles);  // waits for the double tap to time out
    // Moving the clock lets the double tap give up, and that releases the single tap held back
    // since the lift.
    EventInjector::advanceClock(0.4);
    EXPECT_EQ(1, singles);
    EXPECT_EQ(1, doubles);
}

TEST_F(GestureTest, LongPressBeginsOnTheClockAndMovesReportChanges) {
    auto v = std::make_shared<View>(Rect{0, 0, 320, 568});
    window->addSubview(v);
    std::vector<GestureRecognizerState> states;
    auto lp = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) { states.push_back(g.state()); });
    v->addGestureRecognizer(lp);
    int id = EventInjector::touchDown({50, 50});
    // The finger rests for 0.49 s, then 0.51 s in all. The press has to begin between the two,
    // from the clock alone, with no touch event to trigger it.
    EventInjector::advanceClock(0.49);
    EXPECT_TRUE(states.empty());
    EventInjector::advanceClock(0.02);
    EXPECT_EQ((std::vector<GestureRecognizerState>{GestureRecognizerState::Began}), states);
    // Moving 30 points after the press has begun is reported as a change and does not cancel it.
    EventInjector::touchMove(id, {80, 50});
    EventInjector::touchUp(id);
    EXPECT_EQ((std::vector<GestureRecognizerState>{GestureRecognizerState::Began, GestureRecognizerState::Changed,
                                                   GestureRecognizerState::Ended}),
              states);
    // Too short a press is no long press.
    states.clear();
    EventInjector::longPress({50, 50}, 0.2);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(GestureRecognizerState::Possible, lp->state());
}

TEST_F(GestureTest, PanReportsTranslationAndSwipeItsDirection) {
    auto v = std::make_shared<View>(Rect{0, 0, 320, 568});
    window->addSubview(v);
    Point translation;
    int pans = 0;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        // Overwritten on each callback, so what remains is the value of the last one: the whole
        // way from (100, 100) to (200, 150). Counting on Ended alone gives one per pan, however
        // many changes are reported.
        translation = static_cast<PanGestureRecognizer&>(g).translationInView(v.get());
        if (g.state() == GestureRecognizerState::Ended) ++pans;
    });
    v->addGestureRecognizer(pan);
    EventInjector::pan({100, 100}, {200, 150}, 0.5);
    EXPECT_EQ(1, pans);
    EXPECT_EQ((Point{100, 50}), translation);
    // Taken off so that the pan cannot compete with the swipes for the same movement.
    v->removeGestureRecognizer(pan.get());

    int lefts = 0, rights = 0;
    auto left = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++lefts; });
    left->direction = SwipeDirection::Left;
    auto right = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++rights; });
    v->addGestureRecognizer(left);
    v->addGestureRecognizer(right);
    EventInjector::swipe({200, 200}, SwipeDirection::Left);
    EXPECT_EQ(1, lefts);
    EXPECT_EQ(0, rights);
    EventInjector::swipe({100, 200}, SwipeDirection::Right);
    EXPECT_EQ(1, rights);
    // 100 points in 2 s is 50 points per second. The direction would suit the right swipe, so
    // speed is what rules it out.
    EventInjector::pan({100, 300}, {200, 300}, 2.0);  // too slow for a swipe
    EXPECT_EQ(1, rights);
}

TEST_F(GestureTest, DelegateQuestions) {
    auto v = std::make_shared<TouchLog>(Rect{0, 0, 320, 568});
    window->addSubview(v);
    int a = 0, b = 0;
    auto ta = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++a; });
    auto tb = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++b; });
    v->addGestureRecognizer(ta);
    v->addGestureRecognizer(tb);
    EventInjector::tap({10, 10});
    // The sum is checked because either recogniser may be the winner.
    EXPECT_EQ(1, a + b);  // only one of two rivals wins
    auto together = std::make_shared<Together>();
    // One delegate that agrees is enough for both to fire: 1 + 2 = 3.
    ta->setDelegate(together);
    EventInjector::tap({10, 10});
    EXPECT_EQ(3, a + b);
    // The local pointer keeps the delegate alive until after the tap that asks it.
    auto refuse = std::make_shared<Refuse>();
    ta->setDelegate(refuse);
    tb->setDelegate(refuse);
    v->log.clear();
    EventInjector::tap({10, 10});
    EXPECT_EQ(3, a + b);
    EXPECT_EQ((std::vector<std::string>{"began", "ended"}), v->log);  // the view keeps its touches
}

TEST_F(GestureTest, FingersLiftedTogetherEndInOneEventInTouchOrder) {
    // Each view hears its own touches once, the views in the order of the lifted fingers.
    std::vector<std::string> order;
    // Adds a list shared between views to the log each view keeps for itself, so the order across
    // views can be seen. The order pointer must be set before a finger is lifted, as touchesEnded
    // uses it without a check.
    struct Lifted : TouchLog {
        using TouchLog::TouchLog;
        std::vector<std::string>* order = nullptr;
        std::string name;
        size_t eventTouches = 0;
        void touchesEnded(const TouchList& touches, const Event& event) override {
            TouchLog::touchesEnded(touches, event);
            // Counts the touches of the whole event, not just those of this view, which shows
            // whether both fingers came in one event.
            eventTouches = event.allTouches().size();
            order->push_back(name);
        }
    };
    auto left = std::make_shared<Lifted>(Rect{0, 0, 100, 100});
    auto right = std::make_shared<Lifted>(Rect{200, 0, 100, 100});
    left->order = right->order = &order;
    left->name = "left";
    right->name = "right";
    window->addSubview(left);
    window->addSubview(right);
    // Both orders are tried, so the result cannot come from the order of the subviews or of the
    // touches going down.
    for (bool rightFirst : {true, false}) {
        order.clear();
        int a = EventInjector::touchDown({50, 50});
        int b = EventInjector::touchDown({250, 50});
        EventInjector::touchesUp(rightFirst ? std::vector<int>{b, a} : std::vector<int>{a, b});
        EXPECT_EQ(
            rightFirst ? (std::vector<std::string>{"right", "left"}) : (std::vector<std::string>{"left", "right"}),
            order);
        EXPECT_EQ(2u, left->eventTouches);
        EXPECT_EQ(2u, right->eventTouches);
    }
    // Two rounds with one began and one ended each: a view is not called again for the other
    // view's finger.
    EXPECT_EQ((std::vector<std::string>{"began", "ended", "began", "ended"}), left->log);
    // Unknown or already lifted fingers are skipped.
    EventInjector::touchesUp({12345});
    // Still the four entries from before, so the unknown id reached no view.
    EXPECT_EQ(4u, left->log.size());
}

TEST_F(GestureTest, ExclusiveTouchKeepsOtherFingersOut) {
    auto exclusive = std::make_shared<TouchLog>(Rect{0, 0, 100, 100});
    exclusive->setExclusiveTouch(true);
    auto other = std::make_shared<TouchLog>(Rect{200, 0, 100, 100});
    window->addSubview(exclusive);
    window->addSubview(other);
    // The exclusive view is touched first, and the second finger is then ignored for its whole
    // life: its lift is not delivered either.
    int a = EventInjector::touchDown({50, 50});
    int b = EventInjector::touchDown({250, 50});
    EventInjector::touchUp(b);
    EventInjector::touchUp(a);
    EXPECT_EQ((std::vector<std::string>{"began", "ended"}), exclusive->log);
    EXPECT_TRUE(other->log.empty());
    // And the exclusive view takes nothing while another finger is down.
    b = EventInjector::touchDown({250, 50});
    a = EventInjector::touchDown({50, 50});
    EventInjector::touchUp(a);
    EventInjector::touchUp(b);
    // The two entries are those of the first half. The refused finger added nothing, not even a
    // cancellation, and the other view kept its own touch undisturbed.
    EXPECT_EQ(2u, exclusive->log.size());
    EXPECT_EQ((std::vector<std::string>{"began", "ended"}), other->log);
}
