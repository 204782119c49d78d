/*
 * Runs a repeating timer whose events pass the current count to the delegate and then move it by
 * one. An event that finds a stop asked for, or a count-down used up, ends the run through
 * finish() instead. Events arrive on a global queue and wait while the main thread runs the
 * delegate call, so a slow delegate holds up its event.
 */
#include "app/foundation/TimerTicker.h"

#include "app/foundation/TimerTickerManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/QueueTimer.h"

namespace {
constexpr platform::Duration kDownInterval = std::chrono::seconds(1);
constexpr platform::Duration kUpInterval = std::chrono::milliseconds(100);
}  // namespace

std::shared_ptr<TimerTickerDelegate> TimerTicker::delegate() const {
    platform::MutexLock lock(mutex_);
    return delegate_.lock();
}

void TimerTicker::setDelegate(const std::shared_ptr<TimerTickerDelegate>& delegate) {
    platform::MutexLock lock(mutex_);
    delegate_ = delegate;
}

std::string TimerTicker::keyValue() const {
    platform::MutexLock lock(mutex_);
    return keyValue_;
}

void TimerTicker::setKeyValue(const std::string& key) {
    platform::MutexLock lock(mutex_);
    keyValue_ = key;
}

std::shared_ptr<platform::QueueTimer> TimerTicker::startSource(platform::Duration interval,
                                                               void (TimerTicker::*event)()) {
    auto self = shared_from_this();
    // Held while starting: the first event comes at once on another thread and must
    // find the source recorded.
    platform::MutexLock lock(mutex_);
    // The handler keeps the ticker alive until the source is cancelled.
    source_ = platform::QueueTimer::start(platform::Queue::global(), platform::Duration::zero(), interval,
                                          [self, event] { (self.get()->*event)(); });
    return source_;
}

std::shared_ptr<platform::QueueTimer> TimerTicker::timeTickerDown() {
    // Cleared before the start, since the first event comes at once and would end the run on a
    // leftover request.
    setDownStop(false);
    return startSource(kDownInterval, &TimerTicker::countDownEvent);
}

std::shared_ptr<platform::QueueTimer> TimerTicker::timeTickerUp() {
    setUpStop(false);
    return startSource(kUpInterval, &TimerTicker::countUpEvent);
}

// keyValue() gives up this ticker's mutex before the manager locks its registry; when retargeting,
// the manager takes the two the other way round, registry first.
void TimerTicker::removeSelfFromTimerTickerManager() { TimerTickerManager::removeTimerTicker(keyValue(), this); }

void TimerTicker::countDownEvent() {
    int count = time_ticker();
    if (count > 0 && !downStop()) {
        platform::runOnMainAndWait([this, count] {
            if (auto d = delegate()) d->onTimerTicker(count);
        });
        // Lowered after the callback: a start at 2 tells 2, then 1, and the third event stops
        // without telling 0.
        timeTicker_.fetch_sub(1);
    } else {
        finish();
    }
}

void TimerTicker::countUpEvent() {
    if (upStop()) {
        finish();
    } else {
        int count = time_ticker();
        platform::runOnMainAndWait([this, count] {
            if (auto d = delegate()) d->onTimerTicker(count);
        });
        timeTicker_.fetch_add(1);
    }
}

void TimerTicker::finish() {
    std::shared_ptr<platform::QueueTimer> source;
    {
        platform::MutexLock lock(mutex_);
        source.swap(source_);
    }
    if (source) source->cancel();
    // Unregistered before the delegate hears of the stop, so a start made from onTimerStop gets a
    // new ticker instead of retargeting this ended one.
    removeSelfFromTimerTickerManager();
    platform::runOnMainAndWait([this] {
        if (auto d = delegate()) d->onTimerStop();
    });
}
