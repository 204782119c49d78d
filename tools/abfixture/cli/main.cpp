// abfixture import <people.vcf> <device folder>: adds the people to the device's address book.
// abfixture export <device folder> <people.vcf>: writes the device's people as vCard text.
// abfixture generate <count> <device folder>: adds count generated sample people.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "tools/abfixture/SampleContacts.h"
#include "tools/abfixture/VCardFixture.h"

// Exit codes: 2 for a bad command line, 1 when opening, reading, writing or saving fails, 0 on
// success.
int main(int argc, char** argv) {
    // Any argument count but four leaves the command empty, which fails the check below, so
    // argv[1] to argv[3] are read only when they exist.
    const std::string command = argc == 4 ? argv[1] : "";
    if (command != "import" && command != "export" && command != "generate") {
        std::fprintf(stderr,
                     "usage: abfixture import <people.vcf> <device folder>\n"
                     "       abfixture export <device folder> <people.vcf>\n"
                     "       abfixture generate <count> <device folder>\n");
        return 2;
    }
    // Only export puts the folder first. For generate, file also ends up holding the folder, but
    // that branch does not use it.
    const std::string device = command == "export" ? argv[2] : argv[3];
    const std::string file = command == "import" ? argv[2] : argv[3];
    platform::Device::setHomeDirectory(device);
    // Another application's reference: fixtures load whatever this application may read.
    auto book = platform::ab::AddressBookDevice::outsideBook();
    if (!book) {
        std::fprintf(stderr, "abfixture: cannot open the address book in %s\n", device.c_str());
        return 1;
    }
    if (command == "generate") {
        char* end = nullptr;
        const long count = std::strtol(argv[2], &end, 10);
        // end equal to argv[2] means no digits, and a character left at end means trailing text,
        // as in "12x". strtol clamps numbers too large for long, so they fail the range check,
        // which also keeps the cast to int exact.
        if (end == argv[2] || *end != '\0' || count < 0 || count > 1000000) {
            std::fprintf(stderr, "abfixture: a count of people is 0 or more\n");
            return 2;
        }
        const size_t saved = abfixture::SampleContacts().makeContact(*book, static_cast<int>(count));
        std::printf("abfixture: %zu people added\n", saved);
        // Fewer people than asked for is a failure, though those already saved stay in the book.
        return saved == static_cast<size_t>(count) ? 0 : 1;
    }
    if (command == "import") {
        auto text = platform::Files::readTextFile(file);
        if (!text) {
            std::fprintf(stderr, "abfixture: cannot read %s\n", file.c_str());
            return 1;
        }
        std::string error;
        auto count = abfixture::importInto(*book, *text, &error);
        if (!count) {
            std::fprintf(stderr, "abfixture: %s\n", error.c_str());
            return 1;
        }
        // A count together with a non-empty error means success with cards left out; only the
        // first one's message is shown.
        if (!error.empty()) std::fprintf(stderr, "abfixture: skipped %s\n", error.c_str());
        std::printf("abfixture: %zu people added\n", *count);
        return 0;
    }
    if (!platform::Files::writeFileAtomically(file, abfixture::writePeople(book->allPeople()))) {
        std::fprintf(stderr, "abfixture: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}
