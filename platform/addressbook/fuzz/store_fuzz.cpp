// The address-book store file as found on the device: opened, its people and groups
// loaded. A damaged or hostile file is refused or read, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/addressbook/AddressBookStore.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A scratch device folder, removed at exit.
    static struct Scratch {
        std::string home;
        Scratch() {
            char tmpl[] = "/tmp/dialer-fuzz-addressbook-XXXXXX";
            if (mkdtemp(tmpl)) {
                home = tmpl;
                platform::Device::setHomeDirectory(home);
            }
        }
        ~Scratch() {
            if (!home.empty()) platform::Files::remove(home);
        }
    } scratch;
    using platform::Files;
    const std::string folder = Files::join(Files::libraryDirectory(), "AddressBook");
    Files::remove(folder);
    Files::createDirectories(folder);
    (void)Files::writeFileAtomically(Files::join(folder, "AddressBook.sqlite"), data,
                                     size);  // the open below fails on a file never written
    std::string error;
    if (auto store = platform::ab::AddressBookStore::forCurrentDevice(&error)) {
        std::map<platform::ab::RecordID, std::shared_ptr<platform::ab::PersonData>> people;
        uint64_t generation = 0;
        store->load(people, generation);
        // Stored values are parsed when first read.
        for (const auto& [id, person] : people) (void)person->read().properties();
        platform::ab::BookState state;
        (void)store->loadGroups(state);  // any answer will do; the read must not crash
    }
    return 0;
}
