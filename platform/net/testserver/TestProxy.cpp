/*
 * Runs one accept thread and one further thread per connection. Each connection thread reads the
 * request head, records its target, then refuses it or connects to the forward port and copies
 * bytes both ways until one side ends. The threads share the stopping flag, which every loop tests
 * between short polls, and the mutex that guards the recorded targets and the list of threads.
 * stop() ends them in order: first the accept thread, then the connections, and last the listening
 * socket.
 */
#include "platform/net/testserver/TestProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/base/Mutex.h"

namespace platform::testserver {

namespace {

// Bounds how long an idle loop takes to notice the stopping flag.
constexpr int kPollMillis = 50;

int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // One send may take only part of the data, hence the loop; MSG_NOSIGNAL turns a closed
        // peer into an error return instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

struct TestProxy::Impl {
    int forwardPort;
    int refuseStatus;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptThread;
    mutable Mutex mutex;
    std::vector<std::thread> connections GUARDED_BY(mutex);
    std::vector<std::string> targets GUARDED_BY(mutex);

    void serve(int client) {
        std::string head;
        char buf[16384];
        while (head.find("\r\n\r\n") == std::string::npos && !stopping) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, kPollMillis) <= 0) continue;
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        const size_t lineEnd = head.find("\r\n");
        // The client left, or the proxy is stopping, before one full line arrived: nothing is
        // recorded or answered.
        if (lineEnd == std::string::npos) {
            ::close(client);
            return;
        }
        const std::string line = head.substr(0, lineEnd);
        // The target lies between the first and the last space: "CONNECT localhost:443 HTTP/1.1"
        // gives "localhost:443". A line without two spaces is recorded whole.
        const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
        const std::string method = line.substr(0, sp1);
        {
            MutexLock lock(mutex);
            targets.push_back(sp1 != std::string::npos && sp2 > sp1 ? line.substr(sp1 + 1, sp2 - sp1 - 1) : line);
        }
        if (refuseStatus != 0) {
            const std::string reply = "HTTP/1.1 " + std::to_string(refuseStatus) +
                                      " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            sendAll(client, reply.data(), reply.size());
            ::close(client);
            return;
        }
        int upstream = connectLoopback(forwardPort);
        if (upstream < 0) {
            const std::string reply = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            sendAll(client, reply.data(), reply.size());
            ::close(client);
            return;
        }
        bool ok;
        if (method == "CONNECT") {
            const std::string reply = "HTTP/1.1 200 Connection established\r\n\r\n";
            ok = sendAll(client, reply.data(), reply.size());
            // The client's first tunnel bytes may arrive in the same read as the CONNECT head;
            // they have left the socket already and would be lost if not passed on here.
            const std::string rest = head.substr(head.find("\r\n\r\n") + 4);
            if (ok && !rest.empty()) ok = sendAll(upstream, rest.data(), rest.size());
        } else {
            // head may also hold the start of a body; the relay loop carries the remainder.
            ok = sendAll(upstream, head.data(), head.size());
        }
        while (ok && !stopping) {
            pollfd p[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
            if (::poll(p, 2, kPollMillis) <= 0) continue;
            for (int i = 0; i < 2 && ok; ++i) {
                // Hang-ups and errors also lead to recv, whose result of 0 or less then ends the
                // loop.
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
                // p[1 - i] is the opposite side. An end or failure on either side ends both
                // directions, with no half-closed state.
                ok = n > 0 && sendAll(p[1 - i].fd, buf, static_cast<size_t>(n));
            }
        }
        ::close(upstream);
        ::close(client);
    }

    void acceptLoop() {
        while (!stopping) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, kPollMillis) <= 0) continue;
            int client = ::accept(listenFd, nullptr, nullptr);
            if (client < 0) continue;
            // stop() swaps this list out under the same lock. Finished threads stay in it until
            // then, to be joined there.
            MutexLock lock(mutex);
            connections.emplace_back([this, client] { serve(client); });
        }
    }
};

TestProxy::TestProxy(int forwardPort, int refuseStatus) : impl_(std::make_unique<Impl>()) {
    impl_->forwardPort = forwardPort;
    impl_->refuseStatus = refuseStatus;
}

TestProxy::~TestProxy() { stop(); }

bool TestProxy::start() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in the address is zero, so bind picks a free one and getsockname reads it back.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return false;
    }
    impl_->listenFd = fd;
    impl_->port = ntohs(a.sin_port);
    // The thread starts last, since it reads listenFd without a lock.
    impl_->acceptThread = std::thread([this] { impl_->acceptLoop(); });
    return true;
}

void TestProxy::stop() {
    // Makes a second call, or a call without a successful start(), do nothing.
    if (impl_->listenFd < 0) return;
    impl_->stopping = true;
    // Once this thread has ended no connection can be added, so the swap below catches them all.
    if (impl_->acceptThread.joinable()) impl_->acceptThread.join();
    std::vector<std::thread> threads;
    {
        MutexLock lock(impl_->mutex);
        threads.swap(impl_->connections);
    }
    // Joined without the lock, because serve() takes it to record its target and would otherwise
    // deadlock with this wait.
    for (auto& t : threads) t.join();
    ::close(impl_->listenFd);
    impl_->listenFd = -1;
}

int TestProxy::port() const { return impl_->port; }

std::string TestProxy::hostPort() const { return "127.0.0.1:" + std::to_string(impl_->port); }

std::vector<std::string> TestProxy::targets() const {
    MutexLock lock(impl_->mutex);
    return impl_->targets;
}

}  // namespace platform::testserver
