// Replays every file of a seed corpus through one fuzz entry point, as an ordinary test:
//   fuzz_replays <entry point> <corpus folder or file>...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "cmake/fuzz_replay_entries.h"

// Exits with 2 when the entry point is missing or unknown, with 1 when the corpus gave no input,
// and with 0 otherwise.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const FuzzReplayEntry* entry = nullptr;
    // The argc test stands in the loop condition so that argv[1] is not compared when no name was
    // given. An entry with a null name ends the table.
    for (const FuzzReplayEntry* e = kFuzzReplayEntries; argc > 1 && e->name; ++e)
        if (std::strcmp(e->name, argv[1]) == 0) entry = e;
    if (!entry) {
        std::fprintf(stderr, "usage: %s <entry point> <corpus>...; entry points:\n", argv[0]);
        for (const FuzzReplayEntry* e = kFuzzReplayEntries; e->name; ++e) std::fprintf(stderr, "  %s\n", e->name);
        return 2;
    }
    size_t count = 0;
    for (int i = 2; i < argc; ++i) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i])) {
            for (const auto& f : fs::recursive_directory_iterator(argv[i]))
                if (f.is_regular_file()) files.push_back(f.path());
        } else {
            files.emplace_back(argv[i]);
        }
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            // The parentheses around the first iterator keep this from being parsed as a function
            // declaration.
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            entry->run(bytes.data(), bytes.size());
            ++count;
        }
    }
    // Also the empty input.
    entry->run(nullptr, 0);
    // The count is raised by one for the empty input, which doesn't save an empty corpus from
    // failing below.
    std::printf("%s: replayed %zu inputs\n", entry->name, count + 1);
    return count == 0 ? 1 : 0;
}
