#pragma once
// Tests only: the edge's media relay on a loopback address, in this process. It answers
// the edge probes (Binding), takes allocations with the long-term login (a 401 with realm
// and nonce first), permissions and refreshes, and relays Send indications between the
// allocations as Data indications. Its work holds the test pump (Pump.h): simulated time
// moves on only once every datagram sent to it has been passed on, so a call through it
// runs on the fake clock with nothing lost to timing.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/SocketAddress.h"
#include "platform/net/UdpSocket.h"

namespace freecall_testing {

class LoopbackRelay {
public:
    LoopbackRelay(std::string host, uint16_t port);
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    bool ok() const { return ok_; }
    int allocations() const;

private:
    struct Allocation {
        platform::SocketAddress client;
        platform::UdpSocket relayed;
        platform::SocketAddress relayedAddress;
    };
    void run();
    bool unread() const;
    void onClientDatagram(const platform::Datagram& d);
    void onPeerDatagram(Allocation& a, const platform::Datagram& d);

    std::string host_;
    platform::UdpSocket listen_;
    int wake_[2] = {-1, -1};
    bool ok_ = false;
    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Allocation>> allocations_;  // by the client's address
    std::atomic<bool> busy_{false};
    std::atomic<bool> stopping_{false};
    int hold_ = 0;
    std::thread thread_;
};

}  // namespace freecall_testing
