#pragma once
// The address book's handles as the contact layer passes them around.
#include <memory>

namespace platform::ab {
class AddressBook;
class Person;
}  // namespace platform::ab

using ABAddressBookRef = std::shared_ptr<platform::ab::AddressBook>;
using ABRecordRef = std::shared_ptr<platform::ab::Person>;
