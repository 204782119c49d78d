/*
 * Runs a TURN client over one UDP socket. allocate must succeed first: it sets the server address,
 * learns the realm and nonce, derives the key and stores the relayed address, whose presence the
 * other operations test before they do anything. Requests go through transact, which waits for the
 * matching reply, while send and receive carry peer data in indications that have no reply.
 */
#include "platform/sip/TurnAllocation.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/net/UdpSocket.h"
#include "platform/sip/Stun.h"

namespace platform {

namespace {

using namespace stun;
// Two class bits sit among the method bits of a type. 0x0016 is method 6 with the indication bit
// 0x0010 set, and a reply to 0x0003 is 0x0103 on success or 0x0113 on error.
constexpr uint16_t kAllocate = 0x0003, kRefresh = 0x0004, kCreatePermission = 0x0008, kSendIndication = 0x0016,
                   kDataIndication = 0x0017;
constexpr uint16_t kAttrLifetime = 0x000D, kAttrPeer = 0x0012, kAttrData = 0x0013, kAttrRealm = 0x0014,
                   kAttrNonce = 0x0015, kAttrRelayed = 0x0016, kAttrTransport = 0x0019;

}  // namespace

TurnAllocation::TurnAllocation() : socket_(std::make_unique<UdpSocket>()) {}
// Defined here because the header only declares UdpSocket, and the unique_ptr needs the full type
// to delete it. It does not call release.
TurnAllocation::~TurnAllocation() = default;

// Sends one request and returns the raw reply, success or error alike, or nothing on a send
// failure or time-out. server_ must be set.
std::optional<std::string> TurnAllocation::transact(uint16_t type, const std::string& attributes, bool authenticate,
                                                    Duration timeout) {
    std::string txid = newTxid();
    std::string body = attributes;
    if (authenticate) {
        attr(body, kAttrUsername, user_);
        attr(body, kAttrRealm, realm_);
        attr(body, kAttrNonce, nonce_);
        // The length already counts the 24 bytes of this attribute, as the MAC has to cover the
        // header that is finally sent.
        attr(body, kAttrIntegrity, hmacSha1(key_, header(type, body.size() + 24, txid) + body));
    }
    std::string packet = header(type, body.size(), txid) + body;
    if (!socket_->sendTo(*server_, packet)) return std::nullopt;
    // A fixed end time keeps unrelated datagrams from stretching the wait.
    auto end =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
    for (;;) {
        Duration left = end - std::chrono::steady_clock::now();
        if (left <= Duration(0)) return std::nullopt;
        auto d = socket_->receive(left);
        if (!d) return std::nullopt;
        if (!(d->from == *server_)) continue;
        auto m = parse(d->data);
        // The mask clears both class bits, so 0x0103 and 0x0113 each match 0x0003. What is
        // returned has parsed once, which is why callers use parse on it without a check.
        if (m && m->txid == txid && (m->type & 0x3eef) == type) return d->data;
    }
}

bool TurnAllocation::allocate(const std::string& host, uint16_t port, const std::string& user,
                              const std::string& password, Duration timeout, const std::string& realm) {
    server_ = SocketAddress::parse(host, port);
    // A server on a loopback address is reached from a loopback socket; otherwise the socket binds
    // to all interfaces.
    if (!server_ || !socket_->open(host.rfind("127.", 0) == 0 ? "127.0.0.1" : "0.0.0.0")) return false;
    std::string transport;
    // The explicit length of 4 keeps the zero bytes, at the first of which the string would
    // otherwise end. 0x11 is 17, the protocol number of UDP.
    attr(transport, kAttrTransport, std::string("\x11\0\0\0", 4));
    // The first attempt carries no login and is expected to draw a 401 with realm and nonce; the
    // second uses them. Each has the full timeout, so the call can take twice that long.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto reply = transact(kAllocate, transport, attempt > 0, timeout);
        if (!reply) return false;
        auto m = parse(*reply);
        if ((m->type & 0x0110) == 0x0100) {
            auto relayed = m->find(kAttrRelayed);
            if (relayed) relayed_ = readXorAddress(*relayed);
            lastError_ = 0;
            return relayed_.has_value();
        }
        auto error = m->find(kAttrError);
        // The hundreds are in the low three bits of the third byte and the rest in the fourth: 4
        // and 1 give 401.
        lastError_ = error && error->size() >= 4 ? (uint8_t((*error)[2]) & 7) * 100 + uint8_t((*error)[3]) : 0;
        auto named = m->find(kAttrRealm);
        auto nonce = m->find(kAttrNonce);
        if (lastError_ != 401 || attempt > 0 || !named || !nonce) return false;
        if (realm != "*" && *named != realm) return false;
        user_ = user;
        realm_ = std::string(*named);
        nonce_ = std::string(*nonce);
        // The long-term key, kept along with realm and nonce for the later requests.
        key_ = md5(user + ":" + realm_ + ":" + password);
    }
    return false;
}

bool TurnAllocation::createPermission(const SocketAddress& peer, Duration timeout) {
    if (!relayed_) return false;
    std::string a;
    attr(a, kAttrPeer, xorAddress(peer));
    auto reply = transact(kCreatePermission, a, true, timeout);
    return reply && (parse(*reply)->type & 0x0110) == 0x0100;
}

// An indication is not acknowledged, so true means only that the socket took the datagram.
bool TurnAllocation::send(const SocketAddress& peer, std::string_view data) {
    if (!relayed_) return false;
    std::string body;
    attr(body, kAttrPeer, xorAddress(peer));
    attr(body, kAttrData, data);
    return socket_->sendTo(*server_, header(kSendIndication, body.size(), newTxid()) + body);
}

std::optional<TurnAllocation::Received> TurnAllocation::receive(Duration timeout) {
    auto end =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
    while (relayed_) {
        // A zero wait still takes what has already arrived.
        Duration left = end - std::chrono::steady_clock::now();
        auto d = socket_->receive(std::max(left, Duration(0)));
        if (!d) return std::nullopt;
        if (!(d->from == *server_)) continue;
        auto m = parse(d->data);
        // An indication answers no request, so the whole type is compared instead of a transaction
        // id.
        if (!m || m->type != kDataIndication) continue;
        auto peer = m->find(kAttrPeer);
        auto data = m->find(kAttrData);
        if (!peer || !data) continue;
        auto from = readXorAddress(*peer);
        if (from) return Received{*from, std::string(*data)};
    }
    return std::nullopt;
}

void TurnAllocation::release() {
    if (!relayed_) return;
    std::string a;
    attr(a, kAttrLifetime, std::string(4, '\0'));
    // The outcome is ignored and the wait kept to one second: relayed_ is cleared either way, and
    // later sends and receives fail at once.
    transact(kRefresh, a, true, Duration(1));
    relayed_.reset();
}

}  // namespace platform
