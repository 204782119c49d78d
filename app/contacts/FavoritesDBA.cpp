/*
 * Reads and writes the favorite table with one prepared statement per call, run inside a callback
 * on the foreground database. Each callback reports through a captured local that starts out as
 * failure, so stopping early leaves that result. Adding and removing first test for the row
 * through isExistFavorite, so a repeated add or the removal of an absent id answers false without
 * a write.
 */
#include "app/contacts/FavoritesDBA.h"

#include <sqlite3.h>

#include <cstdio>

#include "app/foundation/database/DataBaseModel.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kSelectFavorites = "SELECT recordId FROM favorite ORDER BY createTime ASC";
constexpr const char* kExistFavorite = "SELECT 1 FROM favorite WHERE recordId = ?";
constexpr const char* kInsertFavorite = "INSERT INTO favorite(recordId,createTime) VALUES(?,datetime())";
constexpr const char* kDeleteFavorite = "DELETE FROM favorite WHERE recordId = ?";

void logFavoritesFailure(const char* what, sqlite3* db) {
    platform::logf(platform::LogLevel::Warning, "favourites: %s failed: %s\n", what,
                   db ? sqlite3_errmsg(db) : "no database");
}

// Runs one statement with the id bound; true only when it ran to completion.
bool writeWithId(const char* sql, int32_t personID) {
    bool done = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK ||
                sqlite3_bind_int(statement, 1, personID) != SQLITE_OK) {
                // The message is read before finalize, since sqlite3_errmsg describes the most
                // recent call on the connection.
                logFavoritesFailure("preparing a write", db);
                // sqlite3_finalize accepts null, so this also covers a prepare that failed.
                sqlite3_finalize(statement);
                return;
            }
            // Neither write returns rows, so SQLITE_DONE is the success result; a constraint or
            // lock error gives another code.
            done = sqlite3_step(statement) == SQLITE_DONE;
            if (!done) logFavoritesFailure("a write", db);
            sqlite3_finalize(statement);
        },
        DataBaseModel::kForegroundDatabase);
    return done;
}

}  // namespace

std::optional<std::vector<int32_t>> FavoritesDBA::getFavoriteList() {
    std::optional<std::vector<int32_t>> ids;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, kSelectFavorites, -1, &statement, nullptr) != SQLITE_OK) {
                logFavoritesFailure("reading", db);
                sqlite3_finalize(statement);
                return;
            }
            // Set only once the statement is ready: an empty table then gives an empty list, while
            // a failed prepare gives nothing.
            ids.emplace();
            while (sqlite3_step(statement) == SQLITE_ROW) ids->push_back(sqlite3_column_int(statement, 0));
            sqlite3_finalize(statement);
        },
        DataBaseModel::kForegroundDatabase);
    return ids;
}

bool FavoritesDBA::isExistFavorite(int32_t personID) {
    if (personID <= 0) return false;
    bool found = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, kExistFavorite, -1, &statement, nullptr) != SQLITE_OK ||
                sqlite3_bind_int(statement, 1, personID) != SQLITE_OK) {
                logFavoritesFailure("testing", db);
                sqlite3_finalize(statement);
                return;
            }
            // One row is enough, and its constant column is not read.
            found = sqlite3_step(statement) == SQLITE_ROW;
            sqlite3_finalize(statement);
        },
        DataBaseModel::kForegroundDatabase);
    return found;
}

bool FavoritesDBA::addFavoriteByRecordId(int32_t personID) {
    if (personID <= 0 || isExistFavorite(personID)) return false;
    return writeWithId(kInsertFavorite, personID);
}

bool FavoritesDBA::removeFavoriteByRecordId(int32_t personID) {
    // A DELETE that matches no row also ends with SQLITE_DONE, so without this test removing an
    // absent id would answer true and Favorites would announce it.
    if (personID <= 0 || !isExistFavorite(personID)) return false;
    return writeWithId(kDeleteFavorite, personID);
}
