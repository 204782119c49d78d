/*
 * Binds a datagram socket to a numeric local address, then sends and receives single datagrams
 * together with their sender's address. Opening must succeed first: on a closed socket the other
 * calls return 0, false or nullopt. Receiving waits in socket_wait::ready before it reads, since
 * the socket itself is a blocking one.
 */
#include "platform/net/UdpSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include "platform/net/SocketWait.h"

namespace platform {

bool UdpSocket::open(const std::string& localHost, uint16_t port) {
    close();
    auto local = SocketAddress::parse(localHost, port);
    if (!local) return false;
    fd_.reset(::socket(local->family(), SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!isOpen()) return false;
    if (::bind(fd(), local->native(), local->length()) != 0) {
        close();
        return false;
    }
    return true;
}

uint16_t UdpSocket::localPort() const {
    sockaddr_storage s{};
    socklen_t len = sizeof s;
    // Asks the kernel, because after binding to port 0 only it knows the port chosen.
    if (!isOpen() || getsockname(fd(), reinterpret_cast<sockaddr*>(&s), &len) != 0) return 0;
    return SocketAddress::fromNative(reinterpret_cast<sockaddr*>(&s), len).port();
}

bool UdpSocket::sendTo(const SocketAddress& to, std::string_view data) {
    if (!isOpen()) return false;
    ssize_t n = ::sendto(fd(), data.data(), data.size(), 0, to.native(), to.length());
    return n == static_cast<ssize_t>(data.size());
}

std::optional<Datagram> UdpSocket::receive(Duration timeout) {
    if (!isOpen() || !socket_wait::ready(fd(), false, timeout)) return std::nullopt;
    // Larger than the biggest UDP payload over IPv4 (65507 bytes), so none is cut off.
    std::string buffer(65536, '\0');
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    ssize_t n = ::recvfrom(fd(), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return std::nullopt;
    buffer.resize(static_cast<size_t>(n));
    return Datagram{std::move(buffer), SocketAddress::fromNative(reinterpret_cast<sockaddr*>(&from), len)};
}

std::optional<std::string> UdpSocket::receiveFrom(const SocketAddress& peer, Duration timeout) {
    using clock = std::chrono::steady_clock;
    // Fixed once, so that dropped datagrams don't renew the wait: with 2 s given and a stranger's
    // datagram after 0.5 s, 1.5 s remain.
    auto deadline = clock::now() + timeout;
    for (;;) {
        Duration left = deadline - clock::now();
        auto d = receive(std::max(left, Duration::zero()));
        if (!d) return std::nullopt;
        if (d->from == peer) return std::move(d->data);
    }
}

}  // namespace platform
