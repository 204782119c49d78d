#include "platform/net/HttpQueue.h"

#include <algorithm>

#include "platform/net/HttpClient.h"

namespace platform {

HttpQueue::HttpQueue(int maxConcurrent) : maxConcurrent_(std::max(1, maxConcurrent)) {}

HttpQueue::~HttpQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        pending_.clear();
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

void HttpQueue::enqueue(HttpRequest request, Completion completion) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    pending_.push_back({std::move(request), std::move(completion)});
    // A new worker only when none is idle, up to the limit.
    if (idle_ == 0 && static_cast<int>(workers_.size()) < maxConcurrent_)
        workers_.emplace_back([this] { work(); });
    else
        wake_.notify_one();
}

std::size_t HttpQueue::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size() + running_;
}

void HttpQueue::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        --idle_;
        if (stopping_) return;
        Job job = std::move(pending_.front());
        pending_.pop_front();
        ++running_;
        lock.unlock();
        HttpResponse response = HttpClient::send(job.request);
        if (job.completion) job.completion(std::move(response));
        lock.lock();
        --running_;
    }
}

}  // namespace platform
