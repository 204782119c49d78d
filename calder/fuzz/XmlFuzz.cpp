// Fuzz entry point of the XML reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calder/Messages.h"
#include "calder/XmlMarshaller.h"

// Feeds the whole input, even an empty one, to the XML reader as text, with a
// LocationResponseMessage as the target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    calder::XmlMarshaller marshaller;
    calder::LocationResponseMessage message;
    marshaller.unmarshal(std::string(reinterpret_cast<const char*>(data), size), message);
    return 0;
}
