// Fuzz entry point of the JSON reader: the first byte picks a message class,
// the rest is read into it as an answer, and whatever was read is written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calder/JsonMarshaller.h"
#include "calder/MessageBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& classes = calder::allMessageClasses();
    const calder::MessageClass* cls = classes[data[0] % classes.size()];
    std::unique_ptr<calder::MessageBase> message = cls->create();
    calder::JsonMarshaller marshaller;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    marshaller.unmarshal(text, *message);
    std::string out;
    marshaller.marshal(*message, out);
    std::unique_ptr<calder::MessageBase> again = cls->create();
    marshaller.unmarshal(out, *again);
    return 0;
}
