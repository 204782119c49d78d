#pragma once
// A TCP client connection with bounded waits.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/SocketAddress.h"

namespace platform {

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool connect(const SocketAddress& to, double timeoutSeconds);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Sends everything, waiting at most timeoutSeconds for room; false on error or time-out.
    bool sendAll(std::string_view data, double timeoutSeconds);
    // Up to maxBytes, waiting at most timeoutSeconds; "" when the peer closed, nullopt on
    // time-out or error.
    std::optional<std::string> receive(std::size_t maxBytes, double timeoutSeconds);

private:
    int fd_ = -1;
};

}  // namespace platform
