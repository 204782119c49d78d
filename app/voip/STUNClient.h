#pragma once
// Asks a STUN server (RFC 5389) for the public address of a UDP socket, and can then keep
// the binding open with an indication every 0.5 s. The answer must be a Binding Success
// Response carrying our cookie and transaction id; its XOR-MAPPED-ADDRESS (or, without one,
// its MAPPED-ADDRESS) is the public address. Nothing in the application makes one: edge
// choice (EdgeSelector) sends its own probes. Main thread.
//
//   auto stun = STUNClient::initWithHost("203.0.113.5", 3478, socket->localPort(), bundle, "probe");
//   stun->requestPublicIPandPortWithUDPSocket(socket, delegate);
//   // delegate->didReceivePublicIPandPort({"publicIPKey": ..., "publicPortKey": ..., ...})
//   stun->startSendIndicationMessage(); ... stun->stopSendIndicationMessage();
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/sip/Stun.h"

namespace platform {
class AsyncUdpSocket;
class Timer;
}  // namespace platform

class STUNClientDelegate {
public:
    virtual ~STUNClientDelegate() = default;
    // "publicIPKey" (text), "publicPortKey" (number), "isPortRandomization" (the public port
    // differs from the local one), "publicSocketHostKey" and "publicSocketPortKey" (the STUN
    // server asked), "publicHostPortKey" (the local port), "bundle" (the caller's dictionary).
    virtual void didReceivePublicIPandPort(const platform::Value::Dictionary& info) = 0;
};

class STUNClient : public std::enable_shared_from_this<STUNClient> {
public:
    static constexpr uint32_t kMagicCookie = platform::stun::kCookie;

    static std::shared_ptr<STUNClient> initWithHost(const std::string& host, uint16_t port, uint16_t hostPort,
                                                    platform::Value::Dictionary bundle, std::string action);
    ~STUNClient();

    // Sends one Binding Request over `socket` (the caller's, bound to the local port) and
    // takes over its receiving; the first matching answer goes to the delegate, once.
    void requestPublicIPandPortWithUDPSocket(std::shared_ptr<platform::AsyncUdpSocket> socket,
                                             std::weak_ptr<STUNClientDelegate> delegate);
    // A 20-byte Binding Indication header with a fresh transaction id to the server, now and
    // every 0.5 s until stopped. Needs the socket of a request.
    void startSendIndicationMessage();
    void stopSendIndicationMessage();

    const std::string& host() const { return host_; }
    uint16_t port() const { return port_; }
    uint16_t hostPort() const { return hostPort_; }
    const platform::Value::Dictionary& bundle() const { return bundle_; }
    const std::string& action() const { return action_; }

    struct MappedAddress {
        std::string ip;
        uint16_t port = 0;
    };
    // The public address in `datagram`, when it is a Binding Success Response to the
    // request with `transactionId` (12 bytes) and names an IPv4 address.
    [[nodiscard]] static std::optional<MappedAddress> parseResponse(std::string_view datagram,
                                                                    std::string_view transactionId);
    // A 20-byte message header of `type` (length 0) with the cookie and `transactionId`.
    static std::string header(uint16_t type, std::string_view transactionId);

    STUNClient(std::string host, uint16_t port, uint16_t hostPort, platform::Value::Dictionary bundle,
               std::string action);

private:
    void onDatagram(std::string_view data);
    void sendIndication();

    std::string host_;
    uint16_t port_;
    uint16_t hostPort_;
    platform::Value::Dictionary bundle_;
    std::string action_;
    std::shared_ptr<platform::AsyncUdpSocket> socket_;
    std::weak_ptr<STUNClientDelegate> delegate_;
    std::string transactionId_;
    bool answered_ = false;
    std::shared_ptr<platform::Timer> indicationTimer_;
};
