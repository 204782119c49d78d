/*
 * Applies a caller's change and then brings what was derived from it up to date: first whatever
 * the registered hook refreshes, then the stored rows of the numbers table. The action must come
 * first, because the rows are recomputed through PhoneNumber, which has to know the new setting by
 * then. The table is read to its end into a list before the first update, and changes() reports
 * the rows whose update ran to completion.
 */
#include "app/numbers/SimNormalizedContactCacheChangeCommand.h"

#include <sqlite3.h>

#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"

namespace {

platform::Mutex gUpdaterMutex;
std::function<void()> gContactCacheUpdater GUARDED_BY(gUpdaterMutex);

// SQLite returns a null pointer for an SQL NULL, and std::string cannot be built from one, so NULL
// reads as an empty text.
std::string columnText(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

}  // namespace

SimNormalizedContactCacheChangeCommand::SimNormalizedContactCacheChangeCommand(Action action)
    : action_(std::move(action)) {}

void SimNormalizedContactCacheChangeCommand::setContactCacheUpdater(std::function<void()> updater) {
    platform::MutexLock lock(gUpdaterMutex);
    gContactCacheUpdater = std::move(updater);
}

void SimNormalizedContactCacheChangeCommand::onExecute() {
    if (action_) action_();
    std::function<void()> updater;
    {
        // The hook is copied under the lock and called after its release, so a hook may register
        // another one without waiting for itself.
        platform::MutexLock lock(gUpdaterMutex);
        updater = gContactCacheUpdater;
    }
    if (updater) updater();
    updateDatabase();
}

void SimNormalizedContactCacheChangeCommand::updateDatabase() {
    changes_.clear();
    // Opening would create an empty file ahead of the database's own schema set-up.
    if (!platform::Files::exists(DataBaseModel::databasePath())) return;
    sqlite3* db = nullptr;
    if (!DataBaseModel::openDatabase(&db)) return;
    sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    // Collected first, so the table is not modified while the select still walks over it.
    std::vector<RowChange> pending;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT personID, number, normalizedNumber FROM numbers;", -1, &select, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            RowChange row{sqlite3_column_int(select, 0), columnText(select, 1), columnText(select, 2), ""};
            row.newNormalized = PhoneNumber::getNormalizedNumberOf(row.number);
            if (row.newNormalized != row.oldNormalized) pending.push_back(std::move(row));
        }
    }
    sqlite3_finalize(select);
    sqlite3_stmt* update = nullptr;
    if (!pending.empty() &&
        sqlite3_prepare_v2(db, "UPDATE numbers SET normalizedNumber = ? WHERE personID = ? AND number = ?;", -1,
                           &update, nullptr) == SQLITE_OK) {
        for (auto& row : pending) {
            sqlite3_bind_text(update, 1, row.newNormalized.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(update, 2, row.personID);
            sqlite3_bind_text(update, 3, row.number.c_str(), -1, SQLITE_TRANSIENT);
            // A row whose update fails is left out of changes_, and the loop goes on with the
            // next.
            if (sqlite3_step(update) == SQLITE_DONE) changes_.push_back(std::move(row));
            sqlite3_reset(update);
            sqlite3_clear_bindings(update);
        }
    }
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    DataBaseModel::closeDatabase(db);
}
