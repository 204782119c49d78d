/*
 * Makes and drops a holder's address-book reference; after a release, the holder hands out an
 * empty one.
 */
#include "app/contacts/ZVAddressBook.h"

#include "platform/addressbook/AddressBook.h"

std::shared_ptr<ZVAddressBook> ZVAddressBook::create() { return std::make_shared<ZVAddressBook>(); }

ZVAddressBook::ZVAddressBook() : _abref(platform::ab::AddressBook::create()) {}

bool ZVAddressBook::ReleaseABAddressBookRef() {
    _abref.reset();
    return true;
}
