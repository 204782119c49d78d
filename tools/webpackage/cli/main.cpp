// webpackage OUT.zip FOLDER VERSION: a local-services web package of the folder (for
// example resources/webpages) announcing that version.
#include <cstdio>

#include "tools/webpackage/WebPackageWriter.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: webpackage OUT.zip FOLDER VERSION\n");
        return 2;
    }
    std::string error;
    if (!webpackage::writeZip(argv[1], webpackage::bundleEntries(argv[2], argv[3]), &error)) {
        std::fprintf(stderr, "webpackage: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
