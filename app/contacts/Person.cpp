/*
 * Passes contact queries and deletions straight to PersonDBA, adding no checks, caching or state,
 * so results, including empty optionals and null pointers, reach the caller as PersonDBA gives
 * them.
 */
#include "app/contacts/Person.h"

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PersonDBA.h"

Person::Contacts Person::queryAllContactsWhenNonCache() { return PersonDBA::queryAllContactsWhenNonCache(); }
Person::Contacts Person::queryAllContacts() { return PersonDBA::queryAllContacts(); }
Person::Contacts Person::queryAllContactsHavePhones() { return PersonDBA::queryAllContactsHavePhones(); }
std::shared_ptr<ContactCacheDataModel> Person::getConatctInfoByRecordID(int32_t personID) {
    return PersonDBA::getConatctInfoByRecordID(personID);
}
// Looks the person up in the caller's address book; the record belongs to that book and should be
// used on the same thread.
ABRecordRef Person::getPersonByPersonIDAddressBook(int32_t personID, const ABAddressBookRef& addressBook) {
    return PersonDBA::getPersonByPersonIDAddressBook(personID, addressBook);
}
ABRecordRef Person::recordRefByPersonID(int32_t personID) { return PersonDBA::getPersonByPersonID(personID); }
bool Person::isExistsPerson(int32_t personID) { return PersonDBA::isExistsPerson(personID); }
std::optional<Person::Labels> Person::getEmailsByRecordID(int32_t personID) {
    return PersonDBA::getEmailsByRecordID(personID);
}
std::optional<Person::Labels> Person::getPhonesByRecordID(int32_t personID) {
    return PersonDBA::getPhonesByRecordID(personID);
}
// The reference goes through untouched, so whatever mainIndex holds afterwards is PersonDBA's
// doing; give it a value before the call.
std::optional<Person::Labels> Person::getPhonesByRecordIDMainIndex(int32_t personID, int& mainIndex) {
    return PersonDBA::getPhonesByRecordIDMainIndex(personID, mainIndex);
}
std::shared_ptr<platform::Image> Person::getImageByRecordID(int32_t personID) {
    return PersonDBA::getImageByRecordID(personID);
}
bool Person::deletePersonByRecordID(int32_t personID) { return PersonDBA::deletePersonByRecordID(personID); }
// Takes a single id despite its plural name, and reaches a different PersonDBA call from the
// method above.
bool Person::deletePersonByRecordIDs(int32_t personID) { return PersonDBA::deletePersonByRecordIDs(personID); }
