// Fuzz entry point: keyed archives must decode or be refused, never crash.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/KeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto v = platform::KeyedArchive::unarchive(data, size);
    if (v) {
        auto again = platform::KeyedArchive::archive(*v);
        (void)again;
    }
    return 0;
}
