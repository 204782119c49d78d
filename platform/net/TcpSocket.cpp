/*
 * Runs a stream socket in non-blocking mode and leaves the waiting to socket_wait::ready, which
 * takes a time limit. Connecting comes first: it replaces an earlier connection and closes the
 * socket again on failure, while sending and receiving leave it open when they fail.
 */
#include "platform/net/TcpSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/net/SocketWait.h"

namespace platform {

bool TcpSocket::connect(const SocketAddress& to, Duration timeout) {
    close();
    fd_.reset(::socket(to.family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!isOpen()) return false;
    if (::connect(fd(), to.native(), to.length()) != 0) {
        if (errno != EINPROGRESS || !socket_wait::ready(fd(), true, timeout)) {
            close();
            return false;
        }
        // Writable says only that the attempt has ended; SO_ERROR tells whether it succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            close();
            return false;
        }
    }
    return true;
}

bool TcpSocket::sendAll(std::string_view data, Duration timeout) {
    using clock = std::chrono::steady_clock;
    // One deadline shared by the waits: of a 5 s limit with 3 s used, the next wait gets 2 s.
    auto deadline = clock::now() + timeout;
    while (isOpen() && !data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
        ssize_t n = ::send(fd(), data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        Duration left = deadline - clock::now();
        if (left <= Duration::zero() || !socket_wait::ready(fd(), true, left)) return false;
    }
    return isOpen();
}

std::optional<std::string> TcpSocket::receive(std::size_t maxBytes, Duration timeout) {
    if (!isOpen() || !socket_wait::ready(fd(), false, timeout)) return std::nullopt;
    std::string buffer(maxBytes, '\0');
    ssize_t n = ::recv(fd(), buffer.data(), buffer.size(), 0);
    if (n < 0) return std::nullopt;
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

}  // namespace platform
