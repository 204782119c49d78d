/*
 * Drives queues, timers, run loops and threads on a fake clock, so that delays of seconds or
 * minutes take no real waiting. A test either moves the clock by hand with advance() and then lets
 * due work run through pumpUntilIdle() or runReady(), or calls pumpUntil(), which moves the clock
 * from event to event until its condition holds or its bound passes. Work on other threads reports
 * back through atomics or lists under a mutex; work on the main thread may write plain locals,
 * because the test body runs there too. Tasks capture locals by reference, so a test has to see
 * its work finished before it returns.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/QueueTimer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Thread.h"
#include "platform/dispatch/Timer.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

class DispatchTest : public ::testing::Test {
protected:
    // The fake clock goes in before the test body makes any delay or timer, so due times are
    // counted on fake time from the start.
    void SetUp() override {
        clock = std::make_shared<FakeClock>();
        Clock::install(clock);
    }
    // Work left over from the test is drained while the fake clock is still installed; only then
    // does install(nullptr) bring the real clock back.
    void TearDown() override {
        ASSERT_TRUE(pumpUntilIdle());
        Clock::install(nullptr);
    }
    std::shared_ptr<FakeClock> clock;
};

// A list that several threads append to.
struct Log {
    std::mutex m;
    std::vector<std::string> items;
    void add(std::string s) {
        std::lock_guard<std::mutex> l(m);
        items.push_back(std::move(s));
    }
    // Hands out a copy made under the lock, so the caller can walk it while other threads go on
    // appending.
    std::vector<std::string> get() {
        std::lock_guard<std::mutex> l(m);
        return items;
    }
    size_t size() { return get().size(); }
};

TEST_F(DispatchTest, TestThreadIsTheMainThread) {
    EXPECT_TRUE(isMainThread());
    EXPECT_TRUE(Queue::main()->isCurrent());
    // -1 means "not run yet", which lets the pump tell a task that has not run from one that ran
    // off the main thread and stored 0.
    std::atomic<int> onMain{-1};
    Queue::global()->async([&] { onMain = isMainThread() ? 1 : 0; });
    ASSERT_TRUE(pumpUntil([&] { return onMain != -1; }));
    EXPECT_EQ(0, onMain);
}

TEST_F(DispatchTest, SyncInsideTheSameSerialQueueRunsInline) {
    auto q = Queue::serial("com.test.db");
    // The key is the address of this variable, not its value. Being static keeps that address
    // valid for as long as the queue may hold it.
    static const char kKey = 0;
    q->setSpecific(&kKey, std::make_shared<std::string>("com.test.db"));
    // A specific is seen only from code running on its queue, so the test thread gets nothing here
    // although the value is already set.
    EXPECT_EQ(nullptr, Queue::getSpecific(&kKey));
    std::vector<std::string> order;
    q->sync([&] {
        order.push_back("outer");
        EXPECT_TRUE(q->isCurrent());
        ASSERT_NE(nullptr, Queue::getSpecific(&kKey));
        EXPECT_EQ("com.test.db", *std::static_pointer_cast<std::string>(Queue::getSpecific(&kKey)));
        // The queue is busy with the outer block, so waiting for a turn here would never end. The
        // inner block has to run in place, which the recorded order shows.
        q->sync([&] { order.push_back("inner"); });
        order.push_back("after inner");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "after inner"}));
    EXPECT_FALSE(q->isCurrent());
}

TEST_F(DispatchTest, NestedSyncThroughAnotherQueueReentersInline) {
    auto a = Queue::serial("a");
    auto b = Queue::serial("b");
    std::atomic<bool> done{false};
    // From a worker thread of `a` (async), through b, back into a: the same thread.
    a->async([&] {
        // Both queues count as current inside this block. If only the innermost one did, the
        // a->sync below would wait for `a`, which is itself waiting for this block, and `done`
        // would never be set.
        b->sync([&] {
            EXPECT_TRUE(a->isCurrent());
            EXPECT_TRUE(b->isCurrent());
            a->sync([&] { b->sync([&] { done = true; }); });
        });
    });
    ASSERT_TRUE(pumpUntil([&] { return done.load(); }));
}

TEST_F(DispatchTest, SerialQueueRunsTasksInOrderAndSyncWaitsForEarlierTasks) {
    auto q = Queue::serial("order");
    Log log;
    for (int i = 0; i < 50; ++i) q->async([&log, i] { log.add(std::to_string(i)); });
    // This takes its place behind the 50 tasks already queued, so its return means that all 51
    // entries are written and no pump is needed before reading them.
    q->sync([&] { log.add("sync"); });
    auto items = log.get();
    ASSERT_EQ(51u, items.size());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(items[i], std::to_string(i));
    EXPECT_EQ("sync", items[50]);
}

TEST_F(DispatchTest, SerialQueueNeverRunsTwoTasksAtOnce) {
    auto q = Queue::serial("exclusive");
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> finished{0};
    auto task = [&] {
        // fetch_add answers the count before the addition, so anything but 0 means another task is
        // between the two counters. The yield widens that window to make an overlap easier to hit.
        if (inside.fetch_add(1) != 0) ++overlaps;
        std::this_thread::yield();
        inside.fetch_sub(1);
    };
    // Four threads post 100 tasks each, odd rounds through sync and even ones through async, so
    // both ways of entering the queue compete.
    for (int t = 0; t < 4; ++t) {
        Thread::detach([&] {
            for (int i = 0; i < 100; ++i) {
                if (i % 2)
                    q->sync(task);
                else
                    q->async(task);
            }
            ++finished;
        });
    }
    ASSERT_TRUE(pumpUntil([&] { return finished == 4; }));
    // `finished` says only that the posting is over; async tasks may still be waiting. This empty
    // sync runs after them, which makes `overlaps` final and lets the captured locals go.
    q->sync([] {});
    EXPECT_EQ(0, overlaps);
}

TEST_F(DispatchTest, AfterFiresExactlyWhenTheClockPassesItsTime) {
    std::atomic<int> onMain{0};
    std::atomic<int> onSerial{0};
    auto q = Queue::serial("later");
    Queue::main()->after(1s, [&] { ++onMain; });
    q->after(2000ms, [&] { ++onSerial; });
    // At 999 ms neither task is due. One more millisecond reaches exactly 1 s, which already
    // counts as due, and another second reaches the 2000 ms of the serial queue.
    clock->advance(999ms);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(0, onMain);
    clock->advance(1ms);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(1, onMain);
    EXPECT_EQ(0, onSerial);
    clock->advance(1s);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(1, onSerial);
}

TEST_F(DispatchTest, PumpAdvancesTheClockToTheNextEventOnly) {
    double firedAt = -1;
    Queue::main()->after(300ms, [&] { firedAt = Clock::monotonic(); });
    double start = Clock::monotonic();
    ASSERT_TRUE(pumpUntil([&] { return firedAt >= 0; }));
    // The callback sees the clock at exactly 0.3 s, and the next check shows that the pump did not
    // move on past that event.
    EXPECT_DOUBLE_EQ(firedAt - start, 0.3);
    EXPECT_DOUBLE_EQ(Clock::monotonic() - start, 0.3);
}

TEST_F(DispatchTest, PumpGivesUpWhenTheBoundPasses) {
    bool fired = false;
    Queue::main()->after(5s, [&] { fired = true; });
    double start = Clock::monotonic();
    // The bound is measured on the fake clock. The event at 5 s lies beyond it, so the pump stops
    // at 2 s; the remaining 3 s then fit into the 10 s of the second pump.
    EXPECT_FALSE(pumpUntil([&] { return fired; }, 2s));
    EXPECT_DOUBLE_EQ(Clock::monotonic() - start, 2.0);
    EXPECT_TRUE(pumpUntil([&] { return fired; }, 10s));
}

TEST_F(DispatchTest, DelaysAndTimersKeepTheirRemainingTimeWhenTheClockIsReplaced) {
    std::atomic<int> delayed{0};
    int timed = 0;
    Queue::global()->after(5s, [&] { ++delayed; });
    auto timer = Timer::scheduled(5s, false, [&](Timer&) { ++timed; });
    clock->advance(2s);
    // Two of the five seconds have passed, so 3 s remain and are carried over to the new clock.
    // After 2.9 s on it nothing is due yet, and both fire when it reads 3.0. The assignment to
    // `clock` matters: later advance() calls must reach the installed clock.
    Clock::install(clock = std::make_shared<FakeClock>());
    clock->advance(2900ms);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(0, delayed + timed);
    ASSERT_TRUE(pumpUntil([&] { return delayed == 1 && timed == 1; }));
    EXPECT_DOUBLE_EQ(Clock::monotonic(), 3.0);

    // Through the real clock and back: nothing fires early.
    Queue::global()->after(5s, [&] { ++delayed; });
    Clock::install(nullptr);
    Clock::install(clock = std::make_shared<FakeClock>());
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(1, delayed);
    ASSERT_TRUE(pumpUntil([&] { return delayed == 2; }));
    // Real time that passed while the real clock was installed may have used up a little of the
    // delay, so 5.0 is an upper limit and not an exact value.
    EXPECT_LE(Clock::monotonic(), 5.0);
}

TEST_F(DispatchTest, RepeatingTimerFiresAtEachIntervalAndPausesByFireDate) {
    std::vector<double> fires;
    double start = Clock::monotonic();
    // Fire times are stored relative to `start`, so the expected lists below hold whatever the
    // clock read at the beginning.
    auto t = Timer::scheduled(1s, true, [&](Timer&) { fires.push_back(Clock::monotonic() - start); });
    clock->advance(500ms);
    // runReady() serves what is due without moving the clock, so the test decides each step in
    // time itself.
    RunLoop::main()->runReady();
    EXPECT_TRUE(fires.empty());
    clock->advance(500ms);
    RunLoop::main()->runReady();
    EXPECT_EQ(fires, std::vector<double>{1.0});

    t->setFireDate(Timer::distantFuture());  // pause
    clock->advance(5s);
    RunLoop::main()->runReady();
    EXPECT_EQ(1u, fires.size());

    // The clock stands at 1 + 5 = 6 s, so the timer fires at 6.0. The new fire date also restarts
    // the rhythm, and the next fire comes one interval later at 7.0.
    t->setFireDateAfter(0s);  // resume now
    RunLoop::main()->runReady();
    EXPECT_EQ(fires, (std::vector<double>{1.0, 6.0}));
    clock->advance(1s);
    RunLoop::main()->runReady();
    EXPECT_EQ(fires, (std::vector<double>{1.0, 6.0, 7.0}));

    t->invalidate();
    t->setFireDateAfter(0s);  // ignored once invalid
    clock->advance(3s);
    RunLoop::main()->runReady();
    EXPECT_EQ(3u, fires.size());
}

TEST_F(DispatchTest, TimerThatFellBehindFiresOncePerInterval) {
    int count = 0;
    auto t = Timer::scheduled(1s, true, [&](Timer&) { ++count; });
    // Adding 100 keeps the two timers apart in one counter: by 3 s the repeating timer owes three
    // fires and the one-shot a single one, giving 103.
    auto once = Timer::scheduled(2500ms, false, [&](Timer&) { count += 100; });
    clock->advance(3s);
    RunLoop::main()->runReady();
    EXPECT_EQ(103, count);
    EXPECT_FALSE(once->isValid());
    t->invalidate();
}

TEST_F(DispatchTest, RunOnMainAndWaitIsInlineOnTheMainThread) {
    bool ran = false;
    // The main thread cannot wait for its own loop to serve it, so both the outer and the nested
    // call have to run their block directly.
    runOnMainAndWait([&] { runOnMainAndWait([&] { ran = true; }); });
    EXPECT_TRUE(ran);
}

TEST_F(DispatchTest, RunOnMainAndWaitFromAnotherThreadWaitsForTheMainLoop) {
    std::atomic<int> step{0};
    Queue::global()->async([&] {
        runOnMainAndWait([&] {
            EXPECT_TRUE(isMainThread());
            step = 1;
        });
        // Reached only after the main loop has run the block above. The pump on the test thread
        // serves that loop, so the worker's wait can end.
        step = 2;
    });
    ASSERT_TRUE(pumpUntil([&] { return step == 2; }));
}

// A task that pumps the loop while it runs (a command waiting for the screen to settle)
// lets the tasks queued behind it run, each once, in order: one of them may be another
// thread's task that the pumping task waits for.
TEST_F(DispatchTest, ATaskThatPumpsTheLoopLetsTheTasksQueuedBehindItRun) {
    std::vector<int> ran;
    bool seenWhilePumping = false;
    // This pump runs inside the runReady() below. Its condition holds only if the two tasks queued
    // behind this one run while it is still on the stack; the 1 s bound on the fake clock ends the
    // wait otherwise.
    runOnMain([&] { seenWhilePumping = pumpUntil([&] { return ran.size() == 2; }, 1s); });
    runOnMain([&] { ran.push_back(1); });
    runOnMain([&] { ran.push_back(2); });
    RunLoop::main()->runReady();
    EXPECT_TRUE(seenWhilePumping);
    // Checked once the outer runReady() has returned too, so a task run a second time by the outer
    // loop would show up here.
    EXPECT_EQ((std::vector<int>{1, 2}), ran);
}

TEST_F(DispatchTest, ThreadRunLoopWakesOnItsInputSource) {
    std::mutex m;
    std::string newest;
    std::vector<std::string> served;
    std::shared_ptr<RunLoopSource> source;
    std::atomic<bool> attached{false};
    auto thread = Thread::create([&] {
        // The handler serves whatever is newest instead of one value for each signal. Signals that
        // arrive close together may share one call.
        source = std::make_shared<RunLoopSource>([&] {
            std::lock_guard<std::mutex> l(m);
            served.push_back(newest);
        });
        RunLoop::current()->addSource(source);
        // Set after `source` is assigned and added to the loop. The test thread waits for this
        // flag before it touches `source`, so it sees a complete pointer.
        attached = true;
        while (!Thread::current()->isCancelled()) RunLoop::current()->runOnce();
    });
    thread->start();
    ASSERT_TRUE(pumpUntil([&] { return attached.load(); }));
    for (const char* k : {"4", "42", "426"}) {
        {
            std::lock_guard<std::mutex> l(m);
            // The value is stored before the signal, so the handler call that follows the last
            // signal is bound to find "426".
            newest = k;
        }
        source->signal();
    }
    ASSERT_TRUE(pumpUntil([&] {
        std::lock_guard<std::mutex> l(m);
        return !served.empty() && served.back() == "426";
    }));
    {
        std::lock_guard<std::mutex> l(m);
        // Three signals give at most three calls, and fewer when some were merged.
        EXPECT_LE(served.size(), 3u);
    }
    // The thread may be blocked in runOnce(), so cancel() has to wake it; otherwise the loop would
    // not get to look at isCancelled() again.
    thread->cancel();
    ASSERT_TRUE(pumpUntil([&] { return thread->isFinished(); }));
}

TEST_F(DispatchTest, DelayedCallOnAThreadLoopFollowsTheFakeClock) {
    auto thread = Thread::startWithRunLoop("delays");
    std::atomic<double> firedAt{-1};
    double start = Clock::monotonic();
    // perform() moves the call onto the new thread, so RunLoop::current() inside it is that
    // thread's loop and not the main one.
    thread->runLoop()->perform([&] { RunLoop::current()->performAfter(150ms, [&] { firedAt = Clock::monotonic(); }); });
    ASSERT_TRUE(pumpUntil([&] { return firedAt >= 0; }));
    EXPECT_DOUBLE_EQ(firedAt - start, 0.15);
    thread->runLoop()->stop();
    ASSERT_TRUE(pumpUntil([&] { return thread->isFinished(); }));
}

// A run loop is served by its own thread only; debug builds stop the program otherwise.
TEST(RunLoopDeathTest, TheMainLoopIsServedOnTheMainThreadOnly) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
    // In this style the child process runs the test program afresh up to this test instead of
    // going on from a fork, which suits a process that already has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { RunLoop::main()->runReady(); }).join(), "main run loop served off the main thread");
#endif
}

TEST_F(DispatchTest, AThreadLoopBelongsToItsThread) {
    auto thread = Thread::startWithRunLoop("owner");
    std::atomic<bool> ownOnThread{false};
    thread->runLoop()->perform([&] { ownOnThread = thread->runLoop()->isOwnThread(); });
    ASSERT_TRUE(pumpUntil([&] { return ownOnThread.load(); }));
    EXPECT_FALSE(thread->runLoop()->isOwnThread());
    thread->cancel();
    // With a bound of 0s the pump may not move the clock, so the thread has to end through
    // cancel() alone and not because some time limit passed.
    ASSERT_TRUE(pumpUntil([&] { return thread->isFinished(); }, 0s));
}

TEST_F(DispatchTest, RunOnceOnAThreadReturnsWhenItsLimitPassesOnTheClock) {
    std::atomic<int> rounds{0};
    std::atomic<bool> timedOut{false};
    auto thread = Thread::create([&] {
        // An event thread that serves its loop in rounds of up to one second.
        while (!Thread::current()->isCancelled()) {
            // Nothing is queued on this loop, so a round ends at its one-second limit. Those
            // limits are the events the pump moves to, and three rounds bring the clock to exactly
            // 3.0.
            if (RunLoop::current()->runOnce(1s) == RunLoop::Result::TimedOut) timedOut = true;
            ++rounds;
        }
    });
    double start = Clock::monotonic();
    thread->start();
    ASSERT_TRUE(pumpUntil([&] { return rounds >= 3; }));
    EXPECT_TRUE(timedOut);
    EXPECT_DOUBLE_EQ(Clock::monotonic() - start, 3.0);
    thread->cancel();
    ASSERT_TRUE(pumpUntil([&] { return thread->isFinished(); }, 0s));
}

TEST_F(DispatchTest, SleepingOnTheClockLetsThePumpMoveTimeOn) {
    std::atomic<int> wakes{0};
    auto q = Queue::serial("retry");
    double start = Clock::monotonic();
    q->async([&] {
        for (int i = 0; i < 3; ++i) {
            // The sleep is on the fake clock and blocks this worker until the pump reaches its
            // end. Three sleeps one after another end at 300, 600 and 900 s.
            Thread::sleepFor(300s);
            ++wakes;
        }
    });
    std::atomic<bool> threadDone{false};
    Thread::detach([&] {
        Thread::sleepFor(2s);
        threadDone = true;
    });
    // The shorter sleep is the next event, so the clock stops at 2 s, long before the first 300 s
    // are over and with `wakes` still 0.
    ASSERT_TRUE(pumpUntil([&] { return threadDone.load(); }, 1000s));
    EXPECT_DOUBLE_EQ(Clock::monotonic() - start, 2);
    EXPECT_EQ(0, wakes);
    ASSERT_TRUE(pumpUntil([&] { return wakes == 3; }, 1000s));
    EXPECT_DOUBLE_EQ(Clock::monotonic() - start, 900);
}

TEST_F(DispatchTest, QueueTimerFiresAtOnceThenEveryIntervalWithoutOverlap) {
    std::atomic<int> count{0};
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    // A global queue could run two handlers side by side, so the absence of overlap has to come
    // from the timer. The first delay of 0s makes a handler due without any clock movement.
    auto timer = QueueTimer::start(Queue::global(), 0s, 1s, [&] {
        if (inside.fetch_add(1) != 0) overlap = true;
        ++count;
        inside.fetch_sub(1);
    });
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(1, count);
    clock->advance(999ms);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(1, count);
    clock->advance(1ms);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(2, count);
    clock->advance(10s);  // jumps over ten events: each runs, one at a time
    ASSERT_TRUE(pumpUntilIdle());
    // Two fires so far, at 0 and 1 s, and ten more for 2 to 11 s.
    EXPECT_EQ(12, count);
    EXPECT_FALSE(overlap);
    timer->cancel();
    clock->advance(5s);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(12, count);
}

TEST_F(DispatchTest, QueueTimerCancelledFromItsOwnHandler) {
    int count = 0;
    std::shared_ptr<QueueTimer> timer;
    timer = QueueTimer::start(Queue::main(), 500ms, 500ms, [&] {
        // The handler reads `timer` through the reference when it runs, by which time the
        // assignment is complete: the main queue is served only by the pump below.
        if (++count == 3) timer->cancel();
    });
    // The pump is expected to fail. Five seconds leave room for further fires, so a count still at
    // 3 shows that cancelling from inside the handler stopped them.
    EXPECT_FALSE(pumpUntil([&] { return count > 3; }, 5s));
    EXPECT_EQ(3, count);
    EXPECT_TRUE(timer->isCancelled());
}

TEST_F(DispatchTest, GlobalQueueSyncRunsInlineAndCarriesSpecifics) {
    static const char kKey = 0;
    auto q = Queue::global(Queue::Priority::High);
    q->setSpecific(&kKey, std::make_shared<int>(7));
    bool ran = false;
    q->sync([&] {
        ran = true;
        EXPECT_TRUE(isMainThread());
        ASSERT_NE(nullptr, Queue::getSpecific(&kKey));
    });
    EXPECT_TRUE(ran);
    // The global queue is shared by the whole process, so the value is taken off again and not
    // left for other tests.
    q->setSpecific(&kKey, nullptr);
}

TEST_F(DispatchTest, ALowPriorityThreadRunsNicerThanItsStarter) {
    // A starter at the default nice, and one already niced (as under `nice -n 10`).
    for (const int starterNice : {0, 10}) {
        // Nice values lie between -20 and 19, so -100 can only mean "not read yet".
        std::atomic<int> before{-100};
        std::atomic<int> inside{-100};
        // The nice value is changed on a thread of its own, since without privileges it could not
        // be lowered again on the test thread.
        std::thread starter([&] {
            // On Linux the nice value belongs to the single thread, so the kernel's thread id is
            // passed instead of the process id.
            const auto tid = static_cast<id_t>(syscall(SYS_gettid));
            // max() keeps a value that is already higher: under `nice -n 15`, a starterNice of 10
            // leaves the thread at 15.
            setpriority(PRIO_PROCESS, tid, std::max(starterNice, getpriority(PRIO_PROCESS, tid)));
            before = getpriority(PRIO_PROCESS, tid);
            auto thread = platform::Thread::create(
                [&] { inside = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }, "low");
            thread->setPriority(0.3);
            thread->start();
        });
        starter.join();
        ASSERT_TRUE(pumpUntil([&] { return inside.load() != -100; }));
        // Nothing is nicer than 19: a starter already there (a whole run under `nice -n 19`)
        // keeps its thread there.
        if (before.load() < 19)
            EXPECT_GT(inside.load(), before.load()) << "starter nice " << starterNice;
        else
            EXPECT_EQ(19, inside.load());
    }
}

}  // namespace

// State a queued job uses, made before the queue (as the statics of the tree are). When
// armed, its destructor waits for the job to look, so that a job running into destroyed
// state is seen, not missed (the job ends its loop once it sees `destroyed`).
struct ExitState {
    std::mutex m;
    std::condition_variable cv;
    bool armed = false;
    bool destroyed = false;
    bool reported = false;
    ~ExitState() {
        std::unique_lock<std::mutex> lock(m);
        destroyed = true;
        cv.notify_all();
        // Waiting releases the mutex, which lets the job take it and report. In a process that
        // never armed the state, such as the parent of the death test, the wait ends at once.
        cv.wait(lock, [&] { return reported || !armed; });
    }
};
ExitState gExitState;

TEST(QueueExitTest, ARunningJobFinishesBeforeStaticsAreDestroyedAndLaterJobsAreDropped) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both the exit code and the text must match: a dropped job that ran after all would end the
    // child with code 4.
    EXPECT_EXIT(
        {
            {
                std::lock_guard<std::mutex> lock(gExitState.m);
                gExitState.armed = true;
            }
            auto queue = Queue::serial("exit-test");
            queue->finishBeforeExit(10s);
            std::atomic<bool> started{false};
            queue->async([&started] {
                // The child calls std::exit only after seeing this, so exit begins with the job
                // running and not merely queued. std::exit does not unwind the block, so the
                // captured local stays alive.
                started = true;
                // Like a download whose answer arrives while the process exits: it ends when
                // exit waits for it, or runs on into the state exit destroys.
                std::unique_lock<std::mutex> lock(gExitState.m);
                // The lock is given up between looks; otherwise the destructor could not get in to
                // set `destroyed`, and this loop would miss it.
                while (!Queue::exitBegun() && !gExitState.destroyed) {
                    lock.unlock();
                    std::this_thread::yield();
                    lock.lock();
                }
                std::fputs(
                    gExitState.destroyed ? "job ran into destroyed state\n" : "job ended with its state intact\n",
                    stderr);
                // Releases the destructor, which may be waiting for this report.
                gExitState.reported = true;
                gExitState.cv.notify_all();
            });
            queue->async([] { _exit(4); });  // not started when exit begins: dropped
            while (!started) std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "job ended with its state intact");
}
