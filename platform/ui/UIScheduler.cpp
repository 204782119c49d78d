#include "platform/ui/UIScheduler.h"

#include "platform/dispatch/Clock.h"

namespace platform {

UIScheduler& UIScheduler::shared() {
    static UIScheduler* s = new UIScheduler();
    return *s;
}

int UIScheduler::schedule(double delay, std::function<void()> fn) {
    double due = Clock::monotonic() + (delay > 0 ? delay : 0);
    std::lock_guard<std::mutex> lock(mutex_);
    int id = nextId_++;
    timers_.emplace(std::make_pair(due, id), std::move(fn));
    return id;
}

void UIScheduler::cancel(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

int UIScheduler::fireDue() {
    int ran = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (timers_.empty() || timers_.begin()->first.first > Clock::monotonic()) break;
            fn = std::move(timers_.begin()->second);
            timers_.erase(timers_.begin());
        }
        fn();
        ++ran;
    }
    return ran;
}

std::optional<double> UIScheduler::nextDueTime() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

size_t UIScheduler::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.size();
}

}  // namespace platform
