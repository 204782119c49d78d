// gesturegen_package <path>: writes the gesture set of the application package.
#include <cstdio>
#include <string>

#include "tools/gesturegen/PackagedGestures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gesturegen_package <GesturesLibrary.json>\n");
        return 2;
    }
    std::string error;
    if (!gesturegen::writePackagedGestures(argv[1], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
