#pragma once
// Internal bookkeeping shared by the dispatch sources; not for use outside platform/dispatch.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Mutex.h"

namespace platform {
class RunLoop;
}

namespace platform::detail {

// Work in flight (queued or running queue tasks, busy threads) is counted through
// PendingWork.h, the same form the sockets and the SIP queue use.

// Held shared while deciding what is due, exclusively while the clock in force is
// replaced and pending times are moved over to the new clock.
SharedMutex& clockSwitchLock();

// True while a FakeClock is in force.
bool clockIsFake();
// A repeating timer that fell this many intervals behind starts again from now.
constexpr double kMaxCatchUp = 10000;

// Makes sure the dispatch layer hears every advance of an installed fake clock.
void ensureClockLink();

// Calls that are due at a monotonic time; fires exactly when the clock passes it.
// The fire callbacks only hand work over (post to a queue or wake a loop).
class DelayScheduler {
public:
    static DelayScheduler& instance();
    // Called with the time the item was due at.
    using Fire = std::function<void(double due)>;
    uint64_t schedule(double dueMonotonic, Fire fire);
    void cancel(uint64_t id);
    std::optional<double> nextDueAfter(double after);
    // Fires every item whose time has come, in time order.
    void fireDue();
    void wake();
    // Moves every item by `offset` seconds (the clock in force changed).
    void rebase(double offset);
};

// Every run loop, for the clock's advances and the pump.
void registerLoop(const std::shared_ptr<RunLoop>& loop);
std::vector<std::shared_ptr<RunLoop>> allLoops();

// Earliest due time after `after` over the scheduler and the timers of every run loop.
std::optional<double> nextEventTime(double after);

}  // namespace platform::detail
