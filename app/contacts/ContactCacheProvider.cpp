/*
 * Reads and writes the contact and numbers tables through DataBaseModel, and hands out contacts
 * that already carry their phones. The start-up reads and the stamp check use the foreground
 * database; the bulk fill, the stamp write and the renormalising pass use a private one. Those
 * three writes share transaction, which drops the stored book stamp, lends the body a Writer, then
 * commits or rolls back. The stamp therefore has to be recorded after the writes it vouches for.
 * Results are filled through captured references, so executeInDatabase must have finished its
 * block when it returns.
 */
#include "app/contacts/ContactCacheProvider.h"

#include <sqlite3.h>

#include <cstdio>
#include <optional>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/database/DataBaseModel.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kSelectContacts = "SELECT personID,name,lastUpdateTime FROM contact";
// The phones of a person keep the order they were written in: the first one counts.
constexpr const char* kSelectNumbers = "SELECT personID,number,normalizedNumber FROM numbers ORDER BY rowid";
constexpr const char* kInsertContact = "INSERT INTO contact(personID,name,lastUpdateTime) VALUES(?,?,?);";
constexpr const char* kInsertNumber = "INSERT OR IGNORE INTO numbers(personID,number,normalizedNumber) VALUES(?,?,?);";
constexpr const char* kDeleteContact = "DELETE FROM contact where personID = ?;";
constexpr const char* kDeleteNumbers = "DELETE FROM numbers where personID = ?;";
constexpr const char* kUpdateNumber = "UPDATE numbers SET normalizedNumber = ? WHERE personID = ? AND number = ?;";
constexpr const char* kDropStamp = "DELETE FROM contact_book_stamp;";
// The counts are taken by the statement that stores the stamp, inside the transaction, so no write
// can slip in between.
constexpr const char* kInsertStamp =
    "INSERT INTO contact_book_stamp (stamp, contacts, numbers) "
    "SELECT ?, (SELECT count(*) FROM contact), (SELECT count(*) FROM numbers);";
// Column 1 is 1 only when both recorded counts equal the live ones: a stamp recorded with 3
// contacts and 5 numbers reads 0 once a number row is gone. Column 2 shows whether more than one
// stamp row exists.
constexpr const char* kSelectStamp =
    "SELECT stamp, contacts = (SELECT count(*) FROM contact) AND numbers = (SELECT count(*) FROM numbers), "
    "(SELECT count(*) FROM contact_book_stamp) FROM contact_book_stamp;";

void logFailure(const char* what, const char* step, sqlite3* db) {
    platform::logf(platform::LogLevel::Warning, "contact cache: %s: %s failed: %s\n", what, step,
                   db ? sqlite3_errmsg(db) : "no database");
}

// NULL comes back as an absent value and empty text as "", so callers can tell them apart. The
// bytes are copied because SQLite's pointer does not outlive the next step or finalize.
std::optional<std::string> columnText(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return std::nullopt;
    return std::string(text);
}

bool bindText(sqlite3_stmt* statement, int index, const std::optional<std::string>& value, bool nullForAbsent) {
    if (!value && nullForAbsent) return sqlite3_bind_null(statement, index) == SQLITE_OK;
    const std::string& text = value ? *value : std::string();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since text ends with this function and the
    // statement is stepped later.
    return sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

// Steps a bound statement and resets it. A plain INSERT of a person already stored is
// refused by the primary key; that keeps the earlier row and is not a failure.
bool run(sqlite3_stmt* statement, bool constraintIsFine = false) {
    // The result is kept before the reset, which readies the statement for its next row; clearing
    // the bindings keeps one row's values from reaching the next.
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE || (constraintIsFine && rc == SQLITE_CONSTRAINT);
}

}  // namespace

// Loads the phones first and joins them in memory by person id, which takes one query per table
// instead of one per person. Number rows whose person has no contact row are left out.
ContactCacheProvider::Contacts ContactCacheProvider::allCacheConacts() {
    auto phones = allConactsPhoneNumbers();
    Contacts contacts;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, kSelectContacts, -1, &select, nullptr) != SQLITE_OK) {
                logFailure("reading contacts", "prepare", db);
                sqlite3_finalize(select);
                return;
            }
            while (sqlite3_step(select) == SQLITE_ROW) {
                auto contact = std::make_shared<ContactCacheDataModel>();
                contact->fullName = columnText(select, 1);
                contact->personID = sqlite3_column_int(select, 0);
                contact->lastUpdateTime = sqlite3_column_int(select, 2);
                auto found = phones.find(contact->personID);
                if (found != phones.end()) contact->phones = found->second;
                contacts.push_back(std::move(contact));
            }
            sqlite3_finalize(select);
        },
        DataBaseModel::kForegroundDatabase);
    return contacts;
}

// Each number row read draws a fresh phone id, so a second call gives the same numbers other ids.
// If nothing has drawn from the counter yet, three rows get 2, 3 and 4.
std::map<int32_t, ContactCacheProvider::Phones> ContactCacheProvider::allConactsPhoneNumbers() {
    std::map<int32_t, Phones> result;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, kSelectNumbers, -1, &select, nullptr) != SQLITE_OK) {
                logFailure("reading numbers", "prepare", db);
                sqlite3_finalize(select);
                return;
            }
            while (sqlite3_step(select) == SQLITE_ROW) {
                auto phone = std::make_shared<PhoneDataModel>();
                if (auto number = columnText(select, 1)) phone->setNumber(number);
                if (auto normalized = columnText(select, 2)) phone->setNormalizedNumber(normalized);
                phone->setPhoneID(ContactCacheDataModel::getCurrentPhoneId());
                result[sqlite3_column_int(select, 0)].push_back(std::move(phone));
            }
            sqlite3_finalize(select);
        },
        DataBaseModel::kForegroundDatabase);
    return result;
}

bool ContactCacheProvider::insertContactCacheData(const Contacts& contacts) {
    bool committed = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            committed = transaction(db, "BEGIN IMMEDIATE TRANSACTION;", "filling the cache tables", [&](Writer& w) {
                // Null entries are passed over, while one failed insert ends the loop and undoes
                // the contacts before it. An empty list still commits, which drops the stamp.
                for (const auto& contact : contacts)
                    if (contact && !w.insert(*contact, false)) return false;
                return true;
            });
        },
        DataBaseModel::kPrivateDatabase);
    return committed;
}

bool ContactCacheProvider::recordBookStamp(const std::string& stamp) {
    // An empty stamp is refused because checkBookStamp reads a stored empty one as Damaged.
    if (stamp.empty()) return false;
    bool committed = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            committed = transaction(db, "BEGIN IMMEDIATE TRANSACTION;", "recording the book stamp", [&](Writer&) {
                if (sqlite3_exec(db, kDropStamp, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
                sqlite3_stmt* insert = nullptr;
                const bool ok = sqlite3_prepare_v2(db, kInsertStamp, -1, &insert, nullptr) == SQLITE_OK &&
                                bindText(insert, 1, stamp, false) && run(insert);
                sqlite3_finalize(insert);
                return ok;
            });
        },
        DataBaseModel::kPrivateDatabase);
    return committed;
}

ContactCacheProvider::BookStamp ContactCacheProvider::checkBookStamp(const std::string& stamp) {
    BookStamp result = BookStamp::Missing;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* select = nullptr;
            // No table yet: nothing was recorded.
            if (!db || sqlite3_prepare_v2(db, kSelectStamp, -1, &select, nullptr) != SQLITE_OK) {
                sqlite3_finalize(select);
                return;
            }
            const int rc = sqlite3_step(select);
            if (rc == SQLITE_ROW) {
                const auto stored = columnText(select, 0);
                // Damage is judged before the comparison: a stamp equal to the book's proves
                // nothing once rows were lost or a second stamp row exists.
                if (!stored || stored->empty() || sqlite3_column_int(select, 1) != 1 ||
                    sqlite3_column_int(select, 2) != 1)
                    result = BookStamp::Damaged;
                else
                    result = *stored == stamp ? BookStamp::Matches : BookStamp::Moved;
            } else if (rc != SQLITE_DONE) {
                result = BookStamp::Damaged;
            }
            sqlite3_finalize(select);
        },
        DataBaseModel::kForegroundDatabase);
    return result;
}

std::optional<std::vector<ContactCacheProvider::NumberRewrite>> ContactCacheProvider::rewriteNormalizedNumbers(
    const std::function<std::string(const std::string&)>& normalize) {
    std::vector<NumberRewrite> rewritten;
    bool committed = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            committed = transaction(db, "BEGIN IMMEDIATE TRANSACTION;", "renormalising numbers", [&](Writer& w) {
                // Changes are collected first and written after the select is finalized, so no
                // update alters the table while it is being read.
                std::vector<NumberRewrite> pending;
                sqlite3_stmt* select = nullptr;
                if (sqlite3_prepare_v2(db, kSelectNumbers, -1, &select, nullptr) != SQLITE_OK) {
                    sqlite3_finalize(select);
                    return false;
                }
                int step;
                while ((step = sqlite3_step(select)) == SQLITE_ROW) {
                    NumberRewrite row{sqlite3_column_int(select, 0), columnText(select, 1).value_or(""),
                                      columnText(select, 2).value_or(""), ""};
                    row.newNormalized = normalize(row.number);
                    // A stored NULL form counts as "" here. A row going from "5550" to "15550" is
                    // queued, one that stays "5550" is left alone.
                    if (row.newNormalized != row.oldNormalized) pending.push_back(std::move(row));
                }
                sqlite3_finalize(select);
                // A read that broke off with an error must not pass for the end of the table, or
                // only part of the rows would be rewritten.
                if (step != SQLITE_DONE) return false;
                for (auto& row : pending) {
                    if (!w.updateNormalized(row.personID, row.number, row.newNormalized)) return false;
                    rewritten.push_back(std::move(row));
                }
                return true;
            });
        },
        DataBaseModel::kPrivateDatabase);
    // The list may already hold rows when a later update or the COMMIT fails, so it is handed out
    // only after a commit.
    if (!committed) return std::nullopt;
    return rewritten;
}

bool ContactCacheProvider::transaction(sqlite3* db, const char* begin, const char* what,
                                       const std::function<bool(Writer&)>& body) {
    if (!db) {
        logFailure(what, "opening", db);
        return false;
    }
    if (sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK) {
        logFailure(what, "BEGIN", db);
        return false;
    }
    // Fails only without the stamp table, when there is nothing to drop.
    sqlite3_exec(db, kDropStamp, nullptr, nullptr, nullptr);
    bool ok;
    {
        // The inner scope ends the writer, and with it its statements, before COMMIT or ROLLBACK
        // runs. A failed body is logged before the rollback can replace the connection's error
        // message.
        Writer writer(db);
        ok = body(writer);
        if (!ok) logFailure(what, "a statement", db);
    }
    if (ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logFailure(what, "COMMIT", db);
        ok = false;
    }
    // SQLite rolls back by itself on some errors, such as a full disk; autocommit is then on again
    // and a ROLLBACK would fail. A rollback also brings back the stamp dropped above.
    if (!ok && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return ok;
}

ContactCacheProvider::Writer::Writer(sqlite3* database) : db_(database) {}

ContactCacheProvider::Writer::~Writer() {
    for (sqlite3_stmt* s : {insertContact_, insertNumber_, deleteContact_, deleteNumbers_, updateNumber_})
        sqlite3_finalize(s);
}

namespace {
// Compiles at first use and keeps the statement for the writer's lifetime, so a batch of 500
// contacts compiles each insert once. A failure leaves the slot null, and the next call tries
// again.
bool prepare(sqlite3* db, const char* sql, sqlite3_stmt** slot) {
    if (*slot) return true;
    if (sqlite3_prepare_v2(db, sql, -1, slot, nullptr) == SQLITE_OK) return true;
    sqlite3_finalize(*slot);
    *slot = nullptr;
    return false;
}
}  // namespace

bool ContactCacheProvider::Writer::insert(const ContactCacheDataModel& contact, bool nullForAbsent) {
    if (!prepare(db_, kInsertContact, &insertContact_) || !prepare(db_, kInsertNumber, &insertNumber_)) return false;
    // A person refused as a duplicate does not end the method: the numbers below are still offered
    // under the same id.
    if (sqlite3_bind_int(insertContact_, 1, contact.personID) != SQLITE_OK ||
        !bindText(insertContact_, 2, contact.fullName, nullForAbsent) ||
        sqlite3_bind_int(insertContact_, 3, contact.lastUpdateTime) != SQLITE_OK || !run(insertContact_, true))
        return false;
    for (const auto& phone : contact.phones) {
        if (!phone || !phone->number() || phone->number()->empty()) continue;
        std::optional<std::string> normalized = phone->normalizedNumber();
        // This run takes no constraintIsFine, since OR IGNORE already lets a duplicate number
        // finish as SQLITE_DONE.
        if (sqlite3_bind_int(insertNumber_, 1, contact.personID) != SQLITE_OK ||
            !bindText(insertNumber_, 2, phone->number(), nullForAbsent) ||
            !bindText(insertNumber_, 3, normalized, nullForAbsent) || !run(insertNumber_))
            return false;
    }
    return true;
}

bool ContactCacheProvider::Writer::remove(int32_t personID) {
    if (!prepare(db_, kDeleteContact, &deleteContact_) || !prepare(db_, kDeleteNumbers, &deleteNumbers_)) return false;
    // Removing a person without rows succeeds too, as a DELETE that matches nothing still ends in
    // SQLITE_DONE.
    return sqlite3_bind_int(deleteContact_, 1, personID) == SQLITE_OK && run(deleteContact_) &&
           sqlite3_bind_int(deleteNumbers_, 1, personID) == SQLITE_OK && run(deleteNumbers_);
}

bool ContactCacheProvider::Writer::updateNormalized(int32_t personID, const std::string& number,
                                                    const std::string& normalized) {
    if (!prepare(db_, kUpdateNumber, &updateNumber_)) return false;
    // The indexes follow the SQL text: the new form comes first, then the two keys. An update that
    // matches no row also answers true.
    return bindText(updateNumber_, 1, normalized, false) && sqlite3_bind_int(updateNumber_, 2, personID) == SQLITE_OK &&
           bindText(updateNumber_, 3, number, false) && run(updateNumber_);
}
