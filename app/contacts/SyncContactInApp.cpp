/*
 * Turns a change to one person into the matching change command and runs it before returning.
 * Edits are compared with the cached record to choose between adding, updating and doing nothing.
 */
#include "app/contacts/SyncContactInApp.h"

#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"

void SyncContactInApp::deletePerson(const Record& record) {
    if (record) DeleteContactCacheChangeCommand(record).onExecute();
}

void SyncContactInApp::deletePersons(const Record& record) {
    if (record) DeleteContactCacheChangeCommand(record).onExecuteMulti();
}

void SyncContactInApp::editPerson(const Record& record) {
    if (!record) return;
    auto cached = ContactCacheDataManager::instance()->contactCacheItem(record->personID);
    if (!cached) {
        AddContactCacheChangeCommand(record).onExecute();
        return;
    }
    // An equal time counts as already known: cached 100 against 100 stops here, 101 goes on to the
    // update.
    if (cached->lastUpdateTime >= record->lastUpdateTime) return;
    UpdateContactCacheChangeCommand(std::make_shared<DeleteContactCacheChangeCommand>(cached),
                                    std::make_shared<AddContactCacheChangeCommand>(record))
        .onExecute();
}
