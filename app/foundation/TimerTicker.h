#pragma once
// A shared running count for pages: counts down by one every second, or up by one
// every tenth of a second, on the default global queue, and tells its delegate on
// the main thread. Pages start and stop tickers through TimerTickerManager, which
// keeps one ticker per delegate class.
#include <atomic>
#include <memory>
#include <string>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Duration.h"

namespace platform {
class QueueTimer;
}

class TimerTickerDelegate {
public:
    virtual ~TimerTickerDelegate() = default;
    virtual void onTimerTicker(int count) = 0;
    virtual void onTimerStop() = 0;
};

class TimerTicker : public std::enable_shared_from_this<TimerTicker> {
public:
    bool upStop() const { return upStop_.load(); }
    void setUpStop(bool v) { upStop_ = v; }
    bool downStop() const { return downStop_.load(); }
    void setDownStop(bool v) { downStop_ = v; }
    int time_ticker() const { return timeTicker_.load(); }
    void setTime_ticker(int v) { timeTicker_ = v; }
    // Not owned: a page that has gone away reads as no delegate.
    std::shared_ptr<TimerTickerDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<TimerTickerDelegate>& delegate);
    std::string keyValue() const;
    void setKeyValue(const std::string& key);

    // Clears the down-stop request and starts a repeating timer that fires at once
    // and then every second; returns the timer source.
    std::shared_ptr<platform::QueueTimer> timeTickerDown();
    // Clears the up-stop request and starts a repeating timer that fires at once and
    // then every 0.1 second; returns the timer source.
    std::shared_ptr<platform::QueueTimer> timeTickerUp();
    // Removes this ticker from the manager's registry (only while it is the one
    // registered under its key).
    void removeSelfFromTimerTickerManager();

private:
    void countDownEvent();
    void countUpEvent();
    void finish();
    std::shared_ptr<platform::QueueTimer> startSource(platform::Duration interval, void (TimerTicker::*event)());

    // The count and the flags are written on the timer queue and on the main
    // thread, so they are atomic; the delegate and key are guarded by the mutex.
    std::atomic<bool> upStop_{false};
    std::atomic<bool> downStop_{false};
    std::atomic<int> timeTicker_{0};
    mutable platform::Mutex mutex_;
    std::weak_ptr<TimerTickerDelegate> delegate_ GUARDED_BY(mutex_);
    std::string keyValue_ GUARDED_BY(mutex_);
    std::shared_ptr<platform::QueueTimer> source_ GUARDED_BY(mutex_);
};
