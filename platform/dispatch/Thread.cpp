#include "platform/dispatch/Thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"

#include "platform/dispatch/DispatchInternal.h"
#include "platform/dispatch/PendingWork.h"
#include "platform/dispatch/RunLoop.h"

namespace platform {

namespace {
thread_local std::weak_ptr<Thread> t_thread;
}

Thread::Thread(std::function<void()> body, std::string name)
    : body_(std::move(body)), name_(std::move(name)), loop_(std::make_shared<RunLoop>(false)) {}

std::shared_ptr<Thread> Thread::create(std::function<void()> body, std::string name) {
    return std::make_shared<Thread>(std::move(body), std::move(name));
}

std::shared_ptr<Thread> Thread::startWithRunLoop(std::string name) {
    auto thread = create(nullptr, std::move(name));
    thread->start();
    return thread;
}

void Thread::detach(std::function<void()> body, std::string name) { create(std::move(body), std::move(name))->start(); }

std::shared_ptr<Thread> Thread::current() { return t_thread.lock(); }

bool Thread::isMainThread() { return platform::isMainThread(); }

std::shared_ptr<RunLoop> Thread::runLoop() const { return loop_; }

namespace {

// Maps 0..1 onto nice 19..-20 around the starter's own nice (inherited by the new
// thread), so a lower priority always runs nicer than its starter even in a process
// started niced; a refused change is ignored.
void applyPriority(double priority) {
    if (priority == 0.5 || priority != priority) return;
    const double clamped = std::clamp(priority, 0.0, 1.0);
    const int offset = static_cast<int>(std::lround((0.5 - clamped) * (clamped < 0.5 ? 38.0 : 40.0)));
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int inherited = getpriority(PRIO_PROCESS, tid);
    if (inherited == -1 && errno != 0) return;
    setpriority(PRIO_PROCESS, tid, std::clamp(inherited + offset, -20, 19));
}

}  // namespace

void Thread::start() {
    if (started_.exchange(true)) return;
    detail::registerLoop(loop_);
    loop_->setTracked(true);  // busy from now until its body waits in the loop or ends
    auto self = shared_from_this();
    std::thread([self] {
        if (!self->name_.empty()) pthread_setname_np(pthread_self(), self->name_.substr(0, 15).c_str());
        applyPriority(self->priority());
        t_thread = self;
        self->loop_->makeCurrent();
        PendingWorkScope counted;
        if (self->body_) {
            self->body_();
        } else {
            while (!self->isCancelled())
                if (self->loop_->runOnce() == RunLoop::Result::Stopped) break;
        }
        self->body_ = nullptr;
        self->finished_ = true;
        self->loop_->setTracked(false);
    }).detach();
}

void Thread::sleepFor(Duration span) {
    const double seconds = span.count();
    if (seconds <= 0) return;
    struct Wake {
        Mutex mutex;
        std::condition_variable cv;
        bool done GUARDED_BY(mutex) = false;
    };
    auto wake = std::make_shared<Wake>();
    const bool counted = PendingWorkScope::isActive();
    detail::DelayScheduler::instance().schedule(Clock::monotonic() + seconds, [wake, counted](double) {
        // Busy again from the moment the time comes, so the pump waits for this thread.
        if (counted) beginPendingWork();
        MutexLock lock(wake->mutex);
        wake->done = true;
        wake->cv.notify_all();
    });
    if (counted) endPendingWork();  // asleep: the pump may move the clock on
    MutexLock lock(wake->mutex);
    while (!wake->done) lock.wait(wake->cv);
}

void Thread::cancel() {
    cancelled_ = true;
    loop_->stop();
}

}  // namespace platform
