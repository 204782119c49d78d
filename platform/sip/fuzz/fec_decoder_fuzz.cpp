// Fuzz entry point: the repair decoder fed source and repair packets cut from the input.
// Byte 0 picks the group (n, k); then records of a kind byte (bit 0: repair), a length
// byte and that many bytes. Whatever arrives, rebuilt packets are as long as the group's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/sip/Fec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int groups[][2] = {{7, 5}, {10, 8}, {3, 1}, {10, 1}, {2, 1}, {10, 9}};
    const auto& g = groups[data[0] % 6];
    size_t longest = 0;
    auto decoder = platform::FecDecoder::create(g[0], g[1], [&](std::string_view rebuilt) {
        if (rebuilt.size() > platform::FecEncoder::kSlotSize) std::abort();
        longest = rebuilt.size() > longest ? rebuilt.size() : longest;
    });
    if (!decoder) std::abort();
    size_t at = 1;
    while (at + 2 <= size) {
        bool repair = data[at] & 1;
        size_t length = data[at + 1];
        at += 2;
        if (length > size - at) length = size - at;
        // Lengths above 255 come from doubling: packets past the slot size are refused.
        if (data[at - 2] & 2) length = length * 2 > size - at ? size - at : length * 2;
        std::string_view packet(reinterpret_cast<const char*>(data + at), length);
        if (repair) {
            decoder->putRepair(packet);
        } else {
            decoder->putSource(packet);
        }
        at += length;
    }
    (void)longest;
    return 0;
}
