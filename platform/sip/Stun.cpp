/*
 * Encodes and decodes STUN messages as byte strings in network order. Writers append to a body
 * with attr, and header or sign then puts the 20-byte header in front, since its length field
 * depends on the finished body. Readers go through parse, which checks the framing and yields
 * views into the caller's datagram, so that buffer must outlive the Message. verify repeats the
 * calculation of sign over the received bytes.
 */
#include "platform/sip/Stun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>

namespace platform::stun {

void put16(std::string& s, uint16_t v) {
    s += char(v >> 8);
    s += char(v & 0xff);
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v >> 16));
    put16(s, uint16_t(v & 0xffff));
}
// Neither reader checks bounds; the caller makes sure that the bytes from at onward exist.
uint16_t get16(std::string_view s, size_t at) { return uint16_t((uint8_t(s[at]) << 8) | uint8_t(s[at + 1])); }
uint32_t get32(std::string_view s, size_t at) { return (uint32_t(get16(s, at)) << 16) | get16(s, at + 2); }

// The length field counts the value without padding: 5 bytes give a length of 5 but take up 12
// with header and padding. Padding goes by the size of out, so out must start at a multiple of
// four.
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
    // The port is masked with the cookie's upper half: 5000 is 0x1388, and XOR 0x2112 gives
    // 0x329A.
    put16(v, uint16_t(a.port() ^ (kCookie >> 16)));
    put32(v, ntohl(in->sin_addr.s_addr) ^ kCookie);
    return v;
}

std::optional<SocketAddress> readXorAddress(std::string_view v) {
    // Only the IPv4 family is read; any other family or a short value gives nothing.
    if (v.size() < 8 || get16(v, 0) != 0x0001) return std::nullopt;
    uint16_t port = uint16_t(get16(v, 2) ^ (kCookie >> 16));
    uint32_t ip = get32(v, 4) ^ kCookie;
    in_addr addr{htonl(ip)};
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &addr, text, sizeof text);
    return SocketAddress::parse(text, port);
}

std::optional<std::string_view> Message::find(uint16_t t) const {
    // When a type occurs twice, the first one wins.
    for (const auto& [k, v] : attrs)
        if (k == t) return v;
    return std::nullopt;
}

std::optional<Message> parse(std::string_view d) {
    if (d.size() < 20 || (uint8_t(d[0]) & 0xc0) || get32(d, 4) != kCookie) return std::nullopt;
    size_t length = get16(d, 2);
    // The length field leaves out the 20-byte header, and a datagram with missing or surplus bytes
    // is refused.
    if (length + 20 != d.size()) return std::nullopt;
    Message m;
    m.type = get16(d, 0);
    m.txid = std::string(d.substr(8, 12));
    for (size_t at = 20; at + 4 <= d.size();) {
        uint16_t t = get16(d, at), n = get16(d, at + 2);
        if (at + 4 + n > d.size()) return std::nullopt;
        m.attrs.emplace_back(t, d.substr(at + 4, n));
        // Steps over the padding, which n does not count: n = 5 moves on by 4 + 8 = 12.
        at += 4 + ((n + 3u) & ~3u);
    }
    return m;
}

std::string newTxid() {
    // One generator per thread, so threads draw ids without a lock.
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

std::string hmacSha1(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    HMAC(EVP_sha1(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac,
         &n);
    return std::string(reinterpret_cast<char*>(mac), n);
}

// Returns the 16 raw digest bytes, not hex text, as they serve directly as an HMAC key.
std::string md5(const std::string& text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(text.data(), text.size(), out, &n, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char*>(out), n);
}

namespace {

uint32_t crc32(std::string_view data) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : data) {
        c ^= b;
        // The bracket is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied without a branch.
        for (int i = 0; i < 8; ++i) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

}  // namespace

std::string sign(uint16_t type, const std::string& txid, std::string body, std::string_view key) {
    // The integrity covers the header with the length up to and including itself.
    std::string mac = hmacSha1(key, header(type, body.size() + 24, txid) + body);
    attr(body, kAttrIntegrity, mac);
    std::string withoutFingerprint = header(type, body.size() + 8, txid) + body;
    std::string fp;
    put32(fp, crc32(withoutFingerprint) ^ 0x5354554eu);
    attr(body, kAttrFingerprint, fp);
    return header(type, body.size(), txid) + body;
}

bool verify(std::string_view datagram, std::string_view key) {
    auto m = parse(datagram);
    if (!m) return false;
    size_t at = 20;
    for (const auto& [t, v] : m->attrs) {
        // Follows the same padded steps as parse, so at is the offset of the current attribute in
        // the datagram.
        size_t next = at + 4 + ((v.size() + 3u) & ~3u);
        if (t == kAttrIntegrity) {
            if (v.size() != 20) return false;
            // Whatever follows may only be the fingerprint.
            if (next != datagram.size() && !(next + 8 == datagram.size() && get16(datagram, next) == kAttrFingerprint))
                return false;
            // Rebuilds the header as it was when signed, with the length ending at the integrity:
            // an attribute at offset 36 gives 40, even if a fingerprint follows.
            std::string signedPart = header(m->type, at + 24 - 20, m->txid);
            signedPart.append(datagram.substr(20, at - 20));
            std::string mac = hmacSha1(key, signedPart);
            // The comparison takes the same time wherever the bytes differ, so timing tells
            // nothing about the expected MAC.
            return CRYPTO_memcmp(mac.data(), v.data(), 20) == 0;
        }
        at = next;
    }
    return false;
}

}  // namespace platform::stun
