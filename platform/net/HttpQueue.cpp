#include "platform/net/HttpQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/dispatch/Thread.h"
#include "platform/net/HttpClient.h"

namespace platform {

struct HttpQueue::State {
    struct Job {
        HttpRequest request;
        Completion completion;
    };
    explicit State(int max) : maxConcurrent(std::max(1, max)) {}

    const int maxConcurrent;
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> pending;
    int running = 0;  // threads at work
    bool stopping = false;

    // One thread serves jobs until none is left.
    static void serve(const std::shared_ptr<State>& s) {
        std::unique_lock<std::mutex> lock(s->mutex);
        while (!s->pending.empty() && !s->stopping) {
            Job job = std::move(s->pending.front());
            s->pending.pop_front();
            lock.unlock();
            HttpResponse response = HttpClient::send(job.request);
            if (job.completion) job.completion(std::move(response));
            job = Job{};
            lock.lock();
        }
        --s->running;
        s->idle.notify_all();
    }
};

HttpQueue::HttpQueue(int maxConcurrent) : state_(std::make_shared<State>(maxConcurrent)) {}

HttpQueue::~HttpQueue() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    state_->pending.clear();
    state_->idle.wait(lock, [this] { return state_->running == 0; });
}

void HttpQueue::enqueue(HttpRequest request, Completion completion) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->stopping) return;
    state_->pending.push_back({std::move(request), std::move(completion)});
    if (state_->running < state_->maxConcurrent) {
        ++state_->running;
        Thread::detach([s = state_] { State::serve(s); }, "http");
    }
}

std::size_t HttpQueue::outstanding() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->pending.size() + static_cast<std::size_t>(state_->running);
}

}  // namespace platform
