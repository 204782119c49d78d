// Fuzz entry point: the repair-flow attribute read from SDP text; what is accepted is a
// valid group and writes back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sip/Fec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string sdp(reinterpret_cast<const char*>(data), size);
    auto p = platform::fecParamsFromSdp(sdp);
    if (!p) return 0;
    if (p->k < 1 || p->n <= p->k) std::abort();
    auto again = platform::fecParamsFromSdp("a=fec-repair-flow:" + platform::fecAttributeValue(p->n, p->k) + "\r\n");
    if (!again || again->n != p->n || again->k != p->k) std::abort();
    return 0;
}
