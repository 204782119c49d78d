// Writes one number-data package from a source text:
//   numberdata_gen <source file> <output folder> [--images]
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/numberdata/NumberDataWriter.h"

int main(int argc, char** argv) {
    // A third argument must be exactly --images, so a mistyped option ends with the usage text and
    // 2 instead of quietly writing a package without pictures.
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--images")) {
        std::fprintf(stderr, "usage: %s <source> <output folder> [--images]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: unreadable source\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // The whole source is parsed before anything is written, so a malformed line ends the run
    // before writePackage creates the folder.
    const auto set = numberdata::parseSource(text.str(), &error);
    if (!set) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // argc is 3 or 4 here, and 4 can only mean --images, so the comparison itself is the picture
    // switch.
    if (!numberdata::writePackage(*set, argv[2], argc == 4, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
