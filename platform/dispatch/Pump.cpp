#include "platform/dispatch/Pump.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <map>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchInternal.h"
#include "platform/dispatch/PendingWork.h"
#include "platform/dispatch/RunLoop.h"

namespace platform {

namespace {
using Steady = std::chrono::steady_clock;

double realSecondsSince(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

Mutex g_holdsMutex;
std::map<int, std::function<bool()>> g_holds GUARDED_BY(g_holdsMutex);
int g_nextHold GUARDED_BY(g_holdsMutex) = 1;

bool inFlight() {
    if (pendingWorkCount() > 0) return true;
    MutexLock lock(g_holdsMutex);
    for (const auto& [token, held] : g_holds)
        if (held()) return true;
    return false;
}

// How long one wait for other threads lasts before looking again (they wake the
// main loop when the last of them goes quiet, so this is only a safety net).
constexpr double kPoll = 0.05;
}  // namespace

bool pumpUntil(const std::function<bool()>& condition, Duration boundSpan, Duration realLimitSpan) {
    const double bound = boundSpan.count();
    const double realLimit = realLimitSpan.count();
    assert(isMainThread());
    detail::ensureClockLink();
    auto loop = RunLoop::main();
    const auto realStart = Steady::now();
    const double limit = Clock::monotonic() + bound;
    for (;;) {
        loop->runReady();
        if (condition()) return true;
        if (realSecondsSince(realStart) > realLimit) return false;
        // Order matters: work in flight is read before the main loop and the
        // timers, so that whatever that work handed over is seen below.
        if (inFlight()) {
            loop->waitForWake(kPoll);
            continue;
        }
        if (loop->hasReadyWork()) continue;
        auto fake = std::dynamic_pointer_cast<FakeClock>(Clock::current());
        double now = Clock::monotonic();
        auto next = detail::nextEventTime(now);
        if (fake) {
            if (now >= limit) return condition();
            double target = next && *next <= limit ? std::max(*next, now) : limit;
            fake->advance(Duration(target - now));
            continue;
        }
        if (now >= limit) return condition();
        double until = next ? std::min(*next, limit) : limit;
        loop->waitForWake(std::clamp(until - now, 0.0, kPoll));
    }
}

int addPumpHold(std::function<bool()> held) {
    MutexLock lock(g_holdsMutex);
    g_holds.emplace(g_nextHold, std::move(held));
    return g_nextHold++;
}

void removePumpHold(int token) {
    MutexLock lock(g_holdsMutex);
    g_holds.erase(token);
}

bool pumpUntilIdle(Duration realLimitSpan) {
    const double realLimit = realLimitSpan.count();
    assert(isMainThread());
    auto loop = RunLoop::main();
    const auto realStart = Steady::now();
    for (;;) {
        bool handled = loop->runReady();
        if (inFlight()) {
            if (realSecondsSince(realStart) > realLimit) return false;
            loop->waitForWake(kPoll);
            continue;
        }
        if (!handled && !loop->hasReadyWork()) return true;
    }
}

}  // namespace platform
