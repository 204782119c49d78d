/*
 * Receives on one UDP socket, numbers each well-formed request, asks the plan for that number and
 * builds the reply with successFor, which tells the sender its own address and port. A second
 * socket on a system-chosen port sends the replies that must come from elsewhere. The receive
 * handler and the delayed sends both test alive_ through a weak pointer, so they do nothing once
 * the destructor has reset it.
 */
#include "platform/net/testserver/StunResponder.h"

#include <arpa/inet.h>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/net/AsyncUdpSocket.h"

namespace platform::testing {

namespace {
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v & 0xff);
}
}  // namespace

std::string StunResponder::successFor(const std::string& request, const std::string& mappedHost, uint16_t mappedPort) {
    std::string out;
    put16(out, 0x0101);
    // The length leaves out the 20-byte header: a 4-byte attribute header plus its 8-byte value
    // make 12.
    put16(out, 12);
    out += request.substr(4, 16);  // cookie and transaction id
    put16(out, 0x0020);            // XOR-MAPPED-ADDRESS
    put16(out, 8);
    out += '\0';
    out += '\x01';
    // Port and address are XORed with the cookie's bits: port 5000 (0x1388) goes out as 0x329A.
    put16(out, static_cast<uint16_t>(mappedPort ^ 0x2112));
    in_addr a{};
    inet_pton(AF_INET, mappedHost.c_str(), &a);
    uint32_t x = ntohl(a.s_addr) ^ 0x2112A442u;
    put16(out, static_cast<uint16_t>(x >> 16));
    put16(out, static_cast<uint16_t>(x & 0xffff));
    return out;
}

StunResponder::StunResponder(std::string host, uint16_t port, Plan plan)
    : host_(std::move(host)), port_(port), plan_(std::move(plan)), alive_(std::make_shared<bool>(true)) {
    socket_ = AsyncUdpSocket::create(Queue::main());
    other_ = AsyncUdpSocket::create(Queue::main());
    ok_ = socket_->bind(host_, port_) && other_->bind(host_, 0);
    if (!ok_) return;
    std::weak_ptr<bool> alive = alive_;
    socket_->onReceive = [this, alive](const Datagram& d) {
        if (alive.expired()) return;
        // Only a bare 20-byte header of type 0x0001 counts; other datagrams use up no index.
        if (d.data.size() != 20 || static_cast<uint8_t>(d.data[0]) != 0 || d.data[1] != 1) return;
        int index = requests_++;
        arrivals_.push_back(Clock::monotonic());
        Answer a = plan_ ? plan_(index) : Answer{};
        // A request left unanswered has still been counted and timed.
        if (!a.send) return;
        std::string reply = successFor(d.data, d.from.host(), d.from.port());
        // Byte 19 is the last of the transaction id, and XOR with a nonzero value always changes
        // it.
        if (a.unknownId) reply[19] = static_cast<char>(reply[19] ^ 0x5a);
        auto sender = a.fromOtherPort ? other_ : socket_;
        std::string toHost = d.from.host();
        uint16_t toPort = d.from.port();
        int copies = a.duplicate ? 2 : 1;
        auto send = [sender, toHost, toPort, reply, copies] {
            for (int i = 0; i < copies; ++i) sender->sendTo(toHost, toPort, reply);
        };
        if (a.delay <= 0) {
            send();
        } else {
            Queue::main()->after(platform::Duration(a.delay), [alive, send] {
                if (!alive.expired()) send();
            });
        }
    };
    ok_ = socket_->beginReceiving();
}

StunResponder::~StunResponder() {
    alive_.reset();
    socket_->close();
    other_->close();
}

}  // namespace platform::testing
