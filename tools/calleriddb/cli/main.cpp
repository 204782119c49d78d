// Writes one offline caller-id database from a source text:
//   calleriddb_gen <source file> <database id: 1000 | 1000_up | 1100> <output path>
#include <cstdio>
#include <string>

#include "platform/foundation/Files.h"
#include "tools/calleriddb/CallerIdDbWriter.h"

// Exits with 2 for a wrong argument count, 1 for any other failure and 0 once the database is
// written.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <source> <1000|1000_up|1100> <output.db>\n", argv[0]);
        return 2;
    }
    const std::string id = argv[2];
    const auto kind = calleriddb::kindOf(id);
    const auto text = platform::Files::readTextFile(argv[1]);
    if (!kind || !text) {
        std::fprintf(stderr, "%s: unknown database id or unreadable source\n", argv[0]);
        return 1;
    }
    std::string error;
    // The whole source is parsed whichever id was asked for, so a bad line meant for another
    // database also stops this one.
    const auto source = calleriddb::parseSource(*text, &error);
    if (!source) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // An id without rows or versions in the source is no error: empty containers are passed,
    // giving a database with empty tables.
    const auto rows = source->rows.find(id);
    const auto versions = source->versions.find(id);
    if (!calleriddb::writeDatabase(
            argv[3], *kind, rows == source->rows.end() ? std::vector<calleriddb::Row>{} : rows->second,
            versions == source->versions.end() ? std::map<std::string, std::string>{} : versions->second, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[3], error.c_str());
        return 1;
    }
    return 0;
}
