#include "platform/dispatch/Queue.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchInternal.h"
#include "platform/dispatch/PendingWork.h"
#include "platform/dispatch/RunLoop.h"

namespace platform {

struct Queue::State {
    explicit State(Kind k) : kind(k) {}
    const Kind kind;

    struct Waiter {
        bool granted = false;
    };
    struct Item {
        Task task;
        Waiter* waiter = nullptr;
    };

    Mutex mutex;
    std::condition_variable cv;
    std::deque<Item> items GUARDED_BY(mutex);
    bool busy GUARDED_BY(mutex) = false;  // a task of the queue is running (on the worker or a sync caller)
    bool stopping GUARDED_BY(mutex) = false;
    bool workerStarted GUARDED_BY(mutex) = false;
    bool exiting GUARDED_BY(mutex) = false;  // the process exits: tasks not started are dropped

    mutable Mutex specificMutex;
    std::unordered_map<const void*, std::shared_ptr<void>> specifics GUARDED_BY(specificMutex);

    std::shared_ptr<void> specific(const void* key) const {
        MutexLock lock(specificMutex);
        auto it = specifics.find(key);
        return it == specifics.end() ? nullptr : it->second;
    }
};

namespace {

// The queues the calling thread runs tasks of, outermost first.
thread_local std::vector<const Queue::State*> t_queues;

struct QueueScope {
    explicit QueueScope(const Queue::State* s) { t_queues.push_back(s); }
    ~QueueScope() { t_queues.pop_back(); }
    QueueScope(const QueueScope&) = delete;
    QueueScope& operator=(const QueueScope&) = delete;
};

bool onQueue(const Queue::State* s) {
    for (auto* q : t_queues)
        if (q == s) return true;
    return false;
}

// Threads shared by the global queues; grows while every thread is busy, so that a
// task waiting on another (or on the main thread) never starves the rest.
class GlobalPool {
public:
    static GlobalPool& instance() {
        static auto* p = new GlobalPool();  // never destroyed: its threads outlive exit
        return *p;
    }
    void submit(Queue::Priority priority, std::function<void()> job) {
        MutexLock lock(mutex_);
        jobs_[static_cast<int>(priority)].push_back(std::move(job));
        if (idle_ == 0 && threads_ < kMaxThreads) {
            ++threads_;
            std::thread([this] { work(); }).detach();
        } else {
            cv_.notify_one();
        }
    }

private:
    static constexpr int kMaxThreads = 64;
    void work() {
        MutexLock lock(mutex_);
        for (;;) {
            std::function<void()> job;
            for (auto& q : jobs_) {
                if (!q.empty()) {
                    job = std::move(q.front());
                    q.pop_front();
                    break;
                }
            }
            if (!job) {
                ++idle_;
                lock.wait(cv_);
                --idle_;
                continue;
            }
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
        }
    }
    Mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_[4] GUARDED_BY(mutex_);
    int threads_ GUARDED_BY(mutex_) = 0;
    int idle_ GUARDED_BY(mutex_) = 0;
};

// Hands the queue to the next waiting sync caller, or lets the worker take the
// next task. Called with the state's mutex held.
void dispatchNextLocked(const std::shared_ptr<Queue::State>& s) REQUIRES(s->mutex);

void workerLoop(std::shared_ptr<Queue::State> s) {
    MutexLock lock(s->mutex);
    for (;;) {
        while (!((!s->busy && !s->items.empty() && !s->items.front().waiter) ||
                 (s->stopping && s->items.empty() && !s->busy)))
            lock.wait(s->cv);
        if (s->items.empty()) break;
        Queue::Task task = std::move(s->items.front().task);
        s->items.pop_front();
        s->busy = true;
        lock.unlock();
        {
            PendingWorkScope counted;
            QueueScope scope(s.get());
            task();
        }
        task = nullptr;  // its captures may hold the last reference to the queue
        lock.lock();
        s->busy = false;
        dispatchNextLocked(s);
        if (s->exiting) s->cv.notify_all();
        lock.unlock();
        endPendingWork();
        lock.lock();
    }
    s->workerStarted = false;
}

void dispatchNextLocked(const std::shared_ptr<Queue::State>& s) {
    if (s->busy || s->items.empty()) return;
    auto& front = s->items.front();
    if (front.waiter) {
        front.waiter->granted = true;
        s->items.pop_front();
        s->busy = true;
    } else if (!s->workerStarted) {
        s->workerStarted = true;
        std::thread(workerLoop, s).detach();
    }
    s->cv.notify_all();
}

}  // namespace

Queue::Queue(Kind kind, std::string label, Priority priority)
    : kind_(kind), label_(std::move(label)), priority_(priority), state_(std::make_shared<State>(kind)) {}

Queue::~Queue() {
    // The worker finishes the queued tasks, then ends.
    MutexLock lock(state_->mutex);
    state_->stopping = true;
    state_->cv.notify_all();
}

std::shared_ptr<Queue> Queue::main() {
    static auto* q = new std::shared_ptr<Queue>(new Queue(Kind::Main, "main", Priority::Default));
    return *q;
}

std::shared_ptr<Queue> Queue::global(Priority priority) {
    static auto* queues = [] {
        auto* v = new std::vector<std::shared_ptr<Queue>>();
        const char* names[] = {"global.high", "global.default", "global.low", "global.background"};
        for (int i = 0; i < 4; ++i)
            v->push_back(std::shared_ptr<Queue>(new Queue(Kind::Global, names[i], static_cast<Priority>(i))));
        return v;
    }();
    return (*queues)[static_cast<int>(priority)];
}

std::shared_ptr<Queue> Queue::serial(std::string label) {
    return std::shared_ptr<Queue>(new Queue(Kind::Serial, std::move(label), Priority::Default));
}

void Queue::async(Task task) {
    switch (kind_) {
    case Kind::Main: {
        auto s = state_;
        RunLoop::main()->perform([s, task = std::move(task)] {
            QueueScope scope(s.get());
            task();
        });
        return;
    }
    case Kind::Global: {
        auto s = state_;
        beginPendingWork();
        GlobalPool::instance().submit(priority_, [s, task = std::move(task)]() mutable {
            {
                PendingWorkScope counted;
                QueueScope scope(s.get());
                task();
            }
            task = nullptr;
            endPendingWork();
        });
        return;
    }
    case Kind::Serial: {
        MutexLock lock(state_->mutex);
        if (state_->exiting) {
            lock.unlock();
            task = nullptr;  // its captures may hold the last reference to the queue
            return;
        }
        beginPendingWork();
        state_->items.push_back({std::move(task), nullptr});
        dispatchNextLocked(state_);
        return;
    }
    }
}

void Queue::sync(const Task& task) {
    if (kind_ == Kind::Main) {
        if (isMainThread()) {
            QueueScope scope(state_.get());
            task();
            return;
        }
        Mutex m;
        std::condition_variable cv;
        bool done = false;
        auto s = state_;
        RunLoop::main()->perform([&, s] {
            {
                QueueScope scope(s.get());
                task();
            }
            MutexLock lock(m);
            done = true;
            cv.notify_all();
        });
        MutexLock lock(m);
        while (!done) lock.wait(cv);
        return;
    }
    if (kind_ == Kind::Global || onQueue(state_.get())) {
        QueueScope scope(state_.get());
        task();
        return;
    }
    auto& s = state_;
    {
        MutexLock lock(s->mutex);
        if (!s->busy && s->items.empty()) {
            s->busy = true;
        } else {
            State::Waiter waiter;
            s->items.push_back({nullptr, &waiter});
            dispatchNextLocked(s);
            while (!waiter.granted) lock.wait(s->cv);
        }
    }
    struct Release {
        const std::shared_ptr<State>& s;
        ~Release() {
            MutexLock lock(s->mutex);
            s->busy = false;
            dispatchNextLocked(s);
            if (s->exiting) s->cv.notify_all();
        }
    } release{s};
    QueueScope scope(s.get());
    task();
}

void Queue::after(Duration delay, Task task) {
    const double seconds = delay.count();
    if (seconds <= 0) {
        async(std::move(task));
        return;
    }
    auto self = shared_from_this();
    detail::DelayScheduler::instance().schedule(
        Clock::monotonic() + seconds, [self, task = std::move(task)](double) mutable { self->async(std::move(task)); });
}

namespace {

// The serial queues that finish before exit, and how long exit waits for each.
struct ExitList {
    Mutex mutex;
    std::vector<std::pair<std::weak_ptr<Queue::State>, Duration>> queues GUARDED_BY(mutex);

    static ExitList& instance() {
        static auto* list = new ExitList();  // never destroyed: read while the process exits
        return *list;
    }
};

std::atomic<bool> gExitBegun{false};

// Runs from exit: every listed queue drops what it has not started, then the running
// tasks are waited for (against the real clock: a fake one may be installed).
void finishQueuesAtExit() {
    std::vector<std::pair<std::weak_ptr<Queue::State>, Duration>> queues;
    {
        ExitList& list = ExitList::instance();
        MutexLock lock(list.mutex);
        queues.swap(list.queues);
    }
    std::vector<std::pair<std::shared_ptr<Queue::State>, Duration>> live;
    for (auto& [weak, limit] : queues) {
        auto s = weak.lock();
        if (!s) continue;
        std::deque<Queue::State::Item> dropped;
        {
            MutexLock lock(s->mutex);
            s->exiting = true;
            // Sync callers stay queued: they wait on their own threads for their turn.
            std::deque<Queue::State::Item> kept;
            for (auto& item : s->items) (item.waiter ? kept : dropped).push_back(std::move(item));
            s->items.swap(kept);
        }
        for (std::size_t i = 0; i < dropped.size(); ++i) endPendingWork();
        dropped.clear();  // outside the lock: a task's captures may own the queue
        live.emplace_back(std::move(s), limit);
    }
    gExitBegun = true;
    for (auto& [s, limit] : live) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        MutexLock lock(s->mutex);
        while ((s->busy || !s->items.empty()) && lock.waitUntil(s->cv, deadline)) {}
    }
}

}  // namespace

void Queue::finishBeforeExit(Duration limit) {
    if (kind_ != Kind::Serial) return;
    ExitList& list = ExitList::instance();
    {
        MutexLock lock(list.mutex);
        std::erase_if(list.queues, [](const auto& entry) { return entry.first.expired(); });
        list.queues.emplace_back(state_, limit);
    }
    // Exit calls handlers in the reverse order of registration, and destroys each static
    // just after the handlers registered before it was made: registered anew per queue,
    // the handler runs before the statics made until now are destroyed. Later calls find
    // the list empty.
    std::atexit(finishQueuesAtExit);
}

bool Queue::exitBegun() { return gExitBegun; }

bool Queue::isCurrent() const {
    if (kind_ == Kind::Main) return isMainThread();
    return onQueue(state_.get());
}

void Queue::setSpecific(const void* key, std::shared_ptr<void> value) {
    MutexLock lock(state_->specificMutex);
    if (value)
        state_->specifics[key] = std::move(value);
    else
        state_->specifics.erase(key);
}

std::shared_ptr<void> Queue::specific(const void* key) const { return state_->specific(key); }

std::shared_ptr<void> Queue::getSpecific(const void* key) {
    for (auto it = t_queues.rbegin(); it != t_queues.rend(); ++it)
        if (auto v = (*it)->specific(key)) return v;
    // Code on the main thread runs on the main queue.
    if (isMainThread()) return main()->specific(key);
    return nullptr;
}

void runOnMainAndWait(const std::function<void()>& task) { Queue::main()->sync(task); }

void runOnMain(std::function<void()> task) { Queue::main()->async(std::move(task)); }

}  // namespace platform
