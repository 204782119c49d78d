/*
 * Keeps a timer's fire date, validity and callback under its own mutex, while the run loop it is
 * attached to decides when to call takeIfDue. Changes to the date or validity wake that loop after
 * the mutex is released, because the loop locks itself first and the timer second.
 */
#include "platform/dispatch/Timer.h"

#include <algorithm>
#include <limits>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchInternal.h"
#include "platform/dispatch/RunLoop.h"

namespace platform {

using detail::kMaxCatchUp;

// A repeating interval is at least 0.0001 s, since takeIfDue divides by it; a negative one-shot
// delay counts as 0.
Timer::Timer(Duration interval, bool repeats, Callback callback)
    : interval_(repeats ? std::max(interval.count(), 1e-4) : std::max(interval.count(), 0.0)),
      repeats_(repeats),
      callback_(std::move(callback)),
      fireDate_(Clock::monotonic() + std::max(interval.count(), 0.0)) {}

std::shared_ptr<Timer> Timer::create(Duration interval, bool repeats, Callback callback) {
    return std::make_shared<Timer>(interval, repeats, std::move(callback));
}

std::shared_ptr<Timer> Timer::scheduled(Duration interval, bool repeats, Callback callback) {
    auto t = create(interval, repeats, std::move(callback));
    RunLoop::current()->addTimer(t);
    return t;
}

double Timer::distantFuture() { return std::numeric_limits<double>::infinity(); }

double Timer::fireDate() const {
    MutexLock lock(mutex_);
    return fireDate_;
}

void Timer::setFireDate(double date) {
    std::shared_ptr<RunLoop> loop;
    {
        MutexLock lock(mutex_);
        if (!valid_) return;
        fireDate_ = date;
        loop = loop_.lock();
    }
    if (loop) loop->wakeUp();
}

void Timer::setFireDateAfter(Duration delay) { setFireDate(Clock::monotonic() + delay.count()); }

bool Timer::isValid() const {
    MutexLock lock(mutex_);
    return valid_;
}

void Timer::invalidate() {
    std::shared_ptr<RunLoop> loop;
    // Outlives the locked block, so the callback's captures are destroyed without the mutex held
    // and may use this timer.
    Callback dropped;
    {
        MutexLock lock(mutex_);
        valid_ = false;
        dropped.swap(callback_);
        loop = loop_.lock();
    }
    if (loop) loop->wakeUp();
}

void Timer::attach(const std::shared_ptr<RunLoop>& loop) {
    MutexLock lock(mutex_);
    loop_ = loop;
}

bool Timer::takeIfDue(double now, Callback& callback) {
    MutexLock lock(mutex_);
    if (!valid_ || fireDate_ > now) return false;
    if (repeats_) {
        fireDate_ += interval_;
        // With date 10, interval 1 and now 12.5, the timer fires for 10, 11 and 12 and then waits
        // for 13. When more than kMaxCatchUp intervals remain overdue, the rest are skipped.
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
        MutexLock lock(mutex_);
        if (!valid_) return;
        if (repeats_) {
            cb = callback_;
        } else {
            // Ended before the callback runs, so a one-shot timer cannot fire again from inside
            // it.
            valid_ = false;
            cb.swap(callback_);
        }
    }
    if (cb) cb(*this);
}

}  // namespace platform
