#pragma once
// Queued HTTP requests: at most a given number run at once, each on a worker thread of
// the queue; the completion runs on that worker thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/HttpMessage.h"

namespace platform {

class HttpQueue {
public:
    using Completion = std::function<void(HttpResponse)>;

    explicit HttpQueue(int maxConcurrent = 4);
    // Drops the requests that have not started and waits for the running ones.
    ~HttpQueue();
    HttpQueue(const HttpQueue&) = delete;
    HttpQueue& operator=(const HttpQueue&) = delete;

    void enqueue(HttpRequest request, Completion completion);
    // Requests waiting or running.
    std::size_t outstanding() const;

private:
    void work();

    struct Job {
        HttpRequest request;
        Completion completion;
    };
    const int maxConcurrent_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> pending_;
    std::vector<std::thread> workers_;
    int idle_ = 0;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

}  // namespace platform
