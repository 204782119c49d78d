#pragma once
// A TCP client connection with bounded waits.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/Duration.h"
#include "platform/net/SocketAddress.h"
#include "platform/net/SocketHandle.h"

namespace platform {

class TcpSocket {
public:
    // Move-only: the descriptor has one owner (SocketHandle).
    [[nodiscard]] bool connect(const SocketAddress& to, Duration timeout);
    void close() { fd_.reset(); }
    bool isOpen() const { return fd_.isValid(); }
    int fd() const { return fd_.get(); }

    // Sends everything, waiting at most `timeout` for room; false on error or time-out.
    [[nodiscard]] bool sendAll(std::string_view data, Duration timeout);
    // Up to maxBytes, waiting at most `timeout`; "" when the peer closed, nullopt on
    // time-out or error.
    [[nodiscard]] std::optional<std::string> receive(std::size_t maxBytes, Duration timeout);

private:
    SocketHandle fd_;
};

}  // namespace platform
