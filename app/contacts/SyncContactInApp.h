#pragma once
// Changes made inside the application reach the contact stores at once, as change
// commands on the caller's thread. An absent record does nothing.
#include <memory>

class ContactCacheDataModel;

class SyncContactInApp {
public:
    using Record = std::shared_ptr<ContactCacheDataModel>;

    // Deletes the person and posts N_PERSON_DATA_CHANGED (change type 1).
    static void deletePerson(const Record& record);
    // Deletes the person without a notification: a deletion of several persons calls it
    // once per person and announces the whole deletion itself.
    static void deletePersons(const Record& record);
    // After a person was created or edited in the application: an uncached person is
    // added (change type 0); a cached one whose record is now newer is updated (type 2);
    // otherwise nothing happens and nothing is posted.
    static void editPerson(const Record& record);
};
