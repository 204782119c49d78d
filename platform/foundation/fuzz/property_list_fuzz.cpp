// Fuzz entry point: XML and binary property lists must parse or be refused, never crash;
// the lenient reading of damaged ones too.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto v = platform::PropertyList::fromBytes(data, size);
    if (v) {
        (void)platform::PropertyList::toBytes(*v, platform::PropertyList::Format::Binary);
        (void)platform::PropertyList::toBytes(*v, platform::PropertyList::Format::Xml);
    }
    if (auto kept = platform::PropertyList::salvage(data, size))
        (void)platform::PropertyList::toBytes(*kept, platform::PropertyList::Format::Binary);
    return 0;
}
