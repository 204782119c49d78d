// Fuzz entry point: string tables must parse or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    (void)platform::Localization::parseStringsTable(std::string_view(reinterpret_cast<const char*>(data), size),
                                                    &error);
    return 0;
}
