/*
 * Keeps groups and their members in contact_group and group_member. The two address book methods
 * each make their changes in one private transaction, all or nothing; the other methods work on
 * the foreground database. Every statement with parameters goes through Bound, which prepares it,
 * binds the integers and finalizes it when it goes out of scope. A member row's source_type tells
 * where it came from: the address book copy writes 0 and replaces those rows, and it touches rows
 * of other sources only for people it finds gone.
 */
#include "app/contacts/ContactGroupDBA.h"

#include <sqlite3.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/database/DataBaseModel.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/base/Log.h"

namespace {

void logContactGroupFailure(const char* what, sqlite3* db) {
    platform::logf(platform::LogLevel::Warning, "group store: %s failed: %s\n", what,
                   db ? sqlite3_errmsg(db) : "no database");
}

// One prepared statement with its integers bound in order.
class Bound {
public:
    // A failed prepare leaves stmt_ null, and the other methods test for that: hasRow and run
    // answer false, column nothing. Values are bound from index 1, as SQLite counts parameters, so
    // they must come in the order of the placeholders.
    Bound(sqlite3* db, const char* sql, std::initializer_list<int32_t> values) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            logContactGroupFailure(sql, db);
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            return;
        }
        int index = 1;
        for (int32_t value : values) sqlite3_bind_int(stmt_, index++, value);
    }
    ~Bound() { sqlite3_finalize(stmt_); }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
    bool prepared() const { return stmt_ != nullptr; }
    bool hasRow() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    // Meant for statements that return no rows: a row counts as a failure.
    bool run() {
        if (!stmt_) return false;
        const bool done = sqlite3_step(stmt_) == SQLITE_DONE;
        if (!done) logContactGroupFailure("a statement", db_);
        return done;
    }
    // An absent result means that the statement could not be prepared, which callers can tell from
    // an empty list.
    std::optional<ContactGroupDBA::Ids> column() {
        if (!stmt_) return std::nullopt;
        ContactGroupDBA::Ids ids;
        while (sqlite3_step(stmt_) == SQLITE_ROW) ids.push_back(sqlite3_column_int(stmt_, 0));
        return ids;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

std::optional<ContactGroupDBA::Ids> query(const char* sql, std::initializer_list<int32_t> values) {
    std::optional<ContactGroupDBA::Ids> ids;
    // The temporary Bound is finalized at the end of this expression, while the block still has
    // the connection.
    DataBaseModel::executeInDatabase([&](sqlite3* db) { ids = Bound(db, sql, values).column(); },
                                     DataBaseModel::kForegroundDatabase);
    return ids;
}

void foreground(const std::function<void(sqlite3*)>& block) {
    DataBaseModel::executeInDatabase(block, DataBaseModel::kForegroundDatabase);
}

bool exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    logContactGroupFailure(sql, db);
    return false;
}

// Runs `body` inside one transaction on a connection of its own; rolled back unless
// every step succeeds.
bool inPrivateTransaction(const std::function<bool(sqlite3*)>& body) {
    bool ok = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            // IMMEDIATE asks for the write lock at once, so a locked database fails here, before
            // the body has run.
            if (!exec(db, "BEGIN IMMEDIATE")) return;
            // COMMIT runs only after a successful body, and a failed COMMIT is rolled back like a
            // failed body.
            ok = body(db) && exec(db, "COMMIT");
            if (!ok) exec(db, "ROLLBACK");
        },
        DataBaseModel::kPrivateDatabase);
    return ok;
}

}  // namespace

std::optional<ContactGroupDBA::Ids> ContactGroupDBA::getAllGroups() {
    return query("SELECT group_id FROM contact_group ORDER BY row_id", {});
}

std::optional<ContactGroupDBA::Ids> ContactGroupDBA::getMembersInGroup(int32_t groupID) {
    return getMembersInGroup(groupID, -1);
}

std::optional<ContactGroupDBA::Ids> ContactGroupDBA::getMembersInGroup(int32_t groupID, int32_t exceptSource) {
    // A negative source leaves nobody out; the overload above passes -1. With exceptSource 0 the
    // rows copied from the address book are left out.
    if (exceptSource < 0)
        return query("SELECT person_id FROM group_member WHERE group_id=? ORDER BY row_id", {groupID});
    return query("SELECT person_id FROM group_member WHERE group_id=? AND source_type<>? ORDER BY row_id",
                 {groupID, exceptSource});
}

// The list is not made unique: a person in two groups appears twice.
std::optional<ContactGroupDBA::Ids> ContactGroupDBA::getAllMembersInAllGroups() {
    return query("SELECT person_id FROM group_member", {});
}

std::optional<ContactGroupDBA::Ids> ContactGroupDBA::getMemberGroups(int32_t personID) {
    return query("SELECT group_id FROM group_member WHERE person_id=?", {personID});
}

void ContactGroupDBA::addGroup(int32_t groupID) { addGroupInner(groupID); }

void ContactGroupDBA::addGroups(const Ids& groupIDs) {
    for (int32_t id : groupIDs) addGroupInner(id);
}

// A group already stored keeps its row, and so its place in the row_id order of getAllGroups.
void ContactGroupDBA::addGroupInner(int32_t groupID) {
    foreground([&](sqlite3* db) {
        if (Bound(db, "SELECT group_id FROM contact_group WHERE group_id=?", {groupID}).hasRow()) return;
        Bound(db, "INSERT INTO contact_group(group_id) VALUES(?)", {groupID}).run();
    });
}

void ContactGroupDBA::deleteGroup(int32_t groupID) {
    foreground([&](sqlite3* db) {
        Bound(db, "DELETE FROM contact_group WHERE group_id=?", {groupID}).run();
        Bound(db, "DELETE FROM group_member WHERE group_id=?", {groupID}).run();
    });
}

void ContactGroupDBA::addGroupMember(int32_t personID, int32_t sourceType, int32_t groupID) {
    innerAddGroupMember(personID, sourceType, groupID);
}

void ContactGroupDBA::addGroupMembers(const Ids& personIDs, int32_t sourceType, int32_t groupID) {
    for (int32_t id : personIDs) innerAddGroupMember(id, sourceType, groupID);
}

// A person already in the group keeps the first source type: adding with 2 someone stored with 1
// changes nothing.
void ContactGroupDBA::innerAddGroupMember(int32_t personID, int32_t sourceType, int32_t groupID) {
    foreground([&](sqlite3* db) {
        if (Bound(db, "SELECT row_id FROM group_member WHERE group_id=? AND person_id=?", {groupID, personID}).hasRow())
            return;
        Bound(db, "INSERT INTO group_member(group_id, person_id, source_type) VALUES(?, ?, ?)",
              {groupID, personID, sourceType})
            .run();
    });
}

void ContactGroupDBA::deleteGroupMember(int32_t personID, int32_t groupID) {
    innerDeleteGroupMember(personID, groupID);
}

void ContactGroupDBA::innerDeleteGroupMember(int32_t personID, int32_t groupID) {
    foreground([&](sqlite3* db) {
        Bound(db, "DELETE FROM group_member WHERE group_id=? AND person_id=?", {groupID, personID}).run();
    });
}

void ContactGroupDBA::deleteGroupMembers(const Ids& personIDs, int32_t groupID) {
    foreground([&](sqlite3* db) {
        for (int32_t id : personIDs)
            Bound(db, "DELETE FROM group_member WHERE group_id=? AND person_id=?", {groupID, id}).run();
    });
}

void ContactGroupDBA::resetGroups(const Ids& groupIDs) {
    foreground([&](sqlite3* db) {
        // Only contact_group is emptied and refilled; member rows stay. An id listed twice is
        // added once, since addGroupInner looks first.
        Bound(db, "DELETE FROM contact_group", {}).run();
        // Nested calls run inline on the foreground queue.
        for (int32_t id : groupIDs) addGroupInner(id);
    });
}

bool ContactGroupDBA::mergeAddressbookAllGroups(const std::optional<Ids>& addressBookGroupIDs) {
    // An absent list changes nothing, whereas an empty one removes every group and member row.
    if (!addressBookGroupIDs) return false;
    const Ids& ids = *addressBookGroupIDs;
    return inPrivateTransaction([&](sqlite3* db) {
        // The ids to keep go into a temporary table in place of an id list in the text.
        if (!exec(db, "CREATE TEMP TABLE IF NOT EXISTS merge_group_ids(group_id INTEGER PRIMARY KEY)") ||
            !exec(db, "DELETE FROM merge_group_ids"))
            return false;
        for (int32_t id : ids)
            if (!Bound(db, "INSERT OR IGNORE INTO merge_group_ids(group_id) VALUES(?)", {id}).run()) return false;
        // With groups 1, 2 and 3 stored and 2, 3 and 4 given, 1 goes together with its members, 2
        // and 3 keep their rows, and 4 is added below.
        if (!Bound(db, "DELETE FROM contact_group WHERE group_id NOT IN (SELECT group_id FROM merge_group_ids)", {})
                 .run() ||
            !Bound(db, "DELETE FROM group_member WHERE group_id NOT IN (SELECT group_id FROM merge_group_ids)", {})
                 .run())
            return false;
        // ?1 stands in both places, so one bound value serves both. The existence test also covers
        // an id listed twice.
        for (int32_t id : ids)
            if (!Bound(db,
                       "INSERT INTO contact_group(group_id) SELECT ?1 WHERE NOT EXISTS "
                       "(SELECT * FROM contact_group WHERE group_id = ?1)",
                       {id})
                     .run())
                return false;
        // On a failure the rollback undoes the table's creation, so the earlier returns need not
        // drop it.
        return exec(db, "DROP TABLE merge_group_ids");
    });
}

bool ContactGroupDBA::copyAddressbookAllGroupMembers(const std::optional<Ids>& addressBookGroupIDs) {
    if (!addressBookGroupIDs) return false;
    const ABAddressBookRef book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    // Rows are deleted below on the strength of what the book does not return, so without a book
    // or granted access the method stops before it touches the table.
    if (!book || platform::ab::AddressBook::authorizationStatus() != platform::ab::AuthorizationStatus::Authorized)
        return false;
    // The address book is read before the transaction opens.
    std::vector<std::pair<int32_t, Ids>> memberships;
    for (int32_t groupID : *addressBookGroupIDs)
        memberships.emplace_back(groupID, GroupDBA::getMemberIDListByGroupID(groupID, book).value_or(Ids{}));
    auto cache = ContactCacheDataManager::instance();
    return inPrivateTransaction([&](sqlite3* db) {
        // The refill from the book does not replace these rows, so the people in them are checked
        // one by one for having been deleted.
        auto kept = Bound(db, "SELECT person_id FROM group_member WHERE source_type <> 0", {}).column();
        if (!kept) return false;
        if (!Bound(db, "DELETE FROM group_member WHERE source_type = 0", {}).run()) return false;
        std::set<int32_t> seen;
        for (int32_t personID : *kept) {
            // Someone in two groups is looked up once; the delete below takes out all their rows.
            if (!seen.insert(personID).second) continue;
            // A person's rows go only when neither the cache nor the book knows the id.
            if (cache && cache->isCacheItem(personID)) continue;
            if (book->personWithRecordID(personID)) continue;  // not confirmed deleted
            if (!Bound(db, "DELETE FROM group_member WHERE person_id = ?", {personID}).run()) return false;
        }
        // All source 0 rows are gone by now, so the book's members are inserted without looking
        // for their earlier copies.
        for (const auto& [groupID, members] : memberships)
            for (int32_t personID : members)
                if (!Bound(db, "INSERT INTO group_member(group_id, person_id, source_type) VALUES(?, ?, 0)",
                           {groupID, personID})
                         .run())
                    return false;
        return true;
    });
}
