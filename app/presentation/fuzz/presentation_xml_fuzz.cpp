// Fuzz entry point: any rule file must convert and be read into features and toasts, or
// be refused, never crash.
#include <cstddef>
#include <cstdint>

#include "app/presentation/testing/ScopedPelhamLogSink.h"
#include "app/presentation/PresentationXMLParser.h"
#include "app/presentation/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScopedPelhamLogSink quiet([](const std::string&) {});
    auto tree = XMLParser::convert(reinterpret_cast<const char*>(data), size);
    if (tree) {
        (void)tree->description();
        PresentationXMLParser::create()->getObjectWithDictionary(*tree);
    }
    return 0;
}
