// Fuzz entry point: vCard text read into people (nothing is stored).
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/abfixture/VCardFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    auto people = abfixture::readPeople(text, nullptr, &warnings);
    if (people) (void)abfixture::writePeople(*people);
    return 0;
}
