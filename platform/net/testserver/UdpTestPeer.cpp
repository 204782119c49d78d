/*
 * Binds one UDP socket and appends each datagram to received_, then passes the new entry to the
 * test's callback, which may answer through reply(). The receive handler holds only a weak pointer
 * to alive_, so a late event does nothing after destruction.
 */
#include "platform/net/testserver/UdpTestPeer.h"

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/net/AsyncUdpSocket.h"

namespace platform::testing {

UdpTestPeer::UdpTestPeer(const std::string& host, uint16_t port) : alive_(std::make_shared<bool>(true)) {
    socket_ = AsyncUdpSocket::create(Queue::main());
    std::weak_ptr<bool> alive = alive_;
    socket_->onReceive = [this, alive](const Datagram& d) {
        if (alive.expired()) return;
        received_.push_back({d.data, d.from.host(), d.from.port(), Clock::monotonic()});
        // The reference points into the vector and holds only until a later datagram makes it
        // grow.
        if (onReceive) onReceive(received_.back());
    };
    ok_ = socket_->bind(host, port) && socket_->beginReceiving();
}

UdpTestPeer::~UdpTestPeer() {
    alive_.reset();
    socket_->close();
}

void UdpTestPeer::reply(const std::string& data) {
    // Without a datagram there is no address to answer.
    if (received_.empty()) return;
    sendTo(received_.back().fromHost, received_.back().fromPort, data);
}

void UdpTestPeer::sendTo(const std::string& host, uint16_t port, const std::string& data) {
    socket_->sendTo(host, port, data);
}

}  // namespace platform::testing
