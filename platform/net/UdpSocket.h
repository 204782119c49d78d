#pragma once
// A UDP socket with bounded waits.
#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/Duration.h"
#include "platform/net/SocketAddress.h"
#include "platform/net/SocketHandle.h"

namespace platform {

struct Datagram {
    std::string data;
    SocketAddress from;
};

class UdpSocket {
public:
    // Move-only: the descriptor has one owner (SocketHandle).
    // Binds to a local numeric address and port (0: any free port).
    [[nodiscard]] bool open(const std::string& localHost = "0.0.0.0", uint16_t port = 0);
    void close() { fd_.reset(); }
    bool isOpen() const { return fd_.isValid(); }
    uint16_t localPort() const;
    int fd() const { return fd_.get(); }

    [[nodiscard]] bool sendTo(const SocketAddress& to, std::string_view data);
    // The next datagram, waiting at most `timeout`; nullopt on time-out or error.
    [[nodiscard]] std::optional<Datagram> receive(Duration timeout);
    // The next datagram from `peer` only: datagrams from any other address are dropped,
    // so that a reply is taken only from the address the request went to.
    [[nodiscard]] std::optional<std::string> receiveFrom(const SocketAddress& peer, Duration timeout);

private:
    SocketHandle fd_;
};

}  // namespace platform
