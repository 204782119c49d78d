// numberkeys_gen <path>: writes the T9 keypad file of the application package.
#include <cstdio>
#include <string>

#include "tools/numberkeys/NumberKeysWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: numberkeys_gen <NumberKeys.plist>\n");
        return 2;
    }
    std::string error;
    if (!numberkeys::writeKeypadFile(argv[1], numberkeys::keys(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
