#include "platform/dispatch/QueueTimer.h"

#include <algorithm>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchInternal.h"
#include "platform/dispatch/Queue.h"

namespace platform {

struct QueueTimer::State {
    State(std::shared_ptr<Queue> q, std::function<void()> h, double i)
        : queue(std::move(q)), interval(i), handler(std::move(h)) {}
    const std::shared_ptr<Queue> queue;
    const double interval;
    Mutex mutex;
    std::function<void()> handler GUARDED_BY(mutex);
    uint64_t scheduled GUARDED_BY(mutex) = 0;
    int pending GUARDED_BY(mutex) = 0;      // events that came due and have not run yet
    bool posted GUARDED_BY(mutex) = false;  // a runner is queued or running
    bool cancelled GUARDED_BY(mutex) = false;
};

namespace {

void arm(const std::shared_ptr<QueueTimer::State>& s, double due) REQUIRES(s->mutex);

using detail::kMaxCatchUp;

// Runs the events that came due, one after the other, on the timer's queue.
void runEvents(const std::shared_ptr<QueueTimer::State>& s) {
    for (;;) {
        std::function<void()> handler;
        {
            MutexLock lock(s->mutex);
            if (s->cancelled || s->pending == 0) {
                s->posted = false;
                return;
            }
            --s->pending;
            handler = s->handler;
        }
        if (handler) handler();
    }
}

void fired(const std::shared_ptr<QueueTimer::State>& s, double due) {
    std::shared_ptr<Queue> queue;
    {
        MutexLock lock(s->mutex);
        if (s->cancelled) return;
        ++s->pending;
        if (s->interval > 0) {
            double next = due + s->interval;
            double now = Clock::monotonic();
            if (next <= now && (now - next) / s->interval > kMaxCatchUp) next = now + s->interval;
            arm(s, next);
        }
        if (s->posted) return;
        s->posted = true;
        queue = s->queue;
    }
    queue->async([s] { runEvents(s); });
}

// Called with the state's mutex held, from a firing pass (so the scheduler never
// fires the new item inside this call).
void arm(const std::shared_ptr<QueueTimer::State>& s, double due) {
    s->scheduled = detail::DelayScheduler::instance().schedule(due, [s](double d) { fired(s, d); });
}

}  // namespace

QueueTimer::QueueTimer(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::shared_ptr<QueueTimer> QueueTimer::start(std::shared_ptr<Queue> queue, Duration delay, Duration interval,
                                              std::function<void()> handler) {
    auto s = std::make_shared<State>(std::move(queue), std::move(handler), interval.count());
    double first = Clock::monotonic() + std::max(delay.count(), 0.0);
    auto timer = std::make_shared<QueueTimer>(s);
    // Not under the mutex: an event due at once fires inside schedule().
    uint64_t id = detail::DelayScheduler::instance().schedule(first, [s](double d) { fired(s, d); });
    MutexLock lock(s->mutex);
    if (s->scheduled == 0) s->scheduled = id;  // unless the first event already re-armed it
    return timer;
}

void QueueTimer::cancel() {
    std::function<void()> dropped;
    {
        MutexLock lock(state_->mutex);
        if (state_->cancelled) return;
        state_->cancelled = true;
        detail::DelayScheduler::instance().cancel(state_->scheduled);
        dropped.swap(state_->handler);
    }
}

bool QueueTimer::isCancelled() const {
    MutexLock lock(state_->mutex);
    return state_->cancelled;
}

}  // namespace platform
