#pragma once
// The in-call advertisement datagram: two marker bytes 0x0A 0x0A, the message length as an
// unsigned 16-bit little-endian number, then the message. And the request the client
// sends for one call.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/calling/AdMessages.pb.h"
#include "app/foundation/BuildInfo.h"

namespace commercial {

inline constexpr size_t kFrameHeaderSize = 4;

// The message behind its frame header; nothing when it serialises to more than 65535 bytes.
std::optional<std::string> frameMessage(const google::protobuf::MessageLite& message);

// The reply held by a datagram. Nothing (the datagram is dropped unread) when it is shorter
// than the header, when the declared length runs past the bytes received, or when the
// message does not parse. The marker bytes are not checked. Every frame `frameMessage`
// writes reads back, the header-only frame of an empty reply included.
[[nodiscard]] std::optional<udp_response_t> parseReplyFrame(std::string_view datagram);

// What one request carries besides its constants.
struct RequestFields {
    std::string channel;     // the client channel text
    uint64_t timeMs = 0;     // time of the request, milliseconds since 1970
    int networkType = 0;     // the data network type, 0..5 as Reachability::network gives it
    std::string city, addr;  // empty unless the stored city is fresh
    float longitude = 0, latitude = 0;
    std::string otherPhone;  // the called number in national normal form
    std::string ip;          // the phone's own IPv4 address, empty when none
};

// The build number sent as `v`.
inline constexpr const char* kBuildNumber = BuildInfo::kBuildNumber;

// Wire value of a data network type: Wi-Fi 1, 2G 2, 3G 3, 4G 4; none and LTE 0.
int wireNetworkType(int reachabilityNetwork);

// The request for one call. No session token goes out (`token` and `tn` stay absent).
udp_request_t makeRequest(const RequestFields& fields);

}  // namespace commercial
