#pragma once
// A UDP socket whose events arrive on a queue of the caller's choice: received
// datagrams and sends that failed. One shared poller thread watches every socket.
//
//   auto s = platform::AsyncUdpSocket::create(platform::Queue::main());
//   s->onReceive = [](const platform::Datagram& d) { ... };
//   s->onSendFailed = [](long tag) { ... };
//   s->bind();                        // any local port
//   s->beginReceiving();
//   s->sendTo("127.0.0.2", 3478, bytes, 7);
//   s->close();                       // no event is delivered after close()
//
// For the test pump a send counts as work until the poller has looked at every socket
// once more, so a loopback answer is handed over before simulated time moves on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/UdpSocket.h"

namespace platform {

class Queue;

class AsyncUdpSocket : public std::enable_shared_from_this<AsyncUdpSocket> {
public:
    static std::shared_ptr<AsyncUdpSocket> create(std::shared_ptr<Queue> delegateQueue);
    ~AsyncUdpSocket();

    // Set before beginReceiving; called on the delegate queue.
    std::function<void(const Datagram&)> onReceive;
    std::function<void(long tag)> onSendFailed;

    [[nodiscard]] bool bind(const std::string& localHost = "0.0.0.0", uint16_t port = 0);
    uint16_t localPort() const;
    bool beginReceiving();
    // Sends one datagram to a numeric host; a failure (bad address, closed socket,
    // refused by the system) is told through onSendFailed with `tag`.
    void sendTo(const std::string& host, uint16_t port, std::string_view data, long tag = 0);
    void close();
    bool isClosed() const;

    struct State;
    explicit AsyncUdpSocket(std::shared_ptr<Queue> delegateQueue);

private:
    void failSend(long tag);
    std::shared_ptr<Queue> queue_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
