#pragma once
// Queued HTTP requests: at most a given number run at once, each on a thread of the
// program's own (so that the test pump waits for them); the completion runs on that
// thread.
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/net/HttpMessage.h"

namespace platform {

class HttpQueue {
public:
    using Completion = std::function<void(HttpResponse)>;

    explicit HttpQueue(int maxConcurrent = 4);
    // Drops the requests that have not started and waits for the running ones; must not
    // run inside one of this queue's completions.
    ~HttpQueue();
    HttpQueue(const HttpQueue&) = delete;
    HttpQueue& operator=(const HttpQueue&) = delete;

    void enqueue(HttpRequest request, Completion completion);
    // Requests waiting or running.
    std::size_t outstanding() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
