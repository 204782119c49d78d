// Fuzz entry point: a STUN answer as the relay client and the connectivity checks read
// it: the message, its attributes, the mapped address, the error code and the integrity.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sip/Stun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view d(reinterpret_cast<const char*>(data), size);
    auto m = platform::stun::parse(d);
    if (!m) return 0;
    if (auto mapped = m->find(platform::stun::kAttrMappedXor)) (void)platform::stun::readXorAddress(*mapped);
    if (auto error = m->find(platform::stun::kAttrError); error && error->size() >= 4)
        (void)(int(uint8_t((*error)[2]) & 7) * 100 + uint8_t((*error)[3]));
    (void)m->find(platform::stun::kAttrUsername);
    (void)platform::stun::verify(d, "idling");
    (void)platform::stun::verify(d, "");
    return 0;
}
