#pragma once
// One relayed transport address on a TURN server over UDP (IPv4), with the long-term
// credential: allocate, permit a peer, send and receive through the relay, release.
// Blocking, bounded calls for the media thread; every wait is in real time because the
// server is another process.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/Duration.h"
#include "platform/net/SocketAddress.h"

namespace platform {

class UdpSocket;

class TurnAllocation {
public:
    TurnAllocation();
    ~TurnAllocation();
    TurnAllocation(const TurnAllocation&) = delete;
    TurnAllocation& operator=(const TurnAllocation&) = delete;

    // Asks the server for a relayed address; false on refusal, a bad login or silence. The
    // login belongs to `realm`: a server that names another realm is not answered, and "*"
    // answers any.
    bool allocate(const std::string& host, uint16_t port, const std::string& user, const std::string& password,
                  Duration timeout = Duration(3), const std::string& realm = "*");
    std::optional<SocketAddress> relayed() const { return relayed_; }
    [[nodiscard]] bool createPermission(const SocketAddress& peer, Duration timeout = Duration(3));
    // Sends `data` to `peer` from the relayed address.
    [[nodiscard]] bool send(const SocketAddress& peer, std::string_view data);
    // The next datagram a permitted peer sent to the relayed address.
    struct Received {
        SocketAddress from;
        std::string data;
    };
    [[nodiscard]] std::optional<Received> receive(Duration timeout);
    // Gives the relayed address back (lifetime 0).
    void release();

    // The server's last error code (401, 438, ...), 0 when none.
    int lastError() const { return lastError_; }

private:
    std::optional<std::string> transact(uint16_t type, const std::string& attributes, bool authenticate,
                                        Duration timeout);
    std::unique_ptr<UdpSocket> socket_;
    std::optional<SocketAddress> server_;
    std::optional<SocketAddress> relayed_;
    std::string user_, realm_, nonce_, key_;
    int lastError_ = 0;
};

}  // namespace platform
