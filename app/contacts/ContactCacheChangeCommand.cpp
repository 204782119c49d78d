/*
 * Carries one contact change, or a batch of them, through the in-memory stores and the cache
 * tables. A single command runs its four memory steps, then executeDB, which opens a transaction
 * of its own on the background database. A batch runs the same memory steps inside one transaction
 * on the private database and calls the writer directly, so executeDB has no part in it. An update
 * owns a delete command and an add command and forwards to them in that order. A command without a
 * contact has nothing to apply and counts as a success.
 */
#include "app/contacts/ContactCacheChangeCommand.h"

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactCacheProvider.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/search/TallisEngine.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Both lambdas write to locals by reference, so this relies on executeInDatabase finishing the
// callback before it returns. The result stays false if the callback does not run.
bool inBackgroundTransaction(const char* what, const std::function<bool(ContactCacheProvider::Writer&)>& body) {
    bool committed = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) { committed = ContactCacheProvider::transaction(db, "BEGIN TRANSACTION;", what, body); },
        DataBaseModel::kBackgroundDatabase);
    return committed;
}

}  // namespace

void ContactCacheChangeCommand::onExecuteMulti() {
    // contact_ keeps the record alive after a delete drops it from the cache, so the later steps
    // can still read its phones.
    excuteCache();
    executeSearchCache();
    excuteEngine();
    excuteMapping();
    (void)executeDB();  // the cache is rebuilt from the address book at the next load
}

void ContactCacheChangeCommand::onExecute() {
    // Built before the steps run, so the name in the notification is resolved ahead of the change.
    // Without a contact the notification still goes out, with id 0 and no name.
    auto payload = NotiPersonChangeData::initWithPersonIdChangeTypeDisplayName(
        contact_ ? contact_->personID : 0, changeType(), contact_ ? contact_->displayName() : std::nullopt);
    onExecuteMulti();
    platform::Value::Dictionary info;
    info[KEY_PERSON_CHANGED] = platform::Value(std::shared_ptr<platform::Record>(payload));
    platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED, nullptr, platform::Value(info));
}

// Delete.

void DeleteContactCacheChangeCommand::excuteCache() {
    if (contact_) ContactCacheDataManager::instance()->removeItemByID(contact_->personID);
}
void DeleteContactCacheChangeCommand::executeSearchCache() {
    if (contact_) ContactPropertyCacheManager::shareManager()->updateSearchCache(contact_->personID, changeType());
}
void DeleteContactCacheChangeCommand::excuteEngine() {
    // Removal passes the phone ids kept in this record, so the command needs the record whose
    // numbers went into the engine; another record of the same person would carry other ids.
    if (contact_) contact_->removeToEngine(*TallisEngine::instance());
}
void DeleteContactCacheChangeCommand::excuteMapping() {
    if (!contact_) return;
    for (const auto& phone : contact_->phones)
        if (phone) NumberPersonMappingModel::removePersonIDForNumber(phone->normalizedNumber());
}
bool DeleteContactCacheChangeCommand::executeDB() {
    if (!contact_) return true;
    const int32_t id = contact_->personID;
    return inBackgroundTransaction("deleting a cached contact", [id](auto& w) { return w.remove(id); });
}

// Add.

void AddContactCacheChangeCommand::excuteCache() {
    if (contact_) ContactCacheDataManager::instance()->addItemByID(contact_);
}
void AddContactCacheChangeCommand::executeSearchCache() {
    if (contact_) ContactPropertyCacheManager::shareManager()->updateSearchCache(contact_->personID, changeType());
}
void AddContactCacheChangeCommand::excuteEngine() {
    // Gives the phones new ids. The cache holds this same record, so a later delete built from the
    // cached record finds them.
    if (contact_) contact_->addToEngine(*TallisEngine::instance());
}
void AddContactCacheChangeCommand::excuteMapping() {
    if (contact_) NumberPersonMappingModel::setContactNumberMapping(*contact_);
}
bool AddContactCacheChangeCommand::executeDB() {
    if (!contact_) return true;
    auto contact = contact_;
    return inBackgroundTransaction("adding a cached contact", [contact](auto& w) { return w.insert(*contact, true); });
}

// Update: the delete part, then the add part.

UpdateContactCacheChangeCommand::UpdateContactCacheChangeCommand(
    std::shared_ptr<DeleteContactCacheChangeCommand> remove, std::shared_ptr<AddContactCacheChangeCommand> add)
    : ContactCacheChangeCommand(add ? add->contact() : nullptr), delete_(std::move(remove)), add_(std::move(add)) {}

// The delete has to come first: for person 7 it erases key 7 and the add then stores the new
// record there, while the reverse would leave no entry. With both parts present the revision moves
// by two.
void UpdateContactCacheChangeCommand::excuteCache() {
    if (delete_) delete_->excuteCache();
    if (add_) add_->excuteCache();
}
void UpdateContactCacheChangeCommand::executeSearchCache() {
    // One call with type 2 stands for both parts; the parts' own search-cache steps are not run.
    if (contact_) ContactPropertyCacheManager::shareManager()->updateSearchCache(contact_->personID, changeType());
}
void UpdateContactCacheChangeCommand::excuteEngine() {
    if (delete_) delete_->excuteEngine();
    if (add_) add_->excuteEngine();
}
// A number that both records share loses its mapping in the first step and gets it back in the
// second.
void UpdateContactCacheChangeCommand::excuteMapping() {
    if (delete_) delete_->excuteMapping();
    if (add_) add_->excuteMapping();
}
// The parts commit separately. The add runs even when the delete failed, because ok is tested
// last, and the result is true only if both succeeded.
bool UpdateContactCacheChangeCommand::executeDB() {
    bool ok = !delete_ || delete_->executeDB();
    return (!add_ || add_->executeDB()) && ok;
}

// Batch.

bool ContactCacheChangeCommandManager::executeChangeModels(
    const std::vector<std::shared_ptr<ContactCacheChangeCommand>>& commands) {
    if (commands.empty()) return true;
    bool committed = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            // IMMEDIATE makes SQLite take the write lock at the start instead of at the first
            // write.
            committed = ContactCacheProvider::transaction(db, "BEGIN IMMEDIATE TRANSACTION;", "merging contact changes",
                                                          [&](auto& w) {
                                                              // Once a table write fails, the remaining commands
                                                              // still change memory but write no more rows. If the
                                                              // second of three commands fails, the third reaches
                                                              // the cache and the engine, and the false result
                                                              // ends the transaction without a commit.
                                                              bool ok = true;
                                                              for (const auto& command : commands) {
                                                                  if (!command) continue;
                                                                  command->excuteCache();
                                                                  command->executeSearchCache();
                                                                  command->excuteEngine();
                                                                  command->excuteMapping();
                                                                  if (!ok || !command->contact()) continue;
                                                                  // Type 2 matches neither branch and writes nothing,
                                                                  // so an update has to arrive here as its delete and
                                                                  // its add.
                                                                  if (command->changeType() == 1)
                                                                      ok = w.remove(command->contact()->personID);
                                                                  else if (command->changeType() == 0)
                                                                      ok = w.insert(*command->contact(), true);
                                                              }
                                                              return ok;
                                                          });
        },
        DataBaseModel::kPrivateDatabase);
    return committed;
}
