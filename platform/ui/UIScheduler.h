#pragma once
// Timers of the UI (animation ends, gesture time-outs) on the main run loop, due on the
// monotonic clock. The main run loop fires them; tests move them with the pump.
#include <functional>
#include <map>
#include <memory>

#include "platform/base/Mutex.h"

namespace platform {

class Timer;

class UIScheduler {
public:
    static UIScheduler& shared();

    // Runs fn on the main thread once the clock has moved on by delay seconds; returns an
    // id for cancel.
    int schedule(double delay, std::function<void()> fn);
    void cancel(int id);
    size_t pendingCount() const;

private:
    UIScheduler() = default;
    mutable Mutex mutex_;
    int nextId_ GUARDED_BY(mutex_) = 1;
    std::map<int, std::shared_ptr<Timer>> timers_ GUARDED_BY(mutex_);
};

}  // namespace platform
