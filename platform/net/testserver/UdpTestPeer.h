#pragma once
// Tests only: a UDP peer on a loopback address and port that records what it receives
// (with the platform clock's monotonic time) and answers when told to. Events run on the
// main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/UdpSocket.h"

namespace platform {
class AsyncUdpSocket;
}

namespace platform::testing {

class UdpTestPeer {
public:
    struct Received {
        std::string data;
        std::string fromHost;
        uint16_t fromPort = 0;
        double time = 0;  // Clock::monotonic()
    };
    // Told of each datagram as it arrives (after it is recorded).
    std::function<void(const Received&)> onReceive;

    UdpTestPeer(const std::string& host, uint16_t port);
    ~UdpTestPeer();
    bool ok() const { return ok_; }
    const std::vector<Received>& received() const { return received_; }
    // Sends to the sender of the last datagram received.
    void reply(const std::string& data);
    void sendTo(const std::string& host, uint16_t port, const std::string& data);

private:
    std::shared_ptr<AsyncUdpSocket> socket_;
    std::shared_ptr<bool> alive_;
    std::vector<Received> received_;
    bool ok_ = false;
};

}  // namespace platform::testing
