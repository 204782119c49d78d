#pragma once
// Reads zip packages (through minizip) and extracts them into a folder, confined to it:
// every entry must name a place inside the folder. Absolute names, ".." components,
// backslashes, empty names and symbolic-link entries are refused, as are archives with
// too many entries, entries larger than the caps, or more inflated bytes than the caps
// and the archive's size allow. Entries are inflated chunk by chunk into a staging
// folder beside the target and moved into the target only when the whole archive
// unpacked, so a refused or damaged archive leaves the target as it was; files replace
// what is there. No symbolic link below the target folder is followed: an archive whose
// entry would go through or onto a link already there is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ZipReader {
public:
    struct Limits {
        size_t maxEntries = 20000;
        uint64_t maxEntrySize = 256ull << 20;  // bytes, uncompressed
        uint64_t maxTotalSize = 512ull << 20;  // bytes, uncompressed, all entries
        // All entries together inflate to at most this many times the archive's size
        // (counted from 64 KiB for small archives); 0: no ratio cap.
        uint64_t maxRatio = 100;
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
    // a write fails; the folder is then left as it was.
    [[nodiscard]] static bool extract(const std::string& archive, const std::string& folder,
                                      std::string* error = nullptr);
    [[nodiscard]] static bool extract(const std::string& archive, const std::string& folder, const Limits& limits,
                                      std::string* error = nullptr);
    // Why an entry name is refused, or "" when it is acceptable.
    static std::string refusalForName(const std::string& name);
};

}  // namespace platform
