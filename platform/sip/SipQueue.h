#pragma once
// The SIP queue: one thread on which every call into the SIP stack runs. Each cycle
// runs the queued work and lets the stack handle its events for at most one second.
//
//   platform::SipQueue q("com.example.sip");
//   q.async([&] { ... stack calls ... });
//   q.after(Duration(890), [&] { ... });   // on the platform clock (fake in tests)
//
// For the test pump the thread is idle while it waits for events, busy while queued
// work runs, while a call agent handles an event of the stack, and while a request of
// ours waits for its final answer (counted as pending work, PendingWork.h), so that
// pumpUntil waits for the peer and not for simulated time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/Duration.h"

typedef struct belle_sip_stack belle_sip_stack_t;
typedef struct belle_sip_main_loop belle_sip_main_loop_t;

namespace platform {

class SipQueue {
public:
    using Task = std::function<void()>;
    explicit SipQueue(std::string label);
    // Stops the thread after its current cycle; queued work is dropped.
    ~SipQueue();
    SipQueue(const SipQueue&) = delete;
    SipQueue& operator=(const SipQueue&) = delete;

    const std::string& label() const { return label_; }
    // Any thread; never waits.
    void async(Task task);
    // Queues `task` once the platform clock's monotonic time has passed now + delay.
    // Answers an id for cancel(). Any thread, the SIP thread and timer callbacks included.
    uint64_t after(Duration delay, Task task);
    void cancel(uint64_t timerId);
    bool isCurrent() const;

    // The stack, made on the SIP thread when the queue starts (SIP thread only).
    belle_sip_stack_t* stack() const;

    // Drops a reference to a stack object (a provider, a listening point) on the loop's
    // next turn, after the events the stack has put off to that turn: a deleted dialog
    // tells its provider's listeners of its end there and reads the provider then, so
    // the provider must live until that has run. The queue's last turn runs them too.
    // SIP thread only.
    void releaseOnNextTurn(void* stackObject);

    struct State;

private:
    const std::string label_;
    std::shared_ptr<State> state_;
};

// The SIP stack's version text.
std::string sipStackVersion();

// Where the stack's log lines go (levels above debug, 1 to 10000 bytes each); an
// empty function stops forwarding. Lines come on the thread that logs them.
void setSipStackLogSink(std::function<void(const std::string& line)> sink);

// A random version-4 UUID in its text form ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx").
std::string makeRandomUuid();

}  // namespace platform
