// Fuzz entry point: JSON text must parse or be refused, never crash; what parses writes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto v = platform::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (v) (void)platform::Json::write(*v);
    return 0;
}
