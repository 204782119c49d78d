// Writes numberAttr.img: numberattr_gen <output path>
#include <cstdio>
#include <string>

#include "tools/numberattr/NumberAttrSource.h"

// Checks the arguments before collectRecords, which describes 700000 mobile blocks (70 segments of
// 10000). Exits with 2 on wrong usage and with 1 when the image cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <numberAttr.img>\n", argv[0]);
        return 2;
    }
    const auto records = numberattr::collectRecords();
    std::string error;
    if (!datafile_writer::writeFiles(records, {}, argv[1], error)) {
        std::fprintf(stderr, "numberattr_gen: %s\n", error.c_str());
        return 1;
    }
    std::printf("numberattr_gen: %zu entries written to %s\n", records.size(), argv[1]);
    return 0;
}
