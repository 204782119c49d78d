/*
 * Keeps the clock in force and its install listeners behind one mutex, and implements the real and
 * the fake clock. Readers get a shared pointer, so a clock that is replaced lives on while someone
 * still uses it. Listeners are copied under a lock and called after it is released, since they
 * read the clock themselves.
 */
#include "platform/dispatch/Clock.h"

#include <chrono>

namespace platform {

namespace {
Mutex g_clockMutex;
// Never destroyed: threads still running at exit may read the clock.
std::shared_ptr<Clock>& slot() REQUIRES(g_clockMutex) {
    // Starts with a real clock, so current() has one to give before any install.
    static auto* clock = new std::shared_ptr<Clock>(std::make_shared<RealClock>());
    return *clock;
}
std::vector<std::pair<int, Clock::InstallListener>>& installListeners() REQUIRES(g_clockMutex) {
    static auto* listeners = new std::vector<std::pair<int, Clock::InstallListener>>();
    return *listeners;
}
int g_nextInstallToken GUARDED_BY(g_clockMutex) = 1;
}  // namespace

std::shared_ptr<Clock> Clock::current() {
    MutexLock lock(g_clockMutex);
    return slot();
}

void Clock::install(std::shared_ptr<Clock> clock) {
    // One copy serves both rounds, so a listener added in between does not get `after` without its
    // `before`.
    std::vector<InstallListener> toCall;
    {
        MutexLock lock(g_clockMutex);
        for (auto& [token, l] : installListeners()) toCall.push_back(l);
    }
    for (auto& l : toCall)
        if (l.before) l.before();
    std::shared_ptr<Clock> previous;
    {
        MutexLock lock(g_clockMutex);
        previous = std::move(slot());
        // Installing null brings the real clock back.
        slot() = clock ? std::move(clock) : std::make_shared<RealClock>();
    }
    for (auto& l : toCall)
        if (l.after) l.after(previous);
}

int Clock::addInstallListener(InstallListener l) {
    MutexLock lock(g_clockMutex);
    int token = g_nextInstallToken++;
    installListeners().emplace_back(token, std::move(l));
    return token;
}

double RealClock::wallTime() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double RealClock::monotonicTime() const {
    using namespace std::chrono;
    // steady_clock never runs backwards, unlike the wall clock, which can be set.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

FakeClock::FakeClock(double wallStart) : wall_(wallStart) {}

double FakeClock::wallTime() const {
    MutexLock lock(mutex_);
    return wall_;
}

double FakeClock::monotonicTime() const {
    MutexLock lock(mutex_);
    return mono_;
}

void FakeClock::advance(Duration span) {
    const double seconds = span.count();
    std::vector<Listener> toCall;
    {
        MutexLock lock(mutex_);
        // A zero or negative span moves nothing, but the listeners are still called.
        if (seconds > 0) {
            wall_ += seconds;
            mono_ += seconds;
        }
        for (auto& [token, l] : listeners_) toCall.push_back(l);
    }
    for (auto& l : toCall) l();
}

void FakeClock::setWallTime(double seconds) {
    MutexLock lock(mutex_);
    // Listeners are not told, as timers and delays run on monotonic time.
    wall_ = seconds;
}

int FakeClock::addListener(Listener l) {
    MutexLock lock(mutex_);
    // Tokens start at 1 and are not reused, which leaves 0 free to mean "no listener".
    int token = nextToken_++;
    listeners_.emplace_back(token, std::move(l));
    return token;
}

void FakeClock::removeListener(int token) {
    MutexLock lock(mutex_);
    std::erase_if(listeners_, [token](const auto& p) { return p.first == token; });
}

}  // namespace platform
