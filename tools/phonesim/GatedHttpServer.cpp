/*
 * Screens connections before any serving thread is spent on them, then answers their requests on a
 * few workers. An accepted socket goes through admit() into arriving_, the gate thread reads it
 * until judge() can decide on its head, and an allowed one moves through ready_ to a worker, whose
 * serve() may send it back through admit(). At each step one holder owns the descriptor, and
 * whoever drops the connection closes it. The two queues and ending_ are shared under mutex_; a
 * byte in the wake_ pipe rouses the gate from poll(), and work_ rouses the workers. Stopping sets
 * ending_ first, then joins the gate, then the workers.
 */
#include "tools/phonesim/GatedHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace phonesim {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Runs each accepted connection's task at once on the listening thread: the task only
// hands the connection to the gate.
class InlineQueue : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    // Nothing to wait for: each task has already finished when enqueue() returns.
    void shutdown() override {}
};

// Equal without leaving the position of the first difference in the time taken.
bool sameText(const std::string& a, const std::string& b) {
    // Equal sizes also keep b[i] in range in the loop below.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Reports the peer's end or our own; ip stays empty and port 0 when the call fails or the address
// is not IPv4.
void describe(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int r = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                       : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ip.clear();
    port = 0;
    if (r != 0 || address.ss_family != AF_INET) return;
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) ip = text;
    port = ntohs(in->sin_port);
}

// A connection's stream for one request: first what the gate has read, then the socket,
// each read and write bounded in time. What is read past the request stays for the next.
class GateStream : public httplib::Stream {
public:
    GateStream(int fd, std::string read, std::chrono::milliseconds readTime, std::chrono::milliseconds writeTime)
        : fd_(fd), read_(std::move(read)), readTime_(readTime), writeTime_(writeTime) {}

    // Bytes already held count as readable without asking poll(), which knows only what is still
    // in the socket.
    bool is_readable() const override { return at_ < read_.size() || wait(POLLIN, readTime_); }
    bool is_writable() const override { return wait(POLLOUT, writeTime_); }
    // Never mixes the two sources: with 300 bytes held and room for 4096 it returns 300, and the
    // next call goes to the socket. A timeout gives -1, a peer that has closed gives 0.
    ssize_t read(char* ptr, size_t size) override {
        if (at_ < read_.size()) {
            const size_t n = std::min(size, read_.size() - at_);
            std::copy_n(read_.data() + at_, n, ptr);
            at_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!wait(POLLIN, readTime_)) return -1;
        return recv(fd_, ptr, size, 0);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!wait(POLLOUT, writeTime_)) return -1;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the process.
        return send(fd_, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { describe(fd_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { describe(fd_, false, ip, port); }
    int socket() const override { return fd_; }

    std::string leftover() const { return read_.substr(at_); }

private:
    // False on a timeout, on an error, and when poll() reports only a hang-up or error without the
    // wanted event.
    bool wait(short events, std::chrono::milliseconds time) const {
        pollfd p{fd_, events, 0};
        int r;
        do r = poll(&p, 1, static_cast<int>(time.count()));
        while (r < 0 && errno == EINTR);
        return r > 0 && (p.revents & events);
    }
    int fd_;
    std::string read_;
    size_t at_ = 0;
    std::chrono::milliseconds readTime_, writeTime_;
};

}  // namespace

GatedHttpServer::GatedHttpServer(std::string token, GateLimits limits) : token_(std::move(token)), limits_(limits) {
    new_task_queue = [] { return new InlineQueue; };
    // Made before the gate thread starts, since that thread polls it. Non-blocking at both ends: a
    // full pipe never stalls a writer, and the gate's draining loop ends once it is empty. If no
    // pipe can be made, poll() skips the -1 entry and the gate looks for newcomers at least once a
    // second.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    gate_ = std::thread([this] { gateLoop(); });
    for (size_t i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

GatedHttpServer::~GatedHttpServer() {
    // The threads use the pipe, so they must be joined before its ends are closed.
    shutDownGate();
    for (int fd : wake_)
        if (fd >= 0) close(fd);
}

void GatedHttpServer::widenBacklog() {
    // Negative until the server is bound, hence the call after binding. On a socket that already
    // listens, a second listen() just changes the backlog.
    const int sock = svr_sock_.load();
    if (sock >= 0) ::listen(sock, SOMAXCONN);
}

bool GatedHttpServer::process_and_close_socket(int sock) {
    // An answer's head and body go out as they are written: a body sent while the head waits
    // for its acknowledgement would wait for the client's delayed one.
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Despite the method's name the socket stays open: the gate owns it from here, and its time
    // for a head runs from this moment.
    admit({sock, SteadyClock::now() + limits_.headTime, 0, {}});
    return true;
}

void GatedHttpServer::admit(Connection c) {
    {
        platform::MutexLock lock(mutex_);
        // ending_ is set under the same lock, so a connection either is queued before it and
        // closed by shutDownGate(), or is closed here.
        if (ending_) {
            close(c.fd);
            return;
        }
        arriving_.push_back(std::move(c));
    }
    const char byte = 1;
    // Written after the push, so that the woken gate finds the connection. A byte lost to a full
    // pipe does no harm, as those already there wake the gate.
    [[maybe_unused]] auto ignored = ::write(wake_[1], &byte, 1);
}

GatedHttpServer::Head GatedHttpServer::judge(const std::string& read) const {
    const size_t end = read.find("\r\n\r\n");
    // With the default limit, 8192 bytes without a blank line are given up as broken.
    if (end == std::string::npos) return read.size() >= limits_.headBytes ? Head::Broken : Head::Incomplete;
    // "METHOD TARGET VERSION": the target's query names the token.
    const size_t lineEnd = read.find("\r\n");
    const size_t first = read.find(' ');
    const size_t second = first == std::string::npos ? first : read.find(' ', first + 1);
    // Both spaces must lie in the first line; one found in a later header does not count.
    if (first == std::string::npos || second == std::string::npos || second > lineEnd) return Head::Broken;
    const std::string target = read.substr(first + 1, second - first - 1);
    const size_t query = target.find('?');
    if (query == std::string::npos) return Head::Refused;
    bool allowed = false;
    // For "/?a=1&token=T" (13 characters) the pairs are [2,5) and [6,13), then at becomes 14 and
    // the loop ends. Values are compared as sent, without percent-decoding, and a later token=
    // pair overrides an earlier one.
    for (size_t at = query + 1; at <= target.size();) {
        size_t amp = target.find('&', at);
        if (amp == std::string::npos) amp = target.size();
        const std::string pair = target.substr(at, amp - at);
        if (pair.starts_with("token=")) allowed = sameText(pair.substr(6), token_);
        at = amp + 1;
    }
    return allowed ? Head::Allowed : Head::Refused;
}

void GatedHttpServer::gateLoop() {
    // Touched by this thread alone, so the sockets are read without the lock.
    std::vector<Connection> watched;
    std::vector<pollfd> fds;
    while (true) {
        std::vector<Connection> fresh;
        {
            platform::MutexLock lock(mutex_);
            if (ending_) break;
            fresh.assign(std::make_move_iterator(arriving_.begin()), std::make_move_iterator(arriving_.end()));
            arriving_.clear();
        }
        // Room for the newcomers: the longest waiting go first.
        for (auto& c : fresh) {
            // One out for each one in keeps the number at the limit. The front is the one that
            // joined the gate earliest; a kept-alive connection rejoins at the back.
            if (watched.size() >= limits_.waiting) {
                close(watched.front().fd);
                watched.erase(watched.begin());
            }
            watched.push_back(std::move(c));
        }
        // The wake pipe takes entry 0, so watched[i] belongs to fds[i + 1].
        fds.assign(1, pollfd{wake_[0], POLLIN, 0});
        auto next = SteadyClock::now() + std::chrono::seconds(1);
        for (const auto& c : watched) {
            fds.push_back({c.fd, POLLIN, 0});
            next = std::min(next, c.deadline);
        }
        // A connection handed back with a whole head already read needs no wait.
        bool readyNow = false;
        for (const auto& c : watched) readyNow = readyNow || judge(c.read) != Head::Incomplete;
        // Rounded up: 0.4 ms left becomes 1 ms, where rounding down to 0 would make the loop spin
        // until the deadline.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - SteadyClock::now());
        const int r = poll(fds.data(), fds.size(), readyNow ? 0 : static_cast<int>(std::max<int64_t>(0, wait.count())));
        if (r < 0 && errno != EINTR) break;
        char drain[64];
        // Emptied before the next pass takes arriving_: a connection queued earlier is picked up
        // there, and one queued later leaves a new byte that ends the next poll().
        while (::read(wake_[0], drain, sizeof drain) > 0) {}
        const auto now = SteadyClock::now();
        std::vector<Connection> kept;
        for (size_t i = 0; i < watched.size(); ++i) {
            Connection& c = watched[i];
            bool broken = false;
            if (r > 0 && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[2048];
                // At least 1, because recv() with no room returns 0, which would look like a
                // closed peer.
                const size_t room = limits_.headBytes > c.read.size() ? limits_.headBytes - c.read.size() : 1;
                const ssize_t n = recv(c.fd, buffer, std::min(room, sizeof buffer), MSG_DONTWAIT);
                if (n > 0)
                    c.read.append(buffer, static_cast<size_t>(n));
                else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    broken = true;
            }
            // Judged even when nothing new came, for a head carried over from the previous
            // request. A whole head wins over an expired deadline, and bytes that trickle in do
            // not extend it.
            const Head head = broken ? Head::Broken : judge(c.read);
            if (head == Head::Allowed) {
                {
                    platform::MutexLock lock(mutex_);
                    ready_.push_back(std::move(c));
                }
                work_.notify_one();
            } else if (head == Head::Refused) {
                static const char kForbidden[] =
                    "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
                    "Connection: close\r\n\r\nforbidden\n";
                // Sent without waiting, so that a client that does not read cannot hold up the
                // gate.
                [[maybe_unused]] auto sent = send(c.fd, kForbidden, sizeof kForbidden - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
                close(c.fd);
            } else if (head == Head::Broken || now >= c.deadline) {
                close(c.fd);
            } else {
                kept.push_back(std::move(c));
            }
        }
        watched = std::move(kept);
    }
    for (const auto& c : watched) close(c.fd);
}

void GatedHttpServer::workerLoop() {
    while (true) {
        Connection c;
        {
            platform::MutexLock lock(mutex_);
            while (ready_.empty() && !ending_) lock.wait(work_);
            // Checked before taking work: connections left in ready_ are closed by shutDownGate(),
            // while a request already being served runs to its end.
            if (ending_) return;
            c = std::move(ready_.front());
            ready_.pop_front();
        }
        serve(std::move(c));
    }
}

void GatedHttpServer::serve(Connection c) {
    // The server's timeouts are in seconds plus microseconds: 5 s and 250000 µs make 5250 ms.
    GateStream stream(c.fd, std::move(c.read),
                      std::chrono::milliseconds(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                      std::chrono::milliseconds(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
    // Counts this request too: with a limit of 100 the hundredth answer closes the connection.
    const bool last = ++c.served >= limits_.requestsPerConnection;
    bool closed = false;
    const bool ok = process_request(stream, last, closed, nullptr);
    if (!ok || closed || last) {
        shutdown(c.fd, SHUT_RDWR);
        close(c.fd);
        return;
    }
    // Bytes of a following request may already have been read; dropping them would lose that
    // request's start.
    c.read = stream.leftover();
    c.deadline = SteadyClock::now() + limits_.keepAliveTime;
    admit(std::move(c));
}

void GatedHttpServer::shutDownGate() {
    {
        platform::MutexLock lock(mutex_);
        // Lets the destructor call this again after an explicit shutdown.
        if (ending_ && !gate_.joinable()) return;
        ending_ = true;
    }
    work_.notify_all();
    const char byte = 1;
    [[maybe_unused]] auto ignored = ::write(wake_[1], &byte, 1);
    // The gate goes first, as it is what fills ready_. A worker finishing now may still call
    // admit(), which closes the connection since ending_ is set.
    if (gate_.joinable()) gate_.join();
    for (auto& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
    platform::MutexLock lock(mutex_);
    for (const auto& c : arriving_) close(c.fd);
    for (const auto& c : ready_) close(c.fd);
    arriving_.clear();
    ready_.clear();
}

}  // namespace phonesim
