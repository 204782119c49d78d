/*
 * Builds the request for a call, writes a message behind a length header and reads a reply back by
 * the same layout, keeping no state between calls.
 */
#include "app/calling/CommercialFrame.h"

namespace commercial {

std::optional<std::string> frameMessage(const google::protobuf::MessageLite& message) {
    const size_t size = message.ByteSizeLong();
    if (size > 0xFFFF) return std::nullopt;
    std::string out;
    out.reserve(kFrameHeaderSize + size);
    out.push_back('\x0A');
    out.push_back('\x0A');
    // Low byte first: a 300-byte message (0x012C) writes 0x2C and then 0x01, and the reader gets
    // 0x2C | (0x01 << 8) = 300 back.
    out.push_back(static_cast<char>(size & 0xFF));
    out.push_back(static_cast<char>(size >> 8));
    if (!message.AppendToString(&out)) return std::nullopt;
    return out;
}

std::optional<udp_response_t> parseReplyFrame(std::string_view datagram) {
    if (datagram.size() < kFrameHeaderSize) return std::nullopt;
    // Unsigned, since a plain char of 0x80 or more can be negative and would spoil the length when
    // widened.
    const auto* bytes = reinterpret_cast<const unsigned char*>(datagram.data());
    const size_t length = bytes[2] | (static_cast<size_t>(bytes[3]) << 8);
    // The size check above keeps this subtraction from wrapping below zero. With 10 bytes received
    // a length of up to 6 passes, and bytes after the declared length are ignored.
    if (length > datagram.size() - kFrameHeaderSize) return std::nullopt;
    udp_response_t reply;
    if (!reply.ParseFromArray(datagram.data() + kFrameHeaderSize, static_cast<int>(length))) return std::nullopt;
    return reply;
}

int wireNetworkType(int reachabilityNetwork) {
    switch (reachabilityNetwork) {
    case 1: return udp_request_t::NET_2G;
    case 2: return udp_request_t::NET_3G;
    case 3: return udp_request_t::NET_4G;
    case 5: return udp_request_t::NET_WIFI;
    default: return udp_request_t::NET_OTHER;
    }
}

udp_request_t makeRequest(const RequestFields& f) {
    udp_request_t r;
    r.set_prt(f.timeMs);
    r.set_ip(f.ip);
    r.set_ch(f.channel);
    r.set_v(kBuildNumber);
    r.set_at(udp_request_t::TXT);
    r.set_tu("2");
    r.set_adn(1);
    r.set_adclass(udp_request_t::EMBEDDED);
    r.set_nt(static_cast<udp_request_t::NetType>(wireNetworkType(f.networkType)));
    r.set_rt(udp_request_t::JSON);
    r.set_w(720);
    r.set_h(1280);
    r.set_city(f.city);
    r.set_addr(f.addr);
    r.set_longtitude(f.longitude);
    r.set_latitude(f.latitude);
    r.set_otherphone(f.otherPhone);
    r.set_calltype(udp_request_t::OUTGOING);
    return r;
}

}  // namespace commercial
