#pragma once
// Holder of one address-book reference. The reference is made by the initialiser and
// let go only through ReleaseABAddressBookRef.
#include "app/contacts/AddressBookTypes.h"

class ZVAddressBook {
public:
    // A new holder with a fresh reference.
    static std::shared_ptr<ZVAddressBook> create();
    // Makes the reference; keeps none when the platform declines.
    ZVAddressBook();

    ABAddressBookRef RetrieveABAddressBookRef() const { return _abref; }
    // Lets the reference go (if any); always YES.
    bool ReleaseABAddressBookRef();

private:
    ABAddressBookRef _abref;
};
