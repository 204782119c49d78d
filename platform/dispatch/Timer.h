#pragma once
// Timers on run loops, one-shot or repeating, on the monotonic clock of
// platform::Clock: a timer fires on its loop's thread once the clock has passed its
// fire date. Moving the fire date pauses and resumes it (distantFuture() pauses).
//
//   using namespace std::chrono_literals;
//   auto t = platform::Timer::scheduled(1s, true, [](platform::Timer& t) { ... });
//   t->setFireDate(platform::Timer::distantFuture());   // pause
//   t->setFireDateAfter(0s);                             // resume now
//   t->invalidate();                                     // stop for good
// A repeating timer that fell behind (the fake clock jumped) fires once for every
// interval that passed, in order.
#include <functional>
#include <memory>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Duration.h"

namespace platform {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;
    // A timer that first fires `interval` from now; not on any loop yet.
    static std::shared_ptr<Timer> create(Duration interval, bool repeats, Callback callback);
    // The same, added to the calling thread's run loop.
    static std::shared_ptr<Timer> scheduled(Duration interval, bool repeats, Callback callback);

    static double distantFuture();

    // Fire date on Clock::monotonic(). Changes on an invalid timer are ignored.
    double fireDate() const;
    void setFireDate(double monotonicDate);
    void setFireDateAfter(Duration delay);
    // The interval in seconds.
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    bool isValid() const;
    // Stops the timer; it leaves its loop. Any thread.
    void invalidate();
    // Runs the callback now, as if it came due (a one-shot timer then ends).
    void fire();

    Timer(Duration interval, bool repeats, Callback callback);

private:
    friend class RunLoop;
    void attach(const std::shared_ptr<RunLoop>& loop) EXCLUDES(mutex_);
    // When due at `now`: moves to the next fire date (or ends a one-shot timer),
    // hands out the callback to run and answers true.
    bool takeIfDue(double now, Callback& callback) EXCLUDES(mutex_);

    const double interval_;
    const bool repeats_;
    mutable Mutex mutex_;
    Callback callback_ GUARDED_BY(mutex_);
    double fireDate_ GUARDED_BY(mutex_);
    bool valid_ GUARDED_BY(mutex_) = true;
    std::weak_ptr<RunLoop> loop_ GUARDED_BY(mutex_);
};

}  // namespace platform
