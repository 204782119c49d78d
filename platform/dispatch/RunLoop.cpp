/*
 * Runs queued tasks, then due timers, then signalled sources on a loop's own thread, and blocks
 * when none is ready. Other threads change state under a mutex and set woken_; runOnce clears that
 * flag before a pass and tests it under mutex_ before blocking, so a wake-up in between is not
 * lost. Callbacks run with mutex_ released, so they can call back into the loop. Where the two
 * nest, a loop's mutex is taken before a source's or timer's. For a tracked loop, accounted_ tells
 * whether it holds a unit of pending work.
 */
#include "platform/dispatch/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchInternal.h"
#include "platform/dispatch/PendingWork.h"
#include "platform/dispatch/Timer.h"

namespace platform {

namespace {
const std::thread::id& mainThreadId() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}
// Recorded during static initialisation, on the process's initial thread.
[[maybe_unused]] const bool g_mainRecorded = (mainThreadId(), true);

thread_local std::shared_ptr<RunLoop> t_loop;

using detail::clockIsFake;
// Bounds the timer firings of one pass (a callback that keeps re-arming at "now").
constexpr int kMaxFiringsPerPass = 100000;
}  // namespace

bool isMainThread() { return std::this_thread::get_id() == mainThreadId(); }

// --- RunLoopSource -------------------------------------------------------------

RunLoopSource::RunLoopSource(std::function<void()> perform) : perform_(std::move(perform)) {}

void RunLoopSource::signal() {
    std::vector<std::weak_ptr<RunLoop>> loops;
    {
        MutexLock lock(mutex_);
        if (!valid_) return;
        signalled_ = true;
        // Copied so that wakeUp runs after this mutex is released: hasReadyLocked takes the loop's
        // mutex first and then the source's, and the reverse order here could deadlock.
        loops = loops_;
    }
    for (auto& w : loops)
        if (auto l = w.lock()) l->wakeUp();
}

void RunLoopSource::invalidate() {
    std::vector<std::weak_ptr<RunLoop>> loops;
    {
        MutexLock lock(mutex_);
        valid_ = false;
        signalled_ = false;
        loops.swap(loops_);
    }
    auto self = shared_from_this();
    for (auto& w : loops)
        if (auto l = w.lock()) l->removeSource(self);
}

bool RunLoopSource::isValid() const {
    MutexLock lock(mutex_);
    return valid_;
}

bool RunLoopSource::takeSignal() {
    MutexLock lock(mutex_);
    bool was = signalled_ && valid_;
    // Cleared before perform_ runs, so a signal sent during the callback is kept for another pass.
    signalled_ = false;
    return was;
}

// --- RunLoop ------------------------------------------------------------------

RunLoop::RunLoop(bool isMain) : isMain_(isMain) {}
RunLoop::~RunLoop() = default;

std::shared_ptr<RunLoop> RunLoop::main() {
    // The shared_ptr is allocated once and not deleted, so the main loop outlives static
    // destruction.
    static auto* loop = [] {
        auto l = new std::shared_ptr<RunLoop>(std::make_shared<RunLoop>(true));
        detail::registerLoop(*l);
        return l;
    }();
    return *loop;
}

std::shared_ptr<RunLoop> RunLoop::current() {
    if (isMainThread()) return main();
    if (!t_loop) {
        auto loop = std::make_shared<RunLoop>(false);
        loop->makeCurrent();
        detail::registerLoop(loop);
    }
    return t_loop;
}

void RunLoop::makeCurrent() {
    {
        MutexLock lock(mutex_);
        owner_ = std::this_thread::get_id();
    }
    t_loop = shared_from_this();
}

bool RunLoop::isOwnThread() const {
    if (isMain_) return isMainThread();
    MutexLock lock(mutex_);
    return owner_ == std::thread::id() || owner_ == std::this_thread::get_id();
}

void RunLoop::checkOwnThread() {
#ifndef NDEBUG
    if (isMain_) {
        if (!isMainThread()) {
            std::fprintf(stderr, "RunLoop: the main run loop served off the main thread\n");
            std::abort();
        }
        return;
    }
    MutexLock lock(mutex_);
    if (owner_ == std::thread::id()) owner_ = std::this_thread::get_id();
    if (owner_ != std::this_thread::get_id()) {
        std::fprintf(stderr, "RunLoop: a run loop served off its own thread\n");
        std::abort();
    }
#endif
}

// accounted_ pairs each beginPendingWork with one endPendingWork: three perform calls on a tracked
// loop that is waiting begin one unit, not three.
void RunLoop::markBusyLocked() {
    if (tracked_ && !accounted_) {
        accounted_ = true;
        beginPendingWork();
    }
}

void RunLoop::setTracked(bool tracked) {
    MutexLock lock(mutex_);
    if (tracked) {
        tracked_ = true;
        markBusyLocked();
    } else {
        if (accounted_) {
            accounted_ = false;
            endPendingWork();
        }
        tracked_ = false;
    }
}

void RunLoop::wakeUp() {
    {
        MutexLock lock(mutex_);
        woken_ = true;
        // The waking thread takes the unit itself, so a tracked loop counts as busy before its own
        // thread gets to run.
        markBusyLocked();
    }
    cv_.notify_all();
}

void RunLoop::perform(std::function<void()> task) {
    {
        MutexLock lock(mutex_);
        tasks_.push_back(std::move(task));
        woken_ = true;
        markBusyLocked();
    }
    cv_.notify_all();
}

std::shared_ptr<Timer> RunLoop::performAfter(Duration delay, std::function<void()> task) {
    auto timer = Timer::create(delay, false, [task = std::move(task)](Timer&) { task(); });
    addTimer(timer);
    return timer;
}

void RunLoop::addSource(const std::shared_ptr<RunLoopSource>& source) {
    bool signalled;
    {
        MutexLock sl(source->mutex_);
        if (!source->valid_) return;
        source->loops_.push_back(weak_from_this());
        // A signal sent before the source was attached could not wake this loop, so it is turned
        // into a wake-up below.
        signalled = source->signalled_;
    }
    {
        MutexLock lock(mutex_);
        if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
    }
    if (signalled) wakeUp();
}

void RunLoop::removeSource(const std::shared_ptr<RunLoopSource>& source) {
    {
        MutexLock sl(source->mutex_);
        auto self = this;
        std::erase_if(source->loops_, [self](const std::weak_ptr<RunLoop>& w) {
            auto l = w.lock();
            return !l || l.get() == self;
        });
    }
    MutexLock lock(mutex_);
    std::erase(sources_, source);
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
    detail::ensureClockLink();
    // Attached before it is listed, so that a setFireDate from another thread can already wake
    // this loop.
    timer->attach(shared_from_this());
    {
        MutexLock lock(mutex_);
        if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) timers_.push_back(timer);
    }
    wakeUp();
}

// Gives the earliest date strictly later than `after`, counting the limit of a runOnce blocked
// under the fake clock: with `after` 10, timers at 8 and 12 and a limit of 11, the result is 11.
// Empty when no finite date lies ahead.
std::optional<double> RunLoop::nextTimerDate(double after) {
    MutexLock lock(mutex_);
    std::optional<double> best;
    if (waitLimit_ != kForever && waitLimit_ > after) best = waitLimit_;
    for (auto& t : timers_) {
        if (!t->isValid()) continue;
        double d = t->fireDate();
        if (d == Timer::distantFuture() || d <= after) continue;
        if (!best || d < *best) best = d;
    }
    return best;
}

void RunLoop::clockAdvanced() { wakeUp(); }

// Copies the list, then shifts each date under that timer's own mutex. The closing wake-up makes a
// waiting loop work out its deadline again.
void RunLoop::rebaseTimers(double offset) {
    std::vector<std::shared_ptr<Timer>> timers;
    {
        MutexLock lock(mutex_);
        timers = timers_;
    }
    for (auto& t : timers) {
        MutexLock lock(t->mutex_);
        t->fireDate_ += offset;
    }
    wakeUp();
}

bool RunLoop::hasReadyLocked(double now) {
    if (!tasks_.empty()) return true;
    for (auto& s : sources_) {
        MutexLock sl(s->mutex_);
        if (s->signalled_ && s->valid_) return true;
    }
    for (auto& t : timers_)
        if (t->isValid() && t->fireDate() <= now) return true;
    return false;
}

bool RunLoop::hasReadyWork() {
    double now = Clock::monotonic();
    MutexLock lock(mutex_);
    return hasReadyLocked(now);
}

bool RunLoop::serveOnePass() {
    bool handled = false;

    // Tasks are taken one at a time: one that pumps the loop while it runs (a command that
    // waits for the screen to settle) lets the nested pass run those queued behind it, among
    // them another thread's task that it may be waiting for. A pass runs at most the tasks
    // queued when it began, so that tasks queueing more leave room for timers and sources.
    size_t budget;
    {
        MutexLock lock(mutex_);
        budget = tasks_.size();
    }
    for (; budget > 0; --budget) {
        std::function<void()> task;
        {
            MutexLock lock(mutex_);
            // A nested pass inside an earlier task may have emptied the queue before the budget
            // ran out.
            if (tasks_.empty()) break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        handled = true;
    }

    // Fires one timer per turn, earliest first and in list order for equal dates, and scans again
    // each time because a callback may add, move or invalidate timers.
    for (int i = 0; i < kMaxFiringsPerPass; ++i) {
        std::shared_ptr<Timer> due;
        double dueDate = 0;
        Timer::Callback callback;
        {
            // Held from reading the clock until the timer is taken, so that `now` and the fire
            // dates belong to the same clock, and released before the callback runs.
            ReaderLock switchLock(detail::clockSwitchLock());
            double now = Clock::monotonic();
            MutexLock lock(mutex_);
            std::erase_if(timers_, [](const std::shared_ptr<Timer>& t) { return !t->isValid(); });
            for (auto& t : timers_) {
                double d = t->fireDate();
                if (d <= now && (!due || d < dueDate)) {
                    due = t;
                    dueDate = d;
                }
            }
            if (!due) break;
            // Another thread can move or invalidate the timer after its date was read, since that
            // takes only the timer's mutex.
            if (!due->takeIfDue(now, callback)) continue;
        }
        handled = true;
        if (callback) callback(*due);
    }

    std::vector<std::shared_ptr<RunLoopSource>> sources;
    {
        MutexLock lock(mutex_);
        sources = sources_;
    }
    for (auto& s : sources) {
        if (s->takeSignal()) {
            s->perform_();
            handled = true;
        }
    }
    return handled;
}

bool RunLoop::runReady() {
    checkOwnThread();
    return serveOnePass();
}

RunLoop::Result RunLoop::runOnce(Duration span) {
    checkOwnThread();
    const double seconds = span.count();
    // Fixed once, so wake-ups that bring no work do not extend the wait.
    const double limit = seconds == kForever ? kForever : Clock::monotonic() + seconds;
    for (;;) {
        {
            MutexLock lock(mutex_);
            if (stopRequested_) {
                // One stop ends one runOnce, even when it came before the call.
                stopRequested_ = false;
                return Result::Stopped;
            }
            // Must come before the pass: clearing it afterwards could erase a wake-up sent while
            // the pass ran.
            woken_ = false;
        }
        if (serveOnePass()) return Result::Handled;

        MutexLock lock(mutex_);
        if (stopRequested_) {
            stopRequested_ = false;
            return Result::Stopped;
        }
        double now = Clock::monotonic();
        if (hasReadyLocked(now)) continue;
        if (now >= limit) return Result::TimedOut;
        if (woken_) continue;
        // The unit is given up only when about to block, and under mutex_, so a waker's
        // markBusyLocked comes either before or after the whole step.
        if (accounted_) {
            accounted_ = false;
            endPendingWork();
        }
        if (clockIsFake()) {
            // The fake clock gives no real deadline to wait for, so the limit is published for
            // nextTimerDate, and clockAdvanced wakes the loop.
            waitLimit_ = limit;
            while (!woken_ && !stopRequested_) lock.wait(cv_);
            waitLimit_ = kForever;
        } else {
            double until = limit;
            for (auto& t : timers_)
                if (t->isValid()) until = std::min(until, t->fireDate());
            // The cap keeps an infinite date convertible to a clock duration: with no timers and
            // no limit the loop wakes after 3600 s, looks again and waits on. A timer 2.5 s ahead
            // gives 2.5, a date already past gives 0.
            double wait = std::clamp(until - now, 0.0, 3600.0);
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(Duration(wait));
            while (!woken_ && !stopRequested_)
                if (!lock.waitUntil(cv_, deadline)) break;
        }
        // After a wait that timed out no waker has taken the unit, so a tracked loop takes it here
        // before serving again.
        markBusyLocked();
    }
}

void RunLoop::run() {
    while (runOnce(kNoTimeLimit) != Result::Stopped) {}
}

void RunLoop::stop() {
    {
        MutexLock lock(mutex_);
        stopRequested_ = true;
        markBusyLocked();
    }
    cv_.notify_all();
}

void RunLoop::waitForWake(double realSeconds) {
    MutexLock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(Duration(realSeconds));
    // A task already queued ends the wait at once, even with woken_ clear.
    while (!woken_ && tasks_.empty())
        if (!lock.waitUntil(cv_, deadline)) break;
    woken_ = false;
}

}  // namespace platform
