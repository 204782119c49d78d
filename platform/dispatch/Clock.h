#pragma once
// One source of time for the whole program: real in the application, fake in tests.
// Every timer, delay, timestamp and "now" reads it.
// Spans of time are typed (Duration). Points in time stay plain doubles of seconds:
// wall time since 1970-01-01 UTC is the date type the stores keep (call records,
// contacts, settings), and monotonic time is only compared and subtracted.
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Duration.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Wall time in seconds since 1970-01-01 UTC.
    virtual double wallTime() const = 0;
    // Monotonic seconds from an arbitrary origin; timers and delays run on it.
    virtual double monotonicTime() const = 0;

    // The clock in force; the real one unless a test installed a fake.
    static std::shared_ptr<Clock> current();
    static void install(std::shared_ptr<Clock> clock);
    // Told (on the installing thread) around every install: `before` just before the
    // switch, `after` with the clock that was in force. Timers and delays use them to
    // carry their remaining time over to the new clock.
    struct InstallListener {
        std::function<void()> before;
        std::function<void(const std::shared_ptr<Clock>& previous)> after;
    };
    static int addInstallListener(InstallListener l);
    // Shorthands on the clock in force.
    static double now() { return current()->wallTime(); }
    static double monotonic() { return current()->monotonicTime(); }
};

class RealClock final : public Clock {
public:
    double wallTime() const override;
    double monotonicTime() const override;
};

// Time moves only when a test says so. Listeners (run loops, queues) are told after
// every advance so that they can fire what came due.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double wallStart = 1'700'000'000.0);
    double wallTime() const override;
    double monotonicTime() const override;
    void advance(Duration span);
    void setWallTime(double seconds);  // moves wall time only, as a user changing the date
    using Listener = std::function<void()>;
    // Returns a token; removeListener(token) stops the calls.
    int addListener(Listener l);
    void removeListener(int token);

private:
    mutable Mutex mutex_;
    double wall_ GUARDED_BY(mutex_);
    double mono_ GUARDED_BY(mutex_) = 0;
    int nextToken_ GUARDED_BY(mutex_) = 1;
    std::vector<std::pair<int, Listener>> listeners_ GUARDED_BY(mutex_);
};

}  // namespace platform
