// Fuzz entry point: a zip package must extract inside its target folder or be refused,
// never crash and never write outside the folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/ZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char tmpl[] = "/tmp/dialer-zip-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) return 0;
    const std::string root = tmpl;
    const std::string archive = root + "/in.zip";
    const std::string target = root + "/out/inner";
    (void)platform::Files::writeFileAtomically(archive, data, size);  // the extraction fails on a file never written
    platform::ZipReader::Limits limits;
    limits.maxEntries = 64;
    limits.maxEntrySize = 1 << 20;
    limits.maxTotalSize = 4 << 20;
    (void)platform::ZipReader::extract(archive, target, limits);
    // Nothing may appear beside the target folder.
    for (const auto& name : platform::Files::listDirectory(root + "/out"))
        if (name != "inner") std::abort();
    platform::Files::remove(root);
    return 0;
}
