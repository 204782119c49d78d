#pragma once
// Work in flight away from the main thread, counted for the test pump. pumpUntil
// (Pump.h) moves a fake clock on only while nothing is counted, so simulated time
// never overtakes work that is still running: a queued task, a busy thread, a
// datagram the poller has not looked at yet, a request waiting for its answer.
//
//   platform::beginPendingWork();     // a request went out: its answer is on the way
//   platform::endPendingWork();       // the answer was handed over (any thread)
//
//   { platform::PendingWorkScope running; task(); }
//
// A PendingWorkScope counts nothing itself; it marks the calling thread as running
// counted work, so that Thread::sleepFor gives that thread's unit back while it
// sleeps on the clock and takes it again when it wakes.
namespace platform {

// One unit of work begins; every begin is matched by exactly one end, on any thread.
void beginPendingWork();
void endPendingWork();
// Units in flight now.
long pendingWorkCount();

class PendingWorkScope {
public:
    PendingWorkScope();
    ~PendingWorkScope();
    PendingWorkScope(const PendingWorkScope&) = delete;
    PendingWorkScope& operator=(const PendingWorkScope&) = delete;

    // True while the calling thread is inside a scope.
    static bool isActive();
};

}  // namespace platform
