#pragma once
// A fresh device folder for the simulated phone: a Chinese SIM, the sample address book
// (the console demo's people, Zhang among them; the first and Wang Xiaoming favourites) with access granted, and a few days of
// calls of every kind (missed, incoming, outgoing, free) before `now`, a service account with
// an unread message, a second skin ("Ocean") installed beside the built-in one, and six
// pictures in the camera roll.
#include <string>

namespace phonesim {

class SampleDevice {
public:
    // Sets what the device reports (the SIM, address-book access granted) and, with
    // fillBook, fills the address book of the current device folder
    // (platform::Device::homeDirectory()). Main thread, before the application starts.
    // False, with the reason, when the book cannot be saved.
    static bool prepare(bool fillBook, std::string* error);
    // Writes the sample calls into the call history of the current device folder, ending
    // at `now` (seconds since 1970). Before the application starts; the database is
    // closed again afterwards.
    static bool writeCalls(double now, std::string* error);
    // Writes a followed service account with one unread message, an hour before `now`, into
    // the main database of the current device folder. Before the application starts.
    static bool writeServiceAccounts(double now, std::string* error);
    // How many people and calls the sample holds.
    static int peopleCount();
    static int callCount();
};

}  // namespace phonesim
