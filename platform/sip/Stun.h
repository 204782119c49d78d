#pragma once
// STUN message coding shared by the relay client and the connectivity checks: headers,
// attributes, XOR-mapped addresses, short- and long-term message integrity and the
// fingerprint.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/SocketAddress.h"

namespace platform::stun {

constexpr uint32_t kCookie = 0x2112A442;
constexpr uint16_t kBindingRequest = 0x0001, kBindingSuccess = 0x0101, kBindingError = 0x0111;
constexpr uint16_t kAttrMappedXor = 0x0020, kAttrUsername = 0x0006, kAttrIntegrity = 0x0008, kAttrError = 0x0009,
                   kAttrPriority = 0x0024, kAttrUseCandidate = 0x0025, kAttrFingerprint = 0x8028,
                   kAttrControlled = 0x8029, kAttrControlling = 0x802A;

void put16(std::string& s, uint16_t v);
void put32(std::string& s, uint32_t v);
uint16_t get16(std::string_view s, size_t at);
uint32_t get32(std::string_view s, size_t at);
// Appends one attribute, padded to four bytes.
void attr(std::string& out, uint16_t type, std::string_view value);
std::string xorAddress(const SocketAddress& a);
[[nodiscard]] std::optional<SocketAddress> readXorAddress(std::string_view v);
std::string newTxid();
std::string header(uint16_t type, size_t length, const std::string& txid);
std::string hmacSha1(std::string_view key, std::string_view data);
std::string md5(const std::string& text);

// A well-formed message's attributes (views into the datagram it was parsed from).
struct Message {
    uint16_t type = 0;
    std::string txid;
    std::vector<std::pair<uint16_t, std::string_view>> attrs;
    [[nodiscard]] std::optional<std::string_view> find(uint16_t t) const;
};
[[nodiscard]] std::optional<Message> parse(std::string_view d);

// `type` with `body`, then MESSAGE-INTEGRITY keyed with `key` and a FINGERPRINT.
std::string sign(uint16_t type, const std::string& txid, std::string body, std::string_view key);
// Whether `datagram` carries a MESSAGE-INTEGRITY made with `key` (attributes after it,
// other than the fingerprint, are not allowed).
[[nodiscard]] bool verify(std::string_view datagram, std::string_view key);

}  // namespace platform::stun
