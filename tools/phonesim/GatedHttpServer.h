#pragma once
// An HTTP server whose connections take no serving thread until a whole request head has
// arrived and names the server's token. One thread waits on every connection at once:
// a connection that stays silent or sends its head slowly is closed when its time is up,
// at most a bounded number wait (the oldest goes first when more come), and a head without
// the token is answered 403 there and closed. Only then does a request reach a worker,
// which serves that one request and hands a kept-alive connection back to the gate. So no
// number of held connections keeps a page holding the token from being served.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Mutex.h"

namespace phonesim {

struct GateLimits {
    std::chrono::milliseconds headTime{1000};       // from connecting (or the last answer) to a whole head
    std::chrono::milliseconds keepAliveTime{2000};  // a kept-alive connection's wait for its next head
    size_t waiting = 64;                            // connections waiting for their head at once
    size_t workers = 8;
    size_t headBytes = 8 * 1024;
    size_t requestsPerConnection = 100;
};

class GatedHttpServer : public httplib::Server {
public:
    explicit GatedHttpServer(std::string token, GateLimits limits = {});
    ~GatedHttpServer() override;
    GatedHttpServer(const GatedHttpServer&) = delete;
    GatedHttpServer& operator=(const GatedHttpServer&) = delete;

    // After binding: the kernel keeps up to SOMAXCONN connections waiting to be accepted, so
    // that a burst of them does not hold others back by seconds of retried connects.
    void widenBacklog();

    // Ends the gate and the workers after the server has stopped listening (stop(), then
    // the listening thread joined). Closes every connection still open.
    void shutDownGate();

private:
    struct Connection {
        int fd = -1;
        std::chrono::steady_clock::time_point deadline;
        size_t served = 0;
        std::string read;  // what has been read of its next request
    };

    // Called by the listening thread for each accepted connection (the task queue runs it
    // there at once): the connection joins the gate without waiting for anything.
    bool process_and_close_socket(int sock) override;

    void admit(Connection c);
    void gateLoop();
    void workerLoop();
    void serve(Connection c);
    // What the bytes read so far make of a request head.
    enum class Head { Incomplete, Allowed, Refused, Broken };
    Head judge(const std::string& read) const;

    const std::string token_;
    const GateLimits limits_;
    int wake_[2] = {-1, -1};
    mutable platform::Mutex mutex_;
    std::condition_variable work_;
    std::deque<Connection> arriving_ GUARDED_BY(mutex_);  // handed to the gate, not yet watched
    std::deque<Connection> ready_ GUARDED_BY(mutex_);     // a whole allowed head, for a worker
    bool ending_ GUARDED_BY(mutex_) = false;
    std::thread gate_;
    std::vector<std::thread> workers_;
};

}  // namespace phonesim
