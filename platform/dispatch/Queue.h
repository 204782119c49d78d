#pragma once
// Dispatch queues.
//   Queue::main()              the main queue: tasks run in order on the main run loop.
//   Queue::global(priority)    concurrent queues over a shared pool of threads.
//   Queue::serial("label")     a serial queue: tasks run one at a time, in order.
//
//   q->async(task);            queue and return
//   q->sync(task);             run and wait; inline when the caller already runs on q
//   q->after(300ms, task);     queue once the clock has passed now + 0.3 s
//   q->setSpecific(&kKey, value); Queue::getSpecific(&kKey)   // queue-specific values
//
// sync() on a serial queue runs the task on the calling thread once the queue is
// free (the tasks queued before it have run). A thread that runs a task of a queue,
// directly or through nested sync calls into other queues, runs further sync calls
// into that queue inline, so re-entry never deadlocks. sync() on the main queue from
// another thread waits for the main run loop; on the main thread it runs inline.
// Destroying a serial queue lets its queued tasks finish first.
// As with any dispatch queue, the main thread must not wait (sync) on a queue whose
// running task waits for the main thread; tests keep the main loop going with
// pumpUntil (Pump.h) instead.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/dispatch/Duration.h"

namespace platform {

class Queue : public std::enable_shared_from_this<Queue> {
public:
    using Task = std::function<void()>;
    enum class Kind { Main, Global, Serial };
    enum class Priority { High, Default, Low, Background };

    static std::shared_ptr<Queue> main();
    static std::shared_ptr<Queue> global(Priority priority = Priority::Default);
    static std::shared_ptr<Queue> serial(std::string label);

    ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    const std::string& label() const { return label_; }
    Kind kind() const { return kind_; }

    void async(Task task);
    void sync(const Task& task);
    // sync() with a result.
    template <class F>
    auto syncResult(F&& f) -> decltype(f()) {
        using R = decltype(f());
        if constexpr (std::is_void_v<R>) {
            sync(std::forward<F>(f));
        } else {
            std::optional<R> out;
            sync([&] { out.emplace(f()); });
            return std::move(*out);
        }
    }
    // Queues `task` once Clock::monotonic() has passed now + delay.
    void after(Duration delay, Task task);

    // Serial queues: once the process begins to exit, the queue drops the tasks it has not
    // started (and any queued later), and exit waits up to `limit` for the task it runs,
    // before the process's statics are destroyed. For queues whose tasks may still be
    // running at exit (network jobs): no task of theirs then runs into destroyed state.
    // Statics a task uses must be made before this call to be safe at exit.
    void finishBeforeExit(Duration limit);
    // True once exit waits for such queues: a long task may end early.
    static bool exitBegun();

    // True when the calling code runs on this queue (for the main queue: on the
    // main thread).
    bool isCurrent() const;

    // Queue-specific values. getSpecific looks at the queues the calling code runs
    // on, innermost first, and answers the first value under `key`, or null.
    void setSpecific(const void* key, std::shared_ptr<void> value);
    std::shared_ptr<void> specific(const void* key) const;
    static std::shared_ptr<void> getSpecific(const void* key);

    struct State;

private:
    Queue(Kind kind, std::string label, Priority priority);
    const Kind kind_;
    const std::string label_;
    const Priority priority_;
    std::shared_ptr<State> state_;
};

// Runs `task` on the main thread and waits for it; inline on the main thread.
void runOnMainAndWait(const std::function<void()>& task);
// Queues `task` on the main queue.
void runOnMain(std::function<void()> task);

}  // namespace platform
