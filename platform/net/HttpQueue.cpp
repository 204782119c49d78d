/*
 * Runs queued requests on a bounded number of detached threads. enqueue adds a job and starts a
 * thread only while fewer than the limit are at work; a thread takes jobs from the front until the
 * queue is empty, then leaves. Threads share ownership of State, whose mutex guards the queue, the
 * count and the stop flag.
 */
#include "platform/net/HttpQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include "platform/base/Mutex.h"
#include "platform/dispatch/Thread.h"
#include "platform/net/HttpClient.h"

namespace platform {

struct HttpQueue::State {
    struct Job {
        HttpRequest request;
        Completion completion;
    };
    // A limit of zero or less becomes 1, since otherwise no thread would ever start.
    explicit State(int max) : maxConcurrent(std::max(1, max)) {}

    const int maxConcurrent;
    Mutex mutex;
    std::condition_variable idle;
    std::deque<Job> pending GUARDED_BY(mutex);
    int running GUARDED_BY(mutex) = 0;  // threads at work
    bool stopping GUARDED_BY(mutex) = false;

    // One thread serves jobs until none is left.
    static void serve(const std::shared_ptr<State>& s) {
        MutexLock lock(s->mutex);
        while (!s->pending.empty() && !s->stopping) {
            Job job = std::move(s->pending.front());
            s->pending.pop_front();
            // The lock is open during the exchange and the completion, so a completion may call
            // enqueue.
            lock.unlock();
            HttpResponse response = HttpClient::send(job.request);
            if (job.completion) job.completion(std::move(response));
            // Frees the request and the completion's captures outside the lock, and before the
            // destructor can count this thread as finished.
            job = Job{};
            lock.lock();
        }
        --s->running;
        s->idle.notify_all();
    }
};

HttpQueue::HttpQueue(int maxConcurrent) : state_(std::make_shared<State>(maxConcurrent)) {}

HttpQueue::~HttpQueue() {
    MutexLock lock(state_->mutex);
    state_->stopping = true;
    state_->pending.clear();
    while (state_->running != 0) lock.wait(state_->idle);
}

void HttpQueue::enqueue(HttpRequest request, Completion completion) {
    MutexLock lock(state_->mutex);
    if (state_->stopping) return;
    state_->pending.push_back({std::move(request), std::move(completion)});
    if (state_->running < state_->maxConcurrent) {
        ++state_->running;
        Thread::detach([s = state_] { State::serve(s); }, "http");
    }
}

std::size_t HttpQueue::outstanding() const {
    MutexLock lock(state_->mutex);
    return state_->pending.size() + static_cast<std::size_t>(state_->running);
}

}  // namespace platform
