#pragma once
// Timers of the UI (animation ends, gesture time-outs), due on the monotonic clock and fired
// on the main thread by whoever drives it: the main run loop, or the device side in tests.
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace platform {

class UIScheduler {
public:
    static UIScheduler& shared();

    // Runs fn once the clock has moved on by delay seconds; returns an id for cancel.
    int schedule(double delay, std::function<void()> fn);
    void cancel(int id);
    // Runs every timer due by now, earliest first, those they schedule included when due.
    int fireDue();
    std::optional<double> nextDueTime() const;
    size_t pendingCount() const;

private:
    UIScheduler() = default;
    mutable std::mutex mutex_;
    int nextId_ = 1;
    // (due, id) → action; id breaks ties in the order of scheduling.
    std::map<std::pair<double, int>, std::function<void()>> timers_;
};

}  // namespace platform
