/*
 * Runs countdowns, count-ups and plain timers on a fake clock, so that ticks can be checked
 * against exact times without real waiting. Each ticker test starts a count for a recording page,
 * pumps until an expected callback has arrived, then compares the counts, the times and what the
 * registry still holds. Because tickers are registered by page class, a second object of the same
 * class can take over or look up the first one's ticker. Stops take effect at the ticker's next
 * event, so the tests pump after asking for one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/foundation/TimerAddition.h"
#include "app/foundation/TimerTickerManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Timer.h"

using platform::Clock;
using platform::pumpUntil;

namespace {

// Records what a page is told, with the time since the test started; main thread only.
struct Recorder : TimerTickerDelegate {
    std::vector<int> ticks;
    std::vector<double> tickTimes;
    std::vector<double> stops;
    // Read when the page is constructed, so pages have to be created after SetUp has installed the
    // fake clock. Otherwise the differences below would mix two clocks.
    double start = Clock::monotonic();
    // Sticky: one callback off the main thread leaves it true, whatever the later ones do.
    bool wrongThread = false;
    void onTimerTicker(int count) override {
        wrongThread |= !platform::isMainThread();
        ticks.push_back(count);
        tickTimes.push_back(Clock::monotonic() - start);
    }
    void onTimerStop() override {
        wrongThread |= !platform::isMainThread();
        stops.push_back(Clock::monotonic() - start);
    }
};

// The registry holds one ticker per class: each test uses pages of its own classes.
template <int N>
struct Page : Recorder {};

class TimerTickerTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(clock); }
    // Outstanding work is drained while the fake clock is still installed, so that it does not run
    // later under another clock or during another test.
    void TearDown() override {
        ASSERT_TRUE(platform::pumpUntilIdle());
        Clock::install(nullptr);
    }
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
};

TEST_F(TimerTickerTest, CountDownOfThreeDeliversThreeTwoOneAndStop) {
    auto page = std::make_shared<Page<1>>();
    TimerTickerManager::startTimerTickerDownWithTotalTicker(page, 3);
    EXPECT_TRUE(TimerTickerManager::inDictionary(page));
    ASSERT_TRUE(pumpUntil([&] { return !page->stops.empty(); }));
    EXPECT_EQ(page->ticks, (std::vector<int>{3, 2, 1}));
    // The first tick comes at once and the stop takes the place of a tick for zero: 3 at 0 s, 2 at
    // 1 s, 1 at 2 s, stop at 3 s. Exact comparison works because the time comes from the fake
    // clock.
    EXPECT_EQ(page->tickTimes, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(page->stops, std::vector<double>{3});
    EXPECT_FALSE(page->wrongThread);
    EXPECT_FALSE(TimerTickerManager::inDictionary(page));
    // -1 stands for no ticker, which keeps it apart from a count that has reached 0.
    EXPECT_EQ(TimerTickerManager::getTimerTicker(page), -1);
    // Nothing more comes.
    EXPECT_FALSE(pumpUntil([&] { return page->ticks.size() > 3 || page->stops.size() > 1; }, platform::Duration(5)));
}

TEST_F(TimerTickerTest, CountLowersOnceEverySecondAfterTheFirstEvent) {
    auto page = std::make_shared<Page<2>>();
    EXPECT_EQ(TimerTickerManager::getTimerTicker(page), -1);
    TimerTickerManager::startTimerTickerDownWithTotalTicker(page, 60);
    // A zero timeout shows that the first event is due immediately, without the clock having to
    // advance.
    ASSERT_TRUE(pumpUntil([&] { return page->ticks.size() == 1; }, platform::Duration(0)));
    // The page hears the count before it is lowered, so the predicate can turn true in between.
    // Pumping to idle lets the event finish; after the tick for 60 the stored count is then 59.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(TimerTickerManager::getTimerTicker(page), 59);
    ASSERT_TRUE(pumpUntil([&] { return page->ticks.size() == 2; }));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(TimerTickerManager::getTimerTicker(page), 58);
    TimerTickerManager::setTimerTickerDownStop(page);
    ASSERT_TRUE(pumpUntil([&] { return !page->stops.empty(); }));
    // The count already stood at 58 when the stop was asked for, yet 58 is not delivered: the next
    // event brings the stop instead.
    EXPECT_EQ(page->ticks, (std::vector<int>{60, 59}));
}

TEST_F(TimerTickerTest, CountDownOfZeroStopsWithoutATick) {
    auto page = std::make_shared<Page<3>>();
    TimerTickerManager::startTimerTickerDownWithTotalTicker(page, 0);
    ASSERT_TRUE(pumpUntil([&] { return !page->stops.empty(); }));
    EXPECT_TRUE(page->ticks.empty());
    EXPECT_EQ(page->stops, std::vector<double>{0});
    EXPECT_FALSE(TimerTickerManager::inDictionary(page));
}

TEST_F(TimerTickerTest, CountUpTicksEveryTenthAndStopsAtTheNextEvent) {
    auto page = std::make_shared<Page<4>>();
    TimerTickerManager::startTimerTickerUpWithTicker(page, 5);
    ASSERT_TRUE(pumpUntil([&] { return page->ticks.size() == 3; }));
    EXPECT_EQ(page->ticks, (std::vector<int>{5, 6, 7}));
    ASSERT_EQ(page->tickTimes.size(), 3u);
    // A tolerance is needed because tenths have no exact binary form and their sums drift
    // slightly.
    EXPECT_NEAR(page->tickTimes[2], 0.2, 1e-9);
    TimerTickerManager::setTimerTickerUpStop(page);
    double stopAsked = Clock::monotonic() - page->start;
    ASSERT_TRUE(pumpUntil([&] { return !page->stops.empty(); }));
    // The stop waits for the next event, so it may lag the request by up to one period of 0.1 s.
    EXPECT_LE(page->stops[0] - stopAsked, 0.1 + 1e-9);
    EXPECT_EQ(page->ticks.size(), 3u);
    EXPECT_EQ(TimerTickerManager::getTimerTicker(page), -1);
    EXPECT_FALSE(pumpUntil([&] { return page->stops.size() > 1; }, platform::Duration(1)));
}

TEST_F(TimerTickerTest, StartingACountUpAgainResetsTheCountOnTheSameTimer) {
    auto page = std::make_shared<Page<5>>();
    TimerTickerManager::startTimerTickerUpWithTicker(page, 0);
    ASSERT_TRUE(pumpUntil([&] { return page->ticks.size() == 2; }));
    ASSERT_TRUE(platform::pumpUntilIdle());       // the event has counted on after its callback
    auto reopened = std::make_shared<Page<5>>();  // the same page class opened again
    // Sharing the first page's origin makes the two sets of tick times comparable, which the phase
    // check below relies on.
    reopened->start = page->start;
    TimerTickerManager::startTimerTickerUpWithTicker(reopened, 100);
    // The new count is readable at once, before any event has delivered it.
    EXPECT_EQ(TimerTickerManager::getTimerTicker(page), 100);
    ASSERT_TRUE(pumpUntil([&] { return reopened->ticks.size() == 2; }));
    EXPECT_EQ(reopened->ticks, (std::vector<int>{100, 101}));
    // One timer only: the new page's ticks keep the old phase, one per tenth.
    EXPECT_NEAR(reopened->tickTimes[0], 0.2, 1e-9);
    // The old page had its ticks at 0 and 0.1 s, and the new one continues at 0.2 and 0.3 s. A
    // fresh timer would instead have ticked immediately at 0.1 s.
    EXPECT_NEAR(reopened->tickTimes[1], 0.3, 1e-9);
    EXPECT_EQ(page->ticks.size(), 2u);
    TimerTickerManager::setTimerTickerUpStop(reopened);
    ASSERT_TRUE(pumpUntil([&] { return !reopened->stops.empty(); }));
}

// A page released after the next page of its class took the ticker over leaves that
// count running; released while the ticker is still its own, it ends it.
TEST_F(TimerTickerTest, AReleasedPageStopsOnlyItsOwnCount) {
    auto first = std::make_shared<Page<9>>();
    TimerTickerManager::startTimerTickerUpWithTicker(first, 0);
    auto second = std::make_shared<Page<9>>();
    TimerTickerManager::startTimerTickerUpWithTicker(second, 0);
    // The overload taking a reference works without a shared_ptr, which a destructor can no longer
    // obtain. As the second page now holds the ticker, this request must change nothing.
    TimerTickerManager::setTimerTickerUpStop(*first);  // as from the first page's destructor
    TimerTickerManager::removeDelegate(*first);
    first.reset();
    ASSERT_TRUE(pumpUntil([&] { return second->ticks.size() == 5; }));
    EXPECT_TRUE(second->stops.empty());

    TimerTickerManager::setTimerTickerUpStop(*second);
    TimerTickerManager::removeDelegate(*second);
    // Any object of the class finds the entry, so a temporary page serves for the lookup. Waiting
    // here also leaves the registry clear for the other test that uses Page<9>.
    ASSERT_TRUE(pumpUntil([] { return !TimerTickerManager::inDictionary(std::make_shared<Page<9>>()); }));
    EXPECT_EQ(5u, second->ticks.size());
}

TEST_F(TimerTickerTest, WithoutADelegateTheTickerEndsSilently) {
    auto page = std::make_shared<Page<6>>();
    TimerTickerManager::startTimerTickerDownWithTotalTicker(page, 2);
    ASSERT_TRUE(pumpUntil([&] { return page->ticks.size() == 1; }, platform::Duration(0)));
    TimerTickerManager::removeDelegate(page);
    // Removing the delegate does not drop the ticker on the spot; it is gone after pumping, with
    // neither a further tick nor a stop reported.
    EXPECT_TRUE(pumpUntil([&] { return !TimerTickerManager::inDictionary(page); }));
    EXPECT_EQ(page->ticks, std::vector<int>{2});
    EXPECT_TRUE(page->stops.empty());

    // A page that went away is never called.
    auto gone = std::make_shared<Page<7>>();
    TimerTickerManager::startTimerTickerDownWithTotalTicker(gone, 2);
    ASSERT_TRUE(platform::pumpUntilIdle());
    gone.reset();
    // The released page can no longer be passed in, so another object of its class asks about the
    // same entry.
    auto probe = std::make_shared<Page<7>>();
    EXPECT_TRUE(pumpUntil([&] { return !TimerTickerManager::inDictionary(probe); }));
}

TEST_F(TimerTickerTest, RestartAfterADownStopOnlyRetargetsAndThePendingStopEndsIt) {
    auto page = std::make_shared<Page<8>>();
    TimerTickerManager::startTimerTickerDownWithTotalTicker(page, 60);
    ASSERT_TRUE(pumpUntil([&] { return page->ticks.size() == 1; }, platform::Duration(0)));
    TimerTickerManager::setTimerTickerDownStop(page);
    auto again = std::make_shared<Page<8>>();
    // The stop requested above is still pending, and starting again does not cancel it. The new
    // page therefore inherits the stop at 1 s and never sees a count of 60.
    TimerTickerManager::startTimerTickerDownWithTotalTicker(again, 60);
    ASSERT_TRUE(pumpUntil([&] { return !again->stops.empty(); }));
    EXPECT_TRUE(again->ticks.empty());
    EXPECT_EQ(again->stops, std::vector<double>{1});
    EXPECT_TRUE(page->stops.empty());
    EXPECT_FALSE(TimerTickerManager::inDictionary(again));
}

TEST_F(TimerTickerTest, AnEndedTickerLeavesANewerRegistrationAlone) {
    auto page = std::make_shared<Page<9>>();
    TimerTickerManager::startTimerTickerDownWithTotalTicker(page, 1);
    ASSERT_TRUE(pumpUntil([&] { return page->ticks.size() == 1; }, platform::Duration(0)));
    // Takes away the registration but not the running timer, which still delivers its stop at 1 s.
    // The key is free in the meantime, so the next page gets a ticker of its own.
    TimerTickerManager::removeTimerTickerByKey(TimerTickerManager::keyFor(*page));
    auto next = std::make_shared<Page<9>>();
    TimerTickerManager::startTimerTickerDownWithTotalTicker(next, 5);
    ASSERT_TRUE(pumpUntil([&] { return !page->stops.empty(); }));
    // Both tickers used the same key. If the ending one erased the entry by key alone, the newer
    // ticker would vanish from the registry while still counting.
    EXPECT_TRUE(TimerTickerManager::inDictionary(next));
    TimerTickerManager::setTimerTickerDownStop(next);
    ASSERT_TRUE(pumpUntil([&] { return !next->stops.empty(); }));
}

TEST_F(TimerTickerTest, PauseAndResumeMoveTheFireDate) {
    int fired = 0;
    auto timer = platform::Timer::scheduled(platform::Duration(1.0), true, [&](platform::Timer&) { ++fired; });
    TimerAddition::pauseTimer(*timer);
    // Five seconds would be enough for five firings of this repeating one-second timer if the
    // pause had no effect.
    EXPECT_FALSE(pumpUntil([&] { return fired > 0; }, platform::Duration(5)));
    TimerAddition::resumeTimerAfterTimeInterval(*timer, 2.0);
    double resumedAt = Clock::monotonic();
    ASSERT_TRUE(pumpUntil([&] { return fired == 1; }));
    // The delay replaces the timer's own interval for the next firing: 2 s after the resume, not 1
    // s.
    EXPECT_DOUBLE_EQ(Clock::monotonic() - resumedAt, 2.0);
    TimerAddition::pauseTimer(*timer);
    TimerAddition::resumeTimer(*timer);
    // A plain resume makes the timer due immediately, hence the zero timeout.
    ASSERT_TRUE(pumpUntil([&] { return fired == 2; }, platform::Duration(0)));

    timer->invalidate();
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and the braced list could not be deduced.
    for (auto change : {+[](platform::Timer& t) { TimerAddition::pauseTimer(t); },
                        +[](platform::Timer& t) { TimerAddition::resumeTimer(t); },
                        +[](platform::Timer& t) { TimerAddition::resumeTimerAfterTimeInterval(t, 1); }}) {
        double before = timer->fireDate();
        change(*timer);
        // An invalidated timer must keep its fire date through all three changes.
        EXPECT_EQ(timer->fireDate(), before);
    }
}

}  // namespace
