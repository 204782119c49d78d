/*
 * Moves datagrams between UDP sockets and the delegate queues of their owners. beginReceiving
 * hands a socket's shared state to one process-wide poller thread, which polls, drains readable
 * sockets and queues one task for each datagram; the tasks check again that the socket is open
 * before calling onReceive. Sending happens on the caller's thread and then kicks the poller. Each
 * state has its own mutex, taken after the poller's list mutex when both are needed, and close()
 * waits for the poller to leave its current wait before the descriptor is closed.
 */
#include "platform/net/AsyncUdpSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/dispatch/PendingWork.h"
#include "platform/dispatch/Queue.h"

namespace platform {

// Kept apart from AsyncUdpSocket so that the poller and queued tasks can hold it without keeping
// the socket object itself alive. closed never goes back to false, so a closed socket cannot be
// bound or started again.
struct AsyncUdpSocket::State {
    Mutex mutex;
    UdpSocket socket GUARDED_BY(mutex);
    bool receiving GUARDED_BY(mutex) = false;
    bool closed GUARDED_BY(mutex) = false;
    std::weak_ptr<AsyncUdpSocket> owner GUARDED_BY(mutex);
    std::shared_ptr<Queue> queue;  // set before the state is shared
};

namespace {

// One thread polls every receiving socket; a self-pipe wakes it when the set changes
// or a send asks for a look.
class Poller {
public:
    static Poller& instance() {
        static Poller* p = new Poller();  // lives for the process
        return *p;
    }
    void add(const std::shared_ptr<AsyncUdpSocket::State>& s) {
        {
            MutexLock lock(mutex_);
            states_.push_back(s);
        }
        wake(false);
    }
    // A send happened: count work until the poller has looked once more.
    void kick() { wake(true); }
    // Returns once the poller has come out of a wait that began before the call, so
    // that it holds no socket that was closed for it beforehand (a socket waited on
    // stays bound until the wait ends).
    void sync() {
        // cycle_ counts finished waits. If it reads 5 here, the caller sleeps until it reaches 6;
        // the byte written by wake() ends a wait that would otherwise last until some socket had
        // data.
        MutexLock lock(cycleMutex_);
        const uint64_t target = cycle_ + 1;
        lock.unlock();
        wake(false);
        lock.lock();
        while (cycle_ < target) lock.wait(cycleCv_);
    }

private:
    Poller() {
        if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
        std::thread([this] { run(); }).detach();
    }
    void wake(bool counted) {
        // The count goes up before the byte is written, because the poller may read the byte and
        // call endPendingWork at once. If the write fails, no poller pass will answer this byte,
        // so the count is given back here.
        if (counted) beginPendingWork();
        char c = counted ? 'k' : 'w';
        if (write(pipe_[1], &c, 1) != 1 && counted) endPendingWork();
    }
    void run() {
        for (;;) {
            std::vector<std::shared_ptr<AsyncUdpSocket::State>> live;
            std::vector<pollfd> fds;
            // The pipe always takes slot 0, so fds[i] belongs to live[i - 1]; the two vectors must
            // grow together.
            fds.push_back({pipe_[0], POLLIN, 0});
            {
                MutexLock lock(mutex_);
                // Rebuilds the list on each pass: expired and closed states are left out, which is
                // the only way entries leave states_.
                std::vector<std::weak_ptr<AsyncUdpSocket::State>> keep;
                for (auto& w : states_) {
                    if (auto s = w.lock()) {
                        MutexLock l(s->mutex);
                        if (s->closed) continue;
                        keep.push_back(w);
                        if (s->receiving) {
                            live.push_back(s);
                            fds.push_back({s->socket.fd(), POLLIN, 0});
                        }
                    }
                }
                states_.swap(keep);
            }
            int polled = poll(fds.data(), fds.size(), -1);
            int kicks = 0;
            if (polled > 0 && (fds[0].revents & POLLIN)) {
                char buf[64];
                ssize_t n;
                while ((n = read(pipe_[0], buf, sizeof buf)) > 0) {
                    // Only 'k' bytes carry a pending work count. Reading "wkk" gives kicks = 2,
                    // and endPendingWork then runs twice below.
                    for (ssize_t i = 0; i < n; ++i) kicks += buf[i] == 'k';
                }
            }
            // Counted after the pipe is read: a wake written before this point has
            // been seen, one written after it wakes the next wait.
            {
                MutexLock lock(cycleMutex_);
                ++cycle_;
            }
            cycleCv_.notify_all();
            // A failed poll still counts as a finished wait, so sync() is not held up. The pipe
            // was not read in that case, so any kick stays in it for the next pass.
            if (polled < 0) continue;
            if (kicks > 0) {
                // After a kick look at every receiving socket as of now, including
                // those added since this wait began.
                for (auto& s : receivingNow()) drain(s);
            } else {
                for (size_t i = 1; i < fds.size(); ++i) {
                    if (fds[i].revents & POLLIN) drain(live[i - 1]);
                }
            }
            // Comes after draining, so the tasks for received datagrams are already on their
            // queues when the pending count drops.
            for (int i = 0; i < kicks; ++i) endPendingWork();
        }
    }
    // Returns strong references and lets go of both locks, since drain() takes each state's mutex
    // again.
    std::vector<std::shared_ptr<AsyncUdpSocket::State>> receivingNow() {
        std::vector<std::shared_ptr<AsyncUdpSocket::State>> out;
        MutexLock lock(mutex_);
        for (auto& w : states_) {
            if (auto s = w.lock()) {
                MutexLock l(s->mutex);
                if (!s->closed && s->receiving) out.push_back(s);
            }
        }
        return out;
    }
    // Reads until receive() has nothing more, locking anew for each datagram so that close() can
    // get in between two of them.
    static void drain(const std::shared_ptr<AsyncUdpSocket::State>& s) {
        for (;;) {
            Datagram d;
            {
                MutexLock l(s->mutex);
                if (s->closed || !s->socket.isOpen()) return;
                auto got = s->socket.receive(Duration::zero());
                if (!got) return;
                d = std::move(*got);
            }
            std::weak_ptr<AsyncUdpSocket::State> weak = s;
            s->queue->async([weak, d = std::move(d)] {
                auto st = weak.lock();
                if (!st) return;
                std::shared_ptr<AsyncUdpSocket> owner;
                {
                    MutexLock l(st->mutex);
                    // A datagram queued before close() but run after it is dropped here.
                    if (st->closed) return;
                    owner = st->owner.lock();
                }
                // Called without the mutex, so the handler may itself call sendTo() or close(),
                // which lock it. The local owner keeps the object alive during the call.
                if (owner && owner->onReceive) owner->onReceive(d);
            });
        }
    }
    int pipe_[2] = {-1, -1};
    Mutex mutex_;
    Mutex cycleMutex_;
    std::condition_variable cycleCv_;
    uint64_t cycle_ GUARDED_BY(cycleMutex_) = 0;
    std::vector<std::weak_ptr<AsyncUdpSocket::State>> states_ GUARDED_BY(mutex_);
};

}  // namespace

std::shared_ptr<AsyncUdpSocket> AsyncUdpSocket::create(std::shared_ptr<Queue> delegateQueue) {
    auto s = std::make_shared<AsyncUdpSocket>(std::move(delegateQueue));
    {
        MutexLock l(s->state_->mutex);
        // A weak pointer to the object does not exist yet inside the constructor, so it is set
        // here. Without it owner.lock() yields null and no event is delivered.
        s->state_->owner = s;
    }
    return s;
}

AsyncUdpSocket::AsyncUdpSocket(std::shared_ptr<Queue> delegateQueue)
    : queue_(std::move(delegateQueue)), state_(std::make_shared<State>()) {
    state_->queue = queue_;
}

AsyncUdpSocket::~AsyncUdpSocket() { close(); }

bool AsyncUdpSocket::bind(const std::string& localHost, uint16_t port) {
    MutexLock l(state_->mutex);
    if (state_->closed) return false;
    return state_->socket.open(localHost, port);
}

uint16_t AsyncUdpSocket::localPort() const {
    MutexLock l(state_->mutex);
    return state_->socket.localPort();
}

bool AsyncUdpSocket::beginReceiving() {
    {
        MutexLock l(state_->mutex);
        // A repeated call returns true without adding the state to the poller a second time; a
        // closed socket returns false.
        if (state_->closed || state_->receiving) return !state_->closed;
        if (!state_->socket.isOpen() && !state_->socket.open()) return false;
        state_->receiving = true;
    }
    // Called after the state's mutex is released: the poller locks its list first and a state
    // second, so holding the state here could deadlock.
    Poller::instance().add(state_);
    return true;
}

void AsyncUdpSocket::sendTo(const std::string& host, uint16_t port, std::string_view data, long tag) {
    auto to = SocketAddress::parse(host, port);
    bool sent = false;
    {
        MutexLock l(state_->mutex);
        if (!state_->closed && !state_->socket.isOpen())
            (void)state_->socket.open();  // a socket that does not open sends nothing: sent stays false
        if (to && !state_->closed) sent = state_->socket.sendTo(*to, data);
    }
    if (!sent) {
        failSend(tag);
        return;
    }
    // Makes the poller look at the receiving sockets once more, so a quick answer is picked up
    // while the send still counts as pending work.
    Poller::instance().kick();
}

// Reports through the queue even though the failure is known at once, so onSendFailed never runs
// inside sendTo() itself. Nothing is reported once the socket is closed.
void AsyncUdpSocket::failSend(long tag) {
    std::weak_ptr<State> weak = state_;
    queue_->async([weak, tag] {
        auto st = weak.lock();
        if (!st) return;
        std::shared_ptr<AsyncUdpSocket> owner;
        {
            MutexLock l(st->mutex);
            if (st->closed) return;
            owner = st->owner.lock();
        }
        if (owner && owner->onSendFailed) owner->onSendFailed(tag);
    });
}

void AsyncUdpSocket::close() {
    bool wasReceiving;
    {
        MutexLock l(state_->mutex);
        wasReceiving = state_->receiving;
        state_->closed = true;
        state_->receiving = false;
    }
    // The mutex must be free here, because the poller needs it to finish its pass. Closing the
    // descriptor before this wait could leave poll() holding a number the system has already given
    // to another file.
    if (wasReceiving) Poller::instance().sync();
    MutexLock l(state_->mutex);
    state_->socket.close();
}

bool AsyncUdpSocket::isClosed() const {
    MutexLock l(state_->mutex);
    return state_->closed;
}

}  // namespace platform
