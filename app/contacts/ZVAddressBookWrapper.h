#pragma once
// One address-book reference per thread. A retrieve on a thread without one makes it,
// and it stays until that thread releases it or ends; the main thread's reference is
// never released. One process-wide lock guards the map of references.
#include <cstddef>
#include <optional>
#include <string>

#include "app/contacts/AddressBookTypes.h"

class ZVAddressBookWrapper {
public:
    // The key under which a thread keeps its identifier in its own storage.
    static constexpr const char* kThreadIdKey = "THREAD_ID_FOR_ADDRESSBOOK";

    // The calling thread's identifier (a 36-character UUID text), made when create is
    // YES and the thread has none; nil when it has none and create is NO.
    static std::optional<std::string> RetrieveThreadIdForCurrentThread(bool create);
    static ABAddressBookRef CreateAddressBookRefForCurrentThread();
    static ABAddressBookRef RetrieveAddressBookRefForCurrentThread();
    // Releases the calling thread's reference; nothing on the main thread.
    static void ReleaseAddressBookForCurrentThread();

    // How many threads hold a reference (tests).
    static size_t referenceCount();
    // Drops every reference, the main thread's too, so that the next use opens the
    // address book of the current device folder (tests).
    static void resetForTesting();
};
