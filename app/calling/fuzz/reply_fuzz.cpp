// A datagram from the network read as an advertisement reply: dropped or parsed, never
// read past its end; a parsed reply writes back and reads again to the same message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/calling/CommercialFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view datagram(reinterpret_cast<const char*>(data), size);
    auto reply = commercial::parseReplyFrame(datagram);
    if (!reply) return 0;
    auto framed = commercial::frameMessage(*reply);
    if (!framed) return 0;
    auto again = commercial::parseReplyFrame(*framed);
    if (!again || again->SerializeAsString() != reply->SerializeAsString()) __builtin_trap();
    return 0;
}
