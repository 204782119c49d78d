/*
 * Writes notes and deletions to the calling thread's address book and tells the rest of the
 * application only once the save has succeeded. A note is announced by a notification that carries
 * the person id and change type 2. A deletion goes on to the product-user lists, the contact
 * stores and the favourites. A false result means that the save did not happen and none of these
 * followers was touched.
 */
#include <cstdio>

#include "platform/base/Log.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/ProductUserLists.h"
#include "app/contacts/SyncContactInApp.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Saves the reference; a failed save drops the pending change, so that a later save on
// this thread cannot carry it out after all.
bool saveOrRevertPerson(const ABAddressBookRef& book, const char* what) {
    std::string error;
    if (book->save(&error)) return true;
    platform::logf(platform::LogLevel::Warning, "address book: %s not saved: %s\n", what, error.c_str());
    book->revert();
    return false;
}

// With single set, the product-user node is refreshed and the deletion is announced for this
// person. Without it both stay silent, so a caller deleting many people can announce them once.
bool deletePerson(int32_t personID, bool single) {
    if (personID <= 0) return false;
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    if (!book) return false;
    auto person = PersonDBA::getPersonByPersonIDAddressBook(personID, book);
    if (!person || !book->removeRecord(person)) return false;
    if (!saveOrRevertPerson(book, "deletion")) return false;

    ProductUserLists::remove(personID, single);
    // The deletion command works from the cached record, so it is fetched before the stores drop
    // it. For an uncached person it is null and the sync call does nothing.
    auto record = ContactCacheDataManager::instance()->contactCacheItem(personID);
    if (single)
        SyncContactInApp::deletePerson(record);
    else
        SyncContactInApp::deletePersons(record);
    (void)Favorites::removeFavoriteByRecordId(personID);  // the person is gone; a row left behind names nobody
    return true;
}

}  // namespace

bool PersonDBA::saveNoteInfoByRecordId(const std::string& note, int32_t personID) {
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    auto person = getPersonByPersonIDAddressBook(personID, book);
    if (!person || !person->setText(platform::ab::kPersonNoteProperty, note)) return false;
    if (!saveOrRevertPerson(book, "note")) return false;
    platform::Value::Dictionary info;
    info[KEY_PERSON_CHANGED] = platform::Value(
        std::shared_ptr<platform::Record>(NotiPersonChangeData::initWithPersonIdChangeType(personID, 2)));
    platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED, nullptr, platform::Value(info));
    return true;
}

bool PersonDBA::deletePersonByRecordID(int32_t personID) { return deletePerson(personID, true); }

bool PersonDBA::deletePersonByRecordIDs(int32_t personID) { return deletePerson(personID, false); }
