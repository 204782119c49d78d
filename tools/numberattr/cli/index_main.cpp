// Writes the index file of numberAttr.img, which the application maps at launch:
// numberattr_index <numberAttr.img> <numberAttr.idx>
#include <cstdio>
#include <string>

#include "tallis/number/NumberAttribution.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <numberAttr.img> <numberAttr.idx>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!tallis::writeAttributionIndex(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "numberattr_index: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
