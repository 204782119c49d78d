/*
 * Binds one UDP socket per host to a shared port and answers datagrams as the plan directs.
 * Sockets are all bound before any starts receiving, and a failed step leaves ok() false. Replies
 * may leave later from a timer, so callbacks check a liveness token before touching the responder.
 */
#include "platform/net/testserver/AdResponder.h"

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/net/AsyncUdpSocket.h"

namespace platform::testing {

AdResponder::AdResponder(std::vector<std::string> hosts, Plan plan)
    : plan_(std::move(plan)), alive_(std::make_shared<bool>(true)) {
    ok_ = !hosts.empty();
    std::weak_ptr<bool> alive = alive_;
    for (const auto& host : hosts) {
        auto socket = AsyncUdpSocket::create(Queue::main());
        // port_ is 0 for the first host, which lets the system choose; later hosts must get that
        // same number.
        if (!socket->bind(host, port_)) {
            ok_ = false;
            return;
        }
        port_ = socket->localPort();
        // A strong pointer here would make the socket own itself through its own callback.
        std::weak_ptr<AsyncUdpSocket> weakSocket = socket;
        socket->onReceive = [this, alive, host, weakSocket](const Datagram& d) {
            if (alive.expired()) return;
            requests_.push_back({host, d.data, Clock::monotonic()});
            Answer a = plan_ ? plan_(host, d.data) : Answer{};
            if (!a.bytes) return;
            auto sender = a.fromElsewhere ? elsewhere_ : weakSocket.lock();
            if (!sender) return;
            // Holds the sending socket and a copy of the bytes, so a delayed reply needs nothing
            // from the plan's answer.
            auto send = [sender, to = d.from.host(), port = d.from.port(), bytes = *a.bytes] {
                sender->sendTo(to, port, bytes);
            };
            if (a.delay <= 0) {
                send();
            } else {
                Queue::main()->after(Duration(a.delay), [alive, send] {
                    if (!alive.expired()) send();
                });
            }
        };
        sockets_.push_back(socket);
    }
    elsewhere_ = AsyncUdpSocket::create(Queue::main());
    ok_ = ok_ && elsewhere_->bind(kElsewhere, port_);
    for (auto& s : sockets_) ok_ = ok_ && s->beginReceiving();
}

AdResponder::~AdResponder() {
    // Dropped first, so that late datagrams and timers find the token expired.
    alive_.reset();
    for (auto& s : sockets_) s->close();
    if (elsewhere_) elsewhere_->close();
}

}  // namespace platform::testing
