/*
 * Keeps an id-to-timer table for delayed main-loop callbacks; whichever erases an id first, the
 * firing callback or cancel, decides whether the function runs.
 */
#include "platform/ui/UIScheduler.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Timer.h"
#include "platform/base/Mutex.h"

namespace platform {

UIScheduler& UIScheduler::shared() {
    static UIScheduler* s = new UIScheduler();
    return *s;
}

int UIScheduler::schedule(double delay, std::function<void()> fn) {
    // Held until the timer is stored, so a callback that fires at once waits and still finds its
    // id.
    MutexLock lock(mutex_);
    int id = nextId_++;
    auto timer = RunLoop::main()->performAfter(Duration(delay > 0 ? delay : 0), [this, id, fn = std::move(fn)] {
        {
            MutexLock lock(mutex_);
            if (!timers_.erase(id)) return;  // cancelled
        }
        // Runs unlocked, so fn may call schedule or cancel.
        fn();
    });
    timers_[id] = timer;
    return id;
}

void UIScheduler::cancel(int id) {
    std::shared_ptr<Timer> timer;
    {
        MutexLock lock(mutex_);
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        timer = it->second;
        timers_.erase(it);
    }
    if (timer) timer->invalidate();
}

size_t UIScheduler::pendingCount() const {
    MutexLock lock(mutex_);
    return timers_.size();
}

}  // namespace platform
