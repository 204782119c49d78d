/*
 * Shows how a SequenceChecker ties calls to one thread: the main thread in the first test, and
 * with Bind::FirstUse whichever thread asks first. Questions from elsewhere run on a std::thread
 * that is joined at once, so plain bools can carry the answers back.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/dispatch/SequenceChecker.h"

using platform::SequenceChecker;

TEST(SequenceCheckerTest, MainThreadCheckerPassesThereAndStopsAnotherThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SequenceChecker checker;
    EXPECT_TRUE(checker.calledOnValidSequence());
    checker.check("Page::show");
    bool elsewhere = true;
    std::thread([&] { elsewhere = checker.calledOnValidSequence(); }).join();
    EXPECT_FALSE(elsewhere);
    EXPECT_DEATH(std::thread([&] { checker.check("Page::show"); }).join(), "Page::show called off the main thread");
    EXPECT_DEATH(std::thread([] { platform::checkOnMainThread("Registry::add"); }).join(),
                 "Registry::add called off the main thread");
}

TEST(SequenceCheckerTest, FirstUseBindsTheFirstThreadUntilDetached) {
    SequenceChecker checker(SequenceChecker::Bind::FirstUse);
    bool onWorker = false;
    // Asking is what binds the checker to this worker, so the main thread is refused until
    // detach() frees it.
    std::thread([&] { onWorker = checker.calledOnValidSequence(); }).join();
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(checker.calledOnValidSequence());
    checker.detach();
    EXPECT_TRUE(checker.calledOnValidSequence());
    bool workerAfter = true;
    std::thread([&] { workerAfter = checker.calledOnValidSequence(); }).join();
    EXPECT_FALSE(workerAfter);
}
