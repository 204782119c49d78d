#include "platform/sip/SipQueue.h"

#include <belle-sip/belle-sip.h>
#include <ortp/ortp.h>
#include <signal.h>

#include <cstdarg>
#include <cstdio>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "platform/base/HookSlot.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchInternal.h"
#include "platform/dispatch/PendingWork.h"
#include "platform/sip/SipLibrary.h"
#include "platform/sip/StackInit.h"

namespace platform {

namespace {
thread_local const SipQueue::State* t_current = nullptr;

// A peer that closes its connection must never end the process: writes to a closed
// socket give EPIPE instead of the signal.
void ignoreSigpipeOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa {};
        sa.sa_handler = SIG_IGN;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGPIPE, &sa, nullptr);
    });
}
}  // namespace

struct SipQueue::State : std::enable_shared_from_this<SipQueue::State> {
    Mutex mutex;
    std::condition_variable ready;
    std::deque<Task> tasks GUARDED_BY(mutex);
    std::map<uint64_t, uint64_t> timers GUARDED_BY(mutex);  // our id -> scheduler id
    uint64_t nextTimer GUARDED_BY(mutex) = 1;
    std::atomic<bool> stopping{false};
    bool started GUARDED_BY(mutex) = false;
    // The loop as other threads may wake it: set when it runs, cleared before it goes.
    belle_sip_main_loop_t* wakeable GUARDED_BY(mutex) = nullptr;
    // SIP thread only.
    belle_sip_stack_t* stack = nullptr;
    belle_sip_main_loop_t* loop = nullptr;
    std::thread thread;

    static void runQueued(void* data) {
        auto* self = static_cast<State*>(data);
        for (;;) {
            Task task;
            {
                MutexLock lock(self->mutex);
                if (self->tasks.empty()) return;
                task = std::move(self->tasks.front());
                self->tasks.pop_front();
            }
            if (!self->stopping) {
                PendingWorkScope running;
                task();
            }
            endPendingWork();
        }
    }

    void post(Task task) {
        MutexLock lock(mutex);
        if (stopping) return;
        beginPendingWork();
        tasks.push_back(std::move(task));
        // Wakes the stack's loop, which runs the queue at once (thread-safe); under our
        // lock, so that the loop cannot go meanwhile. Without the stack the thread waits
        // for work itself.
        if (wakeable) {
            belle_sip_main_loop_do_later(wakeable, &State::runQueued, this);
        } else {
            ready.notify_all();
        }
    }

    // Without the stack's libraries (SipLibrary::error() says why) the queued work still
    // runs, in order, and what needs the stack fails: stack() is null.
    void bodyWithoutStack() {
        {
            MutexLock lock(mutex);
            started = true;
        }
        ready.notify_all();
        for (;;) {
            runQueued(this);
            MutexLock lock(mutex);
            while (tasks.empty() && !stopping) lock.wait(ready);
            if (stopping) break;
        }
        dropLeftWork();
    }

    // Drops what is left, giving back its count; nobody wakes the loop any more.
    void dropLeftWork() {
        std::deque<Task> left;
        {
            MutexLock lock(mutex);
            left.swap(tasks);
            wakeable = nullptr;
        }
        for (size_t i = 0; i < left.size(); ++i) endPendingWork();
        left.clear();
    }

    void body() {
        t_current = this;
        if (!SipLibrary::load()) {
            bodyWithoutStack();
            t_current = nullptr;
            return;
        }
        // Objects the stack hands out unowned on this thread are let go with this pool.
        belle_sip_object_pool_t* pool = belle_sip_object_pool_push();
        stack = belle_sip_stack_new(nullptr);
        loop = belle_sip_stack_get_main_loop(stack);
        {
            MutexLock lock(mutex);
            started = true;
            wakeable = loop;
        }
        ready.notify_all();
        runQueued(this);
        while (!stopping) belle_sip_main_loop_sleep(loop, 1000);
        // One last turn for what the stack put off to it (releaseOnNextTurn included);
        // queued work is no longer run (stopping).
        belle_sip_main_loop_sleep(loop, 0);
        dropLeftWork();
        belle_sip_object_unref(stack);
        belle_sip_object_unref(pool);
        stack = nullptr;
        loop = nullptr;
        t_current = nullptr;
    }
};

SipQueue::SipQueue(std::string label) : label_(std::move(label)), state_(std::make_shared<State>()) {
    ignoreSigpipeOnce();
    initSipStackOnce();  // the thread logs from its first moment
    detail::ensureClockLink();
    auto* s = state_.get();
    s->thread = std::thread([s] { s->body(); });
    MutexLock lock(s->mutex);
    while (!s->started) lock.wait(s->ready);
}

SipQueue::~SipQueue() {
    auto* s = state_.get();
    std::map<uint64_t, uint64_t> timers;
    {
        MutexLock lock(s->mutex);
        timers.swap(s->timers);
    }
    for (auto& [id, sched] : timers)
        if (sched) detail::DelayScheduler::instance().cancel(sched);
    {
        // Under the lock: the thread may end its loop as soon as it sees `stopping`.
        MutexLock lock(s->mutex);
        s->stopping = true;
        if (s->wakeable)
            belle_sip_main_loop_do_later(
                s->wakeable, [](void* d) { belle_sip_main_loop_quit(static_cast<belle_sip_main_loop_t*>(d)); },
                s->wakeable);
    }
    s->ready.notify_all();  // the thread without a stack waits on it
    if (s->thread.joinable()) {
        if (s->thread.get_id() == std::this_thread::get_id()) {
            s->thread.detach();
        } else {
            s->thread.join();
        }
    }
}

void SipQueue::async(Task task) { state_->post(std::move(task)); }

uint64_t SipQueue::after(Duration delay, Task task) {
    std::weak_ptr<State> weak = state_;
    uint64_t id;
    {
        // The entry exists before the scheduler knows the timer: a timer already due
        // fires inside schedule() on this thread and takes its entry out itself.
        MutexLock lock(state_->mutex);
        id = state_->nextTimer++;
        state_->timers[id] = 0;
    }
    auto shared = std::make_shared<Task>(std::move(task));
    // Never under our lock: the scheduler may fire due timers here, whose callbacks lock it.
    uint64_t sched =
        detail::DelayScheduler::instance().schedule(Clock::monotonic() + delay.count(), [weak, id, shared](double) {
            auto s = weak.lock();
            if (!s) return;
            {
                MutexLock l(s->mutex);
                if (!s->timers.erase(id)) return;
            }
            s->post(std::move(*shared));
        });
    bool cancelled = false;
    {
        MutexLock lock(state_->mutex);
        auto it = state_->timers.find(id);
        if (it != state_->timers.end()) {
            it->second = sched;
        } else {
            // Fired already (harmless to cancel) or cancelled before the id was known.
            cancelled = true;
        }
    }
    if (cancelled) detail::DelayScheduler::instance().cancel(sched);
    return id;
}

void SipQueue::cancel(uint64_t timerId) {
    uint64_t sched = 0;
    {
        MutexLock lock(state_->mutex);
        auto it = state_->timers.find(timerId);
        if (it == state_->timers.end()) return;
        sched = it->second;
        state_->timers.erase(it);
    }
    if (sched) detail::DelayScheduler::instance().cancel(sched);
}

bool SipQueue::isCurrent() const { return t_current == state_.get(); }

belle_sip_stack_t* SipQueue::stack() const { return state_->stack; }

void SipQueue::releaseOnNextTurn(void* stackObject) {
    if (!stackObject) return;
    if (!state_->loop) {  // the loop has ended: nothing is put off any more
        belle_sip_object_unref(stackObject);
        return;
    }
    belle_sip_main_loop_do_later(
        state_->loop, [](void* object) { belle_sip_object_unref(object); }, stackObject);
}

std::string sipStackVersion() {
    const char* version = belle_sip_version_to_string();
    return version ? version : "";  // null without the library
}

namespace {

HookSlot<void(const std::string&)> g_logSink;

void forwardStackLog(const char*, BctbxLogLevel level, const char* fmt, va_list args) {
    if (level == BCTBX_LOG_DEBUG) return;
    std::function<void(const std::string&)> sink = g_logSink.get();
    if (!sink) return;
    char buf[10001];
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(buf, sizeof buf, fmt, copy);
    va_end(copy);
    if (n < 1 || n > 10000) return;
    sink(std::string(buf, static_cast<size_t>(n)));
}

}  // namespace

void initSipStackOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The logging library's handlers and levels are plain globals that every logging
        // thread reads: they are set here, once, before any stack thread exists, and the
        // sink is swapped under its own lock afterwards.
        bctbx_set_log_handler_for_domain(forwardStackLog, BELLE_SIP_LOG_DOMAIN);
        belle_sip_set_log_level(BCTBX_LOG_MESSAGE);
        ortp_init();
        bctbx_set_log_level_mask("ortp", BCTBX_LOG_FATAL);  // late packets are routine here
    });
}

void setSipStackLogSink(std::function<void(const std::string&)> sink) {
    initSipStackOnce();
    g_logSink.set(std::move(sink));
}

std::string makeRandomUuid() {
    unsigned char b[16];
    std::random_device rd;
    for (auto& c : b) c = static_cast<unsigned char>(rd() & 0xff);
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0xf];
    }
    return out;
}

}  // namespace platform
