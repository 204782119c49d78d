#pragma once
// Run loops: one per thread, made on first use. A loop runs, on its own thread,
// tasks handed to it with perform(), input sources that other threads signal, and
// timers (see Timer.h). The main run loop belongs to the process's initial thread;
// tests run it with pumpUntil (Pump.h).
//
//   auto loop = platform::RunLoop::current();
//   auto source = std::make_shared<platform::RunLoopSource>([] { /* serve */ });
//   loop->addSource(source);          // on the loop's thread
//   source->signal();                 // from any thread: wakes the loop, served once
//   while (!cancelled) loop->runOnce();
// A loop is served by one thread only: runOnce, run and runReady check that in debug
// builds (the main loop on the main thread, any other on the thread it belongs to).
//   loop->stop();                     // from any thread: runOnce returns
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Duration.h"

namespace platform {

class RunLoop;
class Timer;

// True on the process's initial thread, the thread of the main run loop.
bool isMainThread();

// A custom input source: its perform callback runs on the loop's thread after
// signal(); several signals before the loop serves it are served once.
class RunLoopSource : public std::enable_shared_from_this<RunLoopSource> {
public:
    explicit RunLoopSource(std::function<void()> perform);
    // Marks the source ready and wakes every loop it is attached to.
    void signal();
    // A source that is invalid is never served again and leaves its loops.
    void invalidate();
    bool isValid() const;

private:
    friend class RunLoop;
    bool takeSignal() EXCLUDES(mutex_);
    std::function<void()> perform_;
    mutable Mutex mutex_;
    bool signalled_ GUARDED_BY(mutex_) = false;
    bool valid_ GUARDED_BY(mutex_) = true;
    std::vector<std::weak_ptr<RunLoop>> loops_ GUARDED_BY(mutex_);
};

class RunLoop : public std::enable_shared_from_this<RunLoop> {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();
    enum class Result { Handled, Stopped, TimedOut };

    // The main thread's loop.
    static std::shared_ptr<RunLoop> main();
    // The calling thread's loop (the main loop on the main thread).
    static std::shared_ptr<RunLoop> current();

    ~RunLoop();

    // Runs `task` on the loop's thread at its next pass; callable from any thread.
    void perform(std::function<void()> task);
    // Runs `task` on the loop's thread once the clock has passed now + delay.
    std::shared_ptr<Timer> performAfter(Duration delay, std::function<void()> task);

    void addSource(const std::shared_ptr<RunLoopSource>& source);
    void removeSource(const std::shared_ptr<RunLoopSource>& source);
    void addTimer(const std::shared_ptr<Timer>& timer);

    // Serves what is ready; when nothing was, waits for a signal, a task, a timer
    // or stop(), at most `limit` on the clock. Call on the loop's own thread.
    // Returns Handled after one pass that served something. Under a fake clock the
    // limit passes only when the clock is advanced (the test pump treats it as an
    // event); on the main thread tests use pumpUntil instead.
    Result runOnce(Duration limit = kNoTimeLimit);
    // Serves until stop() is called.
    void run();
    // Makes the running (or the next) runOnce return Stopped. Any thread.
    void stop();
    // Makes a waiting runOnce look again. Any thread.
    void wakeUp();

    // Serves everything that is ready now without waiting; true when something was.
    bool runReady();
    bool isMain() const { return isMain_; }
    // True when the calling thread is the one that serves this loop (or none has
    // claimed it yet).
    bool isOwnThread() const;

    // --- used inside platform/dispatch ---
    explicit RunLoop(bool isMain);
    std::optional<double> nextTimerDate(double after);
    void clockAdvanced();
    void rebaseTimers(double offset);
    // Marks the loop as belonging to a tracked thread that is busy (see Thread).
    void setTracked(bool tracked);
    // Makes this the calling thread's loop (a Thread adopts the loop made at start).
    void makeCurrent();
    // Waits on the main loop until woken or `realSeconds` pass; for the test pump.
    void waitForWake(double realSeconds);
    bool hasReadyWork();

private:
    friend class Timer;
    friend class RunLoopSource;
    bool hasReadyLocked(double now) REQUIRES(mutex_);
    void markBusyLocked() REQUIRES(mutex_);
    bool serveOnePass() EXCLUDES(mutex_);
    // Debug builds: stops the program when called off the loop's own thread.
    void checkOwnThread();

    const bool isMain_;
    mutable Mutex mutex_;
    std::condition_variable cv_;
    std::thread::id owner_ GUARDED_BY(mutex_);  // the serving thread; unset until claimed
    std::deque<std::function<void()>> tasks_ GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<RunLoopSource>> sources_ GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<Timer>> timers_ GUARDED_BY(mutex_);
    double waitLimit_ GUARDED_BY(mutex_) = kForever;  // the limit of a runOnce waiting right now
    bool stopRequested_ GUARDED_BY(mutex_) = false;
    bool woken_ GUARDED_BY(mutex_) = false;
    bool tracked_ GUARDED_BY(mutex_) = false;
    bool accounted_ GUARDED_BY(mutex_) = false;
};

}  // namespace platform
