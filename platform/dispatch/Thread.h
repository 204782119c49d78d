#pragma once
// Threads of the program, each with its own run loop.
//   auto t = platform::Thread::create([] { ... }, "search");
//   t->start();
//   t->runLoop()->perform(...);  t->cancel();  bool c = t->isCancelled();
//   platform::Thread::detach([] { ... });            // fire and forget
//   auto loopThread = platform::Thread::startWithRunLoop("worker");  // serves its loop until stopped
// The test pump counts a thread as busy while it runs, except while it waits in its
// run loop.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/Duration.h"

namespace platform {

class RunLoop;

class Thread : public std::enable_shared_from_this<Thread> {
public:
    static std::shared_ptr<Thread> create(std::function<void()> body, std::string name = {});
    // Starts a thread that serves its run loop until
    // the loop is stopped (runLoop()->stop()) or the thread is cancelled.
    static std::shared_ptr<Thread> startWithRunLoop(std::string name = {});
    static void detach(std::function<void()> body, std::string name = {});
    // The Thread object of the calling thread; null for threads not made here.
    static std::shared_ptr<Thread> current();
    static bool isMainThread();
    // Blocks the calling thread until the clock in force has passed now + span
    // (under a fake clock: until a test advances it). Not for the main thread.
    static void sleepFor(Duration span);

    // Scheduling priority from 0 (lowest) to 1 (highest), 0.5 by default; set before
    // start. Best effort: on Linux a priority below 0.5 raises the thread's nice value,
    // and a higher one is kept only where the process may lower nice values.
    void setPriority(double priority) { priority_.store(priority); }
    double priority() const { return priority_.load(); }

    void start();
    // Only a flag: the body tests it (isCancelled). Also wakes the thread's loop.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }
    bool isFinished() const { return finished_.load(); }
    bool isStarted() const { return started_.load(); }
    const std::string& name() const { return name_; }
    // The thread's run loop (serves only once the thread runs it).
    std::shared_ptr<RunLoop> runLoop() const;

    Thread(std::function<void()> body, std::string name);

private:
    std::function<void()> body_;
    const std::string name_;
    const std::shared_ptr<RunLoop> loop_;
    std::atomic<bool> started_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::atomic<double> priority_{0.5};
};

}  // namespace platform
