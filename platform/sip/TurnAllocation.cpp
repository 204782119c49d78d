#include "platform/sip/TurnAllocation.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <random>

#include "platform/net/UdpSocket.h"

namespace platform {

namespace {

constexpr uint32_t kCookie = 0x2112A442;
constexpr uint16_t kAllocate = 0x0003, kRefresh = 0x0004, kCreatePermission = 0x0008, kSendIndication = 0x0016,
                   kDataIndication = 0x0017;
constexpr uint16_t kAttrUsername = 0x0006, kAttrIntegrity = 0x0008, kAttrError = 0x0009, kAttrLifetime = 0x000D,
                   kAttrPeer = 0x0012, kAttrData = 0x0013, kAttrRealm = 0x0014, kAttrNonce = 0x0015,
                   kAttrRelayed = 0x0016, kAttrTransport = 0x0019;

void put16(std::string& s, uint16_t v) {
    s += char(v >> 8);
    s += char(v & 0xff);
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v >> 16));
    put16(s, uint16_t(v & 0xffff));
}
uint16_t get16(std::string_view s, size_t at) { return uint16_t((uint8_t(s[at]) << 8) | uint8_t(s[at + 1])); }
uint32_t get32(std::string_view s, size_t at) { return (uint32_t(get16(s, at)) << 16) | get16(s, at + 2); }

void attr(std::string& out, uint16_t type, std::string_view value) {
    put16(out, type);
    put16(out, uint16_t(value.size()));
    out.append(value);
    while (out.size() % 4) out += '\0';
}

std::string xorAddress(const SocketAddress& a) {
    std::string v;
    auto* in = reinterpret_cast<const sockaddr_in*>(a.native());
    put16(v, 0x0001);
    put16(v, uint16_t(a.port() ^ (kCookie >> 16)));
    put32(v, ntohl(in->sin_addr.s_addr) ^ kCookie);
    return v;
}

std::optional<SocketAddress> readXorAddress(std::string_view v) {
    if (v.size() < 8 || get16(v, 0) != 0x0001) return std::nullopt;
    uint16_t port = uint16_t(get16(v, 2) ^ (kCookie >> 16));
    uint32_t ip = get32(v, 4) ^ kCookie;
    in_addr addr{htonl(ip)};
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &addr, text, sizeof text);
    return SocketAddress::parse(text, port);
}

// Attributes of a well-formed message, or nothing.
struct Message {
    uint16_t type = 0;
    std::string txid;
    std::vector<std::pair<uint16_t, std::string_view>> attrs;
    std::optional<std::string_view> find(uint16_t t) const {
        for (const auto& [k, v] : attrs)
            if (k == t) return v;
        return std::nullopt;
    }
};

std::optional<Message> parse(std::string_view d) {
    if (d.size() < 20 || (uint8_t(d[0]) & 0xc0) || get32(d, 4) != kCookie) return std::nullopt;
    size_t length = get16(d, 2);
    if (length + 20 != d.size()) return std::nullopt;
    Message m;
    m.type = get16(d, 0);
    m.txid = std::string(d.substr(8, 12));
    for (size_t at = 20; at + 4 <= d.size();) {
        uint16_t t = get16(d, at), n = get16(d, at + 2);
        if (at + 4 + n > d.size()) return std::nullopt;
        m.attrs.emplace_back(t, d.substr(at + 4, n));
        at += 4 + ((n + 3u) & ~3u);
    }
    return m;
}

std::string newTxid() {
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::string id(12, '\0');
    for (auto& c : id) c = char(rng() & 0xff);
    return id;
}

std::string header(uint16_t type, size_t length, const std::string& txid) {
    std::string h;
    put16(h, type);
    put16(h, uint16_t(length));
    put32(h, kCookie);
    return h + txid;
}

std::string md5(const std::string& text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(text.data(), text.size(), out, &n, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char*>(out), n);
}

}  // namespace

TurnAllocation::TurnAllocation() : socket_(std::make_unique<UdpSocket>()) {}
TurnAllocation::~TurnAllocation() = default;

std::optional<std::string> TurnAllocation::transact(uint16_t type, const std::string& attributes, bool authenticate,
                                                    double timeoutSeconds) {
    std::string txid = newTxid();
    std::string body = attributes;
    if (authenticate) {
        attr(body, kAttrUsername, user_);
        attr(body, kAttrRealm, realm_);
        attr(body, kAttrNonce, nonce_);
        std::string signedPart = header(type, body.size() + 24, txid) + body;
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned n = 0;
        HMAC(EVP_sha1(), key_.data(), int(key_.size()), reinterpret_cast<const unsigned char*>(signedPart.data()),
             signedPart.size(), mac, &n);
        attr(body, kAttrIntegrity, std::string_view(reinterpret_cast<char*>(mac), n));
    }
    std::string packet = header(type, body.size(), txid) + body;
    if (!socket_->sendTo(*server_, packet)) return std::nullopt;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return std::nullopt;
        auto d = socket_->receive(Duration(left));
        if (!d) return std::nullopt;
        if (!(d->from == *server_)) continue;
        auto m = parse(d->data);
        if (m && m->txid == txid && (m->type & 0x3eef) == type) return d->data;
    }
}

bool TurnAllocation::allocate(const std::string& host, uint16_t port, const std::string& user,
                              const std::string& password, double timeoutSeconds) {
    server_ = SocketAddress::parse(host, port);
    if (!server_ || !socket_->open(host.rfind("127.", 0) == 0 ? "127.0.0.1" : "0.0.0.0")) return false;
    std::string transport;
    attr(transport, kAttrTransport, std::string("\x11\0\0\0", 4));
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto reply = transact(kAllocate, transport, attempt > 0, timeoutSeconds);
        if (!reply) return false;
        auto m = parse(*reply);
        if ((m->type & 0x0110) == 0x0100) {
            auto relayed = m->find(kAttrRelayed);
            if (relayed) relayed_ = readXorAddress(*relayed);
            lastError_ = 0;
            return relayed_.has_value();
        }
        auto error = m->find(kAttrError);
        lastError_ = error && error->size() >= 4 ? (uint8_t((*error)[2]) & 7) * 100 + uint8_t((*error)[3]) : 0;
        auto realm = m->find(kAttrRealm);
        auto nonce = m->find(kAttrNonce);
        if (lastError_ != 401 || attempt > 0 || !realm || !nonce) return false;
        user_ = user;
        realm_ = std::string(*realm);
        nonce_ = std::string(*nonce);
        key_ = md5(user + ":" + realm_ + ":" + password);
    }
    return false;
}

bool TurnAllocation::createPermission(const SocketAddress& peer, double timeoutSeconds) {
    if (!relayed_) return false;
    std::string a;
    attr(a, kAttrPeer, xorAddress(peer));
    auto reply = transact(kCreatePermission, a, true, timeoutSeconds);
    return reply && (parse(*reply)->type & 0x0110) == 0x0100;
}

bool TurnAllocation::send(const SocketAddress& peer, std::string_view data) {
    if (!relayed_) return false;
    std::string body;
    attr(body, kAttrPeer, xorAddress(peer));
    attr(body, kAttrData, data);
    return socket_->sendTo(*server_, header(kSendIndication, body.size(), newTxid()) + body);
}

std::optional<TurnAllocation::Received> TurnAllocation::receive(double timeoutSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (relayed_) {
        double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return std::nullopt;
        auto d = socket_->receive(Duration(left));
        if (!d) return std::nullopt;
        if (!(d->from == *server_)) continue;
        auto m = parse(d->data);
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
    transact(kRefresh, a, true, 1);
    relayed_.reset();
}

}  // namespace platform
