/*
 * Counts work in flight, keeps the list of run loops, and fires delays at their monotonic due
 * time. Under the real clock a background thread fires them; under a fake one each advance does,
 * through a listener that relink moves from clock to clock. When a clock is installed, the due
 * times are shifted so that the remaining waits stay the same. The shared state is created on
 * first use and never destroyed, since detached threads may still use it at exit.
 */
#include "platform/dispatch/DispatchInternal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/PendingWork.h"
#include "platform/dispatch/RunLoop.h"

namespace platform {

namespace {
std::atomic<long> g_work{0};
// A depth rather than a flag, so that leaving an inner scope keeps the outer one active.
thread_local int t_counted = 0;
}  // namespace

void beginPendingWork() { g_work.fetch_add(1); }

// fetch_sub returns the count before the subtraction, so 1 marks the end that reaches zero. Each
// begin needs exactly one end.
void endPendingWork() {
    // The pump waits on the main loop while work is in flight: the last end wakes it.
    if (g_work.fetch_sub(1) == 1) RunLoop::main()->wakeUp();
}

long pendingWorkCount() { return g_work.load(); }

PendingWorkScope::PendingWorkScope() { ++t_counted; }
PendingWorkScope::~PendingWorkScope() { --t_counted; }
bool PendingWorkScope::isActive() { return t_counted > 0; }

}  // namespace platform

namespace platform::detail {

// --- run-loop registry ---------------------------------------------------------

namespace {
struct LoopRegistry {
    Mutex mutex;
    // Weak, so that being registered does not keep a loop alive.
    std::vector<std::weak_ptr<RunLoop>> loops GUARDED_BY(mutex);
};
LoopRegistry& loopRegistry() {
    static auto* r = new LoopRegistry();  // never destroyed: threads may outlive exit
    return *r;
}
}  // namespace

void registerLoop(const std::shared_ptr<RunLoop>& loop) {
    auto& r = loopRegistry();
    MutexLock lock(r.mutex);
    std::erase_if(r.loops, [](const auto& w) { return w.expired(); });
    r.loops.push_back(loop);
}

std::vector<std::shared_ptr<RunLoop>> allLoops() {
    auto& r = loopRegistry();
    MutexLock lock(r.mutex);
    // Strong pointers let callers work on the loops after the registry's lock is released.
    std::vector<std::shared_ptr<RunLoop>> out;
    for (auto& w : r.loops)
        if (auto l = w.lock()) out.push_back(std::move(l));
    return out;
}

bool clockIsFake() { return std::dynamic_pointer_cast<FakeClock>(Clock::current()) != nullptr; }

// Held shared while a delay fires, and exclusively from `before` to `after` of a clock install.
// Without it a due time of the old clock could be compared with the new clock's time.
SharedMutex& clockSwitchLock() {
    static auto* m = new SharedMutex();
    return *m;
}

// --- following the fake clock ----------------------------------------------------

namespace {
void clockAdvanced() {
    // Delays go first, so that the loops look at their timers after the due delays have run.
    DelayScheduler::instance().fireDue();
    for (auto& loop : allLoops()) loop->clockAdvanced();
}

struct ClockLink {
    Mutex mutex;
    std::weak_ptr<FakeClock> linked GUARDED_BY(mutex);
    int token GUARDED_BY(mutex) = 0;
    bool installHooked GUARDED_BY(mutex) = false;
};
ClockLink& clockLink() {
    static auto* l = new ClockLink();
    return *l;
}

void relink() {
    auto& link = clockLink();
    auto fake = std::dynamic_pointer_cast<FakeClock>(Clock::current());
    std::shared_ptr<FakeClock> old;
    int oldToken = 0;
    {
        MutexLock lock(link.mutex);
        old = link.linked.lock();
        // Also covers the real clock staying in force, where both are null.
        if (old == fake) return;
        oldToken = link.token;
        link.linked = fake;
        // Done under the link's lock, so that two threads cannot both add a listener to the same
        // clock.
        link.token = fake ? fake->addListener(clockAdvanced) : 0;
    }
    if (old) old->removeListener(oldToken);
}
}  // namespace

void ensureClockLink() {
    auto& link = clockLink();
    bool hook = false;
    {
        MutexLock lock(link.mutex);
        // Only the first caller sets hook, so the install listener is added once.
        if (!link.installHooked) link.installHooked = hook = true;
    }
    if (hook) {
        Clock::InstallListener listener;
        // Unlocked in `after`, on the same thread; the analysis cannot follow a lock from one
        // function to another.
        listener.before = []() NO_THREAD_SAFETY_ANALYSIS { clockSwitchLock().lock(); };
        listener.after = [](const std::shared_ptr<Clock>& previous) NO_THREAD_SAFETY_ANALYSIS {
            if (previous) {
                // If the old clock reads 100 and the new one 5, the offset is -95: a delay due at
                // 103 moves to 8, still three seconds away.
                double offset = Clock::monotonic() - previous->monotonicTime();
                DelayScheduler::instance().rebase(offset);
                for (auto& loop : allLoops()) loop->rebaseTimers(offset);
            }
            // Must come before clockAdvanced, whose fireDue takes this lock shared and would
            // otherwise wait for its own thread.
            clockSwitchLock().unlock();
            relink();
            DelayScheduler::instance().wake();
            clockAdvanced();
        };
        Clock::addInstallListener(std::move(listener));
    }
    // Runs on every call, which also picks up a fake clock installed before the listener was
    // there.
    relink();
}

// --- delay scheduler ----------------------------------------------------------

namespace {
struct SchedulerState {
    Mutex mutex;
    std::condition_variable cv;
    // Ordered by due time, then by id, so that delays due at the same moment fire in the order
    // they were scheduled.
    std::map<std::pair<double, uint64_t>, DelayScheduler::Fire> items GUARDED_BY(mutex);
    // Leads cancel from an id to its key in items; the two maps must change together.
    std::unordered_map<uint64_t, double> dueById GUARDED_BY(mutex);
    uint64_t nextId GUARDED_BY(mutex) = 1;
    bool threadStarted GUARDED_BY(mutex) = false;
    Mutex firing;  // one firing pass at a time
};
SchedulerState& sched() {
    static auto* s = new SchedulerState();
    return *s;
}
thread_local bool t_firing = false;

// Serves delays under the real clock; under a fake clock the advances fire them.
void schedulerThread() {
    auto& s = sched();
    MutexLock lock(s.mutex);
    for (;;) {
        if (s.items.empty() || clockIsFake()) {
            // Going round again rechecks everything, so a wake-up without a cause does no harm.
            lock.wait(s.cv);
            continue;
        }
        double due = s.items.begin()->first.first;
        double now = Clock::monotonic();
        if (due <= now) {
            // fireDue takes this mutex itself, and callbacks must run without it.
            lock.unlock();
            DelayScheduler::instance().fireDue();
            lock.lock();
            continue;
        }
        // Sleeps an hour at most and then looks again; a notification ends the wait sooner.
        lock.waitFor(s.cv, std::chrono::duration<double>(std::min(due - now, 3600.0)));
    }
}
}  // namespace

DelayScheduler& DelayScheduler::instance() {
    static auto* d = new DelayScheduler();
    return *d;
}

uint64_t DelayScheduler::schedule(double due, Fire fire) {
    // Before the item goes in, so that advances of a fake clock already reach the scheduler.
    ensureClockLink();
    auto& s = sched();
    uint64_t id;
    {
        MutexLock lock(s.mutex);
        id = s.nextId++;
        s.items.emplace(std::make_pair(due, id), std::move(fire));
        s.dueById.emplace(id, due);
        if (!s.threadStarted) {
            s.threadStarted = true;
            std::thread(schedulerThread).detach();
        }
    }
    // The new delay may be due before the one the thread is waiting for.
    s.cv.notify_all();
    // Already due: hand it over now (a firing pass on this thread picks it up itself).
    if (due <= Clock::monotonic() && !t_firing) fireDue();
    return id;
}

void DelayScheduler::cancel(uint64_t id) {
    auto& s = sched();
    MutexLock lock(s.mutex);
    auto it = s.dueById.find(id);
    // The id is unknown or its delay was already taken out to fire, so there is nothing to cancel.
    if (it == s.dueById.end()) return;
    s.items.erase(std::make_pair(it->second, id));
    s.dueById.erase(it);
}

std::optional<double> DelayScheduler::nextDueAfter(double after) {
    auto& s = sched();
    MutexLock lock(s.mutex);
    // The highest id skips items due exactly at `after`: for 5, an item at 5 is passed over and
    // one at 5.5 is returned.
    auto it = s.items.upper_bound(std::make_pair(after, UINT64_MAX));
    if (it == s.items.end()) return std::nullopt;
    return it->first.first;
}

void DelayScheduler::fireDue() {
    // A callback can get back here on its own thread, where locking `firing` again would hang. The
    // pass already running picks up whatever is due.
    if (t_firing) return;
    auto& s = sched();
    MutexLock firingLock(s.firing);
    t_firing = true;
    for (;;) {
        // Taken anew for each delay, so that a clock install can get in between two. It is held
        // during the callback, which therefore must not install a clock itself.
        ReaderLock switchLock(clockSwitchLock());
        Fire fire;
        double due;
        {
            MutexLock lock(s.mutex);
            if (s.items.empty()) break;
            auto it = s.items.begin();
            due = it->first.first;
            if (due > Clock::monotonic()) break;
            // Taken out of both maps before the call, so the callback may schedule or cancel
            // without meeting its own entry.
            fire = std::move(it->second);
            s.dueById.erase(it->first.second);
            s.items.erase(it);
        }
        fire(due);
    }
    t_firing = false;
}

void DelayScheduler::wake() { sched().cv.notify_all(); }

void DelayScheduler::rebase(double offset) {
    auto& s = sched();
    {
        MutexLock lock(s.mutex);
        // Map keys cannot be changed in place, so the items move to a new map. They keep their
        // ids, and with them the order among equal due times.
        std::map<std::pair<double, uint64_t>, Fire> moved;
        for (auto& [key, fire] : s.items) {
            double due = key.first + offset;
            moved.emplace(std::make_pair(due, key.second), std::move(fire));
            s.dueById[key.second] = due;
        }
        s.items.swap(moved);
    }
    s.cv.notify_all();
}

// Takes the earliest of the next delay and the loops' next timers, or nullopt when there is
// neither.
std::optional<double> nextEventTime(double after) {
    std::optional<double> best = DelayScheduler::instance().nextDueAfter(after);
    for (auto& loop : allLoops()) {
        auto t = loop->nextTimerDate(after);
        if (t && (!best || *t < *best)) best = t;
    }
    return best;
}

}  // namespace platform::detail
