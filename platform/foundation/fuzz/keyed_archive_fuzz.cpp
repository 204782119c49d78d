// Fuzz entry point: keyed archives must decode or be refused, never crash; so must the
// reading of what a damaged one still holds.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/KeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto v = platform::KeyedArchive::unarchive(data, size);
    if (v) {
        auto again = platform::KeyedArchive::archive(*v);
        (void)again;
    }
    if (auto kept = platform::KeyedArchive::unarchiveSalvaged(data, size)) (void)platform::KeyedArchive::archive(*kept);
    return 0;
}
