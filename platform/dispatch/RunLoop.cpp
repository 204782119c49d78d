#include "platform/dispatch/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchInternal.h"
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
using detail::kMaxCatchUp;
// Bounds the timer firings of one pass (a callback that keeps re-arming at "now").
constexpr int kMaxFiringsPerPass = 100000;
}  // namespace

bool isMainThread() { return std::this_thread::get_id() == mainThreadId(); }

// --- RunLoopSource -------------------------------------------------------------

RunLoopSource::RunLoopSource(std::function<void()> perform) : perform_(std::move(perform)) {}

void RunLoopSource::signal() {
    std::vector<std::weak_ptr<RunLoop>> loops;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid_) return;
        signalled_ = true;
        loops = loops_;
    }
    for (auto& w : loops)
        if (auto l = w.lock()) l->wakeUp();
}

void RunLoopSource::invalidate() {
    std::vector<std::weak_ptr<RunLoop>> loops;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        valid_ = false;
        signalled_ = false;
        loops.swap(loops_);
    }
    auto self = shared_from_this();
    for (auto& w : loops)
        if (auto l = w.lock()) l->removeSource(self);
}

bool RunLoopSource::isValid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return valid_;
}

bool RunLoopSource::takeSignal() {
    std::lock_guard<std::mutex> lock(mutex_);
    bool was = signalled_ && valid_;
    signalled_ = false;
    return was;
}

// --- RunLoop ------------------------------------------------------------------

RunLoop::RunLoop(bool isMain) : isMain_(isMain) {}
RunLoop::~RunLoop() = default;

std::shared_ptr<RunLoop> RunLoop::main() {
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
        t_loop = std::make_shared<RunLoop>(false);
        detail::registerLoop(t_loop);
    }
    return t_loop;
}

void RunLoop::makeCurrent() { t_loop = shared_from_this(); }

void RunLoop::markBusyLocked() {
    if (tracked_ && !accounted_) {
        accounted_ = true;
        detail::beginWork();
    }
}

void RunLoop::setTracked(bool tracked) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tracked) {
        tracked_ = true;
        markBusyLocked();
    } else {
        if (accounted_) {
            accounted_ = false;
            detail::endWork();
        }
        tracked_ = false;
    }
}

void RunLoop::wakeUp() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
        markBusyLocked();
    }
    cv_.notify_all();
}

void RunLoop::perform(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
        woken_ = true;
        markBusyLocked();
    }
    cv_.notify_all();
}

std::shared_ptr<Timer> RunLoop::performAfter(double seconds, std::function<void()> task) {
    auto timer = Timer::create(seconds, false, [task = std::move(task)](Timer&) { task(); });
    addTimer(timer);
    return timer;
}

void RunLoop::addSource(const std::shared_ptr<RunLoopSource>& source) {
    bool signalled;
    {
        std::lock_guard<std::mutex> sl(source->mutex_);
        if (!source->valid_) return;
        source->loops_.push_back(weak_from_this());
        signalled = source->signalled_;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
    }
    if (signalled) wakeUp();
}

void RunLoop::removeSource(const std::shared_ptr<RunLoopSource>& source) {
    {
        std::lock_guard<std::mutex> sl(source->mutex_);
        auto self = this;
        std::erase_if(source->loops_, [self](const std::weak_ptr<RunLoop>& w) {
            auto l = w.lock();
            return !l || l.get() == self;
        });
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase(sources_, source);
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
    detail::ensureClockLink();
    timer->attach(shared_from_this());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) timers_.push_back(timer);
    }
    wakeUp();
}

std::optional<double> RunLoop::nextTimerDate(double after) {
    std::lock_guard<std::mutex> lock(mutex_);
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

void RunLoop::rebaseTimers(double offset) {
    std::vector<std::shared_ptr<Timer>> timers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        timers = timers_;
    }
    for (auto& t : timers) {
        std::lock_guard<std::mutex> lock(t->mutex_);
        t->fireDate_ += offset;
    }
    wakeUp();
}

bool RunLoop::hasReadyLocked(double now) {
    if (!tasks_.empty()) return true;
    for (auto& s : sources_) {
        std::lock_guard<std::mutex> sl(s->mutex_);
        if (s->signalled_ && s->valid_) return true;
    }
    for (auto& t : timers_)
        if (t->isValid() && t->fireDate() <= now) return true;
    return false;
}

bool RunLoop::hasReadyWork() {
    double now = Clock::monotonic();
    std::lock_guard<std::mutex> lock(mutex_);
    return hasReadyLocked(now);
}

bool RunLoop::serveOnePass() {
    bool handled = false;

    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) {
        task();
        handled = true;
    }
    tasks.clear();

    for (int i = 0; i < kMaxFiringsPerPass; ++i) {
        std::shared_ptr<Timer> due;
        double dueDate = 0;
        Timer::Callback callback;
        {
            std::shared_lock<std::shared_mutex> switchLock(detail::clockSwitchLock());
            double now = Clock::monotonic();
            std::lock_guard<std::mutex> lock(mutex_);
            std::erase_if(timers_, [](const std::shared_ptr<Timer>& t) { return !t->isValid(); });
            for (auto& t : timers_) {
                double d = t->fireDate();
                if (d <= now && (!due || d < dueDate)) {
                    due = t;
                    dueDate = d;
                }
            }
            if (!due) break;
            if (!due->takeIfDue(now, callback)) continue;
        }
        handled = true;
        if (callback) callback(*due);
    }

    std::vector<std::shared_ptr<RunLoopSource>> sources;
    {
        std::lock_guard<std::mutex> lock(mutex_);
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

bool RunLoop::runReady() { return serveOnePass(); }

RunLoop::Result RunLoop::runOnce(double seconds) {
    const double limit = seconds == kForever ? kForever : Clock::monotonic() + seconds;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                return Result::Stopped;
            }
            woken_ = false;
        }
        if (serveOnePass()) return Result::Handled;

        std::unique_lock<std::mutex> lock(mutex_);
        if (stopRequested_) {
            stopRequested_ = false;
            return Result::Stopped;
        }
        double now = Clock::monotonic();
        if (hasReadyLocked(now)) continue;
        if (now >= limit) return Result::TimedOut;
        if (woken_) continue;
        if (accounted_) {
            accounted_ = false;
            detail::endWork();
        }
        if (clockIsFake()) {
            waitLimit_ = limit;
            cv_.wait(lock, [&] { return woken_ || stopRequested_; });
            waitLimit_ = kForever;
        } else {
            double until = limit;
            for (auto& t : timers_)
                if (t->isValid()) until = std::min(until, t->fireDate());
            double wait = std::clamp(until - now, 0.0, 3600.0);
            cv_.wait_for(lock, std::chrono::duration<double>(wait), [&] { return woken_ || stopRequested_; });
        }
        markBusyLocked();
    }
}

void RunLoop::run() {
    while (runOnce(kForever) != Result::Stopped) {
    }
}

void RunLoop::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = true;
        markBusyLocked();
    }
    cv_.notify_all();
}

void RunLoop::waitForWake(double realSeconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] { return woken_ || !tasks_.empty(); });
    woken_ = false;
}

// --- Timer -------------------------------------------------------------------

Timer::Timer(double interval, bool repeats, Callback callback)
    : interval_(repeats ? std::max(interval, 1e-4) : std::max(interval, 0.0)),
      repeats_(repeats),
      callback_(std::move(callback)),
      fireDate_(Clock::monotonic() + std::max(interval, 0.0)) {}

std::shared_ptr<Timer> Timer::create(double interval, bool repeats, Callback callback) {
    return std::make_shared<Timer>(interval, repeats, std::move(callback));
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback) {
    auto t = create(interval, repeats, std::move(callback));
    RunLoop::current()->addTimer(t);
    return t;
}

double Timer::distantFuture() { return std::numeric_limits<double>::infinity(); }

double Timer::fireDate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fireDate_;
}

void Timer::setFireDate(double date) {
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid_) return;
        fireDate_ = date;
        loop = loop_.lock();
    }
    if (loop) loop->wakeUp();
}

void Timer::setFireDateAfter(double seconds) { setFireDate(Clock::monotonic() + seconds); }

bool Timer::isValid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return valid_;
}

void Timer::invalidate() {
    std::shared_ptr<RunLoop> loop;
    Callback dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        valid_ = false;
        dropped.swap(callback_);
        loop = loop_.lock();
    }
    if (loop) loop->wakeUp();
}

void Timer::attach(const std::shared_ptr<RunLoop>& loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    loop_ = loop;
}

bool Timer::takeIfDue(double now, Callback& callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!valid_ || fireDate_ > now) return false;
    if (repeats_) {
        fireDate_ += interval_;
        if (fireDate_ <= now && (now - fireDate_) / interval_ > kMaxCatchUp) fireDate_ = now + interval_;
        callback = callback_;
    } else {
        valid_ = false;
        callback.swap(callback_);
    }
    return true;
}

void Timer::fire() {
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid_) return;
        if (repeats_) {
            cb = callback_;
        } else {
            valid_ = false;
            cb.swap(callback_);
        }
    }
    if (cb) cb(*this);
}

}  // namespace platform
