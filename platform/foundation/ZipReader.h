#pragma once
// Reads zip packages (through minizip) and extracts them into a folder, confined to it:
// every entry must name a place inside the folder. Absolute names, ".." components,
// backslashes, empty names and symbolic-link entries are refused, as are archives with
// too many entries or entries larger than the caps. The whole archive is checked before
// anything is written, so a refused archive writes nothing; files are written
// atomically and replace what is there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ZipReader {
public:
    struct Limits {
        size_t maxEntries = 20000;
        uint64_t maxEntrySize = 256ull << 20;   // bytes, uncompressed
        uint64_t maxTotalSize = 1024ull << 20;  // bytes, uncompressed, all entries
    };
    struct Entry {
        std::string name;
        uint64_t size = 0;  // uncompressed, as declared
        bool directory = false;
        bool link = false;
    };

    // Whether the file opens as a zip archive.
    static bool canOpen(const std::string& archive);
    // The entries as the archive declares them; false when it cannot be read.
    static bool list(const std::string& archive, std::vector<Entry>* entries, std::string* error = nullptr);
    // Extracts every entry into the folder (created when missing). False, with the
    // reason, when the archive cannot be opened, an entry is refused, a cap is passed or
    // a write fails; entries written before a failed write stay.
    static bool extract(const std::string& archive, const std::string& folder, std::string* error = nullptr);
    static bool extract(const std::string& archive, const std::string& folder, const Limits& limits,
                        std::string* error = nullptr);
    // Why an entry name is refused, or "" when it is acceptable.
    static std::string refusalForName(const std::string& name);
};

}  // namespace platform
