/*
 * Opens a SQLite file read-only, keeps one prepared statement for finding a row by number, and
 * turns that row into an item. connectDataBase comes first: it sets the handle, the statement and
 * the column indexes that later lookups share, and close clears them. queryCallerid reuses the
 * statement and leaves the reading of the row to convertQueryResult, which the subclasses
 * override. The factory picks the subclass from the file name alone. Without a connection the
 * queries give empty results instead of errors.
 */
#include "app/callerid/BaseDB.h"

#include <sqlite3.h>

#include "platform/foundation/Text.h"
#include "platform/base/PercentEncoding.h"

namespace {

// The match is exact, upper and lower case included. The name is tested for null because SQLite
// returns null when it runs out of memory.
int columnIndex(sqlite3_stmt* statement, const std::string& name) {
    const int n = sqlite3_column_count(statement);
    for (int i = 0; i < n; ++i)
        if (const char* c = sqlite3_column_name(statement, i); c && name == c) return i;
    return -1;
}

// "file:" URI of a path, its '%', '?' and '#' escaped, opened immutable.
std::string immutableUri(const std::string& path) {
    // An unescaped '?' in the path would begin the URI's parameters: "a?b.db" has to become
    // "file:a%3Fb.db?immutable=1".
    return "file:" + platform::percentEncode(path, platform::percent::kFileUriPath) + "?immutable=1";
}

}  // namespace

BaseDB::BaseDB(std::string file) : dbFile(std::move(file)) {}

BaseDB::~BaseDB() {
    // The statement belongs to the connection, so it is finalized before the handle is closed.
    finalizeStatements();
    if (database_) sqlite3_close_v2(database_);
}

void BaseDB::finalizeStatements() {
    if (rowStatement_) sqlite3_finalize(rowStatement_);
    rowStatement_ = nullptr;
    // The indexes describe the columns of the statement just dropped, so they go with it.
    columnNumber_ = columnName_ = columnTag_ = columnUpdateType_ = -1;
}

bool BaseDB::connectDataBase() {
    // An open connection is closed first; if that fails, the old handle is kept and no second one
    // is opened.
    if (database_ && !close()) return false;
    sqlite3* db = nullptr;
    // Read-only, never created: a missing file must not become an empty database. Files
    // are replaced by renaming a new file into place, never changed while open, so they
    // are opened immutable: no file locks and no change checks on each lookup.
    const int rc = sqlite3_open_v2(immutableUri(dbFile).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must be closed all the
        // same.
        if (db) sqlite3_close_v2(db);
        return false;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Lookups read single rows at random: map the file instead of reading pages.
    sqlite3_exec(db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    database_ = db;
    isDBOpen = true;
    // Names cannot be bound as parameters, so they come from the class's constants; only the key
    // is bound. Selecting all columns lets one statement serve tables with and without
    // update_type.
    const std::string sql = "SELECT * FROM " + tableName + " WHERE " + colNumber + " = ?";
    if (sqlite3_prepare_v3(database_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &rowStatement_, nullptr) ==
        SQLITE_OK) {
        columnNumber_ = columnIndex(rowStatement_, colNumber);
        columnName_ = columnIndex(rowStatement_, colTitle);
        columnTag_ = columnIndex(rowStatement_, colTag);
        columnUpdateType_ = columnIndex(rowStatement_, "update_type");
    } else {
        rowStatement_ = nullptr;  // a file without the table: every lookup misses
    }
    return true;
}

// SQLite reads no content when it opens a file, so a successful connect does not prove that the
// file is a database. Fetching a row does. A missing or empty version table counts as not alive.
bool BaseDB::isConnectAlive() {
    if (!database_) return false;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + versionTableName;
    if (sqlite3_prepare_v2(database_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return false;
    const bool alive = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return alive;
}

bool BaseDB::close() {
    if (!database_) return true;
    finalizeStatements();
    // sqlite3_close refuses while another statement is still open. The handle and isDBOpen then
    // stay as they are, so closing can be tried again.
    if (sqlite3_close(database_) != SQLITE_OK) return false;
    database_ = nullptr;
    isDBOpen = false;
    return true;
}

// This is how a file renamed into place comes into use: an open handle keeps reading the file it
// was opened on.
bool BaseDB::reconnectDatabase() {
    if (isDBOpen && !close()) return false;
    return connectDataBase();
}

bool BaseDB::isTableExists(const std::string& name) {
    if (!database_) return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &statement,
                           nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

TableItem BaseDB::queryCallerid(int64_t key) {
    TableItem item;
    if (!rowStatement_) return item;
    // SQLite rejects a new binding on a statement that has been stepped and not reset.
    sqlite3_reset(rowStatement_);
    sqlite3_bind_int64(rowStatement_, 1, key);
    if (sqlite3_step(rowStatement_) == SQLITE_ROW) convertQueryResult(rowStatement_, item);
    // Ends the read between lookups. It has to follow the conversion, because the row's blob
    // pointer is valid only until the reset.
    sqlite3_reset(rowStatement_);
    return item;
}

// There are three outcomes. No connection, a failed prepare or no matching row gives ""; a
// matching row whose version is NULL, or a table without that column, gives nullopt; otherwise the
// text is returned.
std::optional<std::string> BaseDB::queryVersion(const std::string& key) {
    if (!database_) return std::string();
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + versionTableName + " WHERE " + colRowVersion + " = ?";
    if (sqlite3_prepare_v2(database_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return std::string();
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> version = std::string();
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const int column = columnIndex(statement, colVersion);
        if (column < 0 || sqlite3_column_type(statement, column) == SQLITE_NULL) {
            version = std::nullopt;
        } else {
            // The text is fetched before its length, because fetching may convert the value and
            // change its byte count. It is copied before the statement is finalized, which frees
            // it.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            version = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
        }
    }
    sqlite3_finalize(statement);
    return version;
}

// The base reads no columns, so a lookup through it gives an empty item even when a row matches.
bool BaseDB::convertQueryResult(sqlite3_stmt*, TableItem&) const { return false; }

// A column the table lacks leaves its field at the default. The name is copied byte for byte,
// still scrambled.
void BaseDB::readNumberNameTag(sqlite3_stmt* row, TableItem& item) const {
    if (columnNumber_ >= 0) item.number = sqlite3_column_int64(row, columnNumber_);
    if (columnName_ >= 0) {
        const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(row, columnName_));
        const int size = sqlite3_column_bytes(row, columnName_);
        if (blob && size > 0) item.name.assign(blob, blob + size);
    }
    if (columnTag_ >= 0) item.tag = sqlite3_column_int(row, columnTag_);
}

bool NationalDB::convertQueryResult(sqlite3_stmt* row, TableItem& item) const {
    readNumberNameTag(row, item);
    return true;
}

bool NameDB::convertQueryResult(sqlite3_stmt* row, TableItem& item) const {
    readNumberNameTag(row, item);
    return true;
}

bool NameUpdateDB::convertQueryResult(sqlite3_stmt* row, TableItem& item) const {
    // Reads the shared columns first, then adds the one that only this class uses.
    NameDB::convertQueryResult(row, item);
    if (columnUpdateType_ >= 0) item.updateType = sqlite3_column_int(row, columnUpdateType_);
    return true;
}

int32_t DatabaseFactory::getTableType(const std::string& path) {
    if (path.empty()) return 0;
    // Only the last part of the path counts: "/1000/1100a.db" gives type 3, whatever the folder is
    // called.
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    using platform::text::endsWith;
    using platform::text::startsWith;
    if (!endsWith(name, ".db")) return 0;
    // Tested before the plain "1000", which is also a prefix of "1000_up1.db" and would make it
    // type 1.
    if (startsWith(name, "1000_up")) return 4;
    if (startsWith(name, "1000")) return 1;
    if (startsWith(name, "1100")) return 3;
    return 0;
}

std::shared_ptr<BaseDB> DatabaseFactory::newDataBase(const std::string& path) {
    // The numbers must agree with the dbType that each subclass sets in its constructor.
    switch (getTableType(path)) {
    case 1: return std::make_shared<NationalDB>(path);
    case 3: return std::make_shared<NameDB>(path);
    case 4: return std::make_shared<NameUpdateDB>(path);
    default: return nullptr;
    }
}
