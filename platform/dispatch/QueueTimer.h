#pragma once
// A timer whose handler runs on a queue (the dispatch timer source):
//   auto t = platform::QueueTimer::start(platform::Queue::global(), 0s, 1s, [] { ... });
//   t->cancel();
// The first event comes `delay` after the start (0: at once), then one every
// `interval` on Clock::monotonic(); an interval of 0 or less fires once.
// Events of one timer never overlap: when the clock jumps over several, they run one
// after the other. The timer (and what its handler holds) stays alive until cancelled.
#include <functional>
#include <memory>

#include "platform/dispatch/Duration.h"

namespace platform {

class Queue;

class QueueTimer : public std::enable_shared_from_this<QueueTimer> {
public:
    static std::shared_ptr<QueueTimer> start(std::shared_ptr<Queue> queue, Duration delay, Duration interval,
                                             std::function<void()> handler);
    // No handler runs after cancel() returns, except one already running.
    void cancel();
    bool isCancelled() const;

    struct State;
    explicit QueueTimer(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
