/*
 * Builds caller-id databases in SQLite from a tab-separated source text. parseSource checks the
 * text and groups rows and versions by database id; a caller then hands one group to
 * writeDatabase. The vector form of writeDatabase feeds its rows to the callback form, which pulls
 * one row at a time and does the writing. Both the parser and the writer refuse a number that has
 * no positive key.
 */
#include "tools/calleriddb/CallerIdDbWriter.h"

#include <sqlite3.h>

#include <cstdio>

#include "app/callerid/PhoneConvertUtil.h"
#include "platform/foundation/Text.h"

namespace calleriddb {

namespace {

// Returns false in every case, so callers can record the reason and fail in one expression. A null
// error drops the reason.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// SQLite allocates the message, so it is copied before sqlite3_free releases it.
bool exec(sqlite3* db, const std::string& sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    std::string why = message ? message : "sqlite error";
    sqlite3_free(message);
    return fail(error, why);
}

}  // namespace

std::optional<Kind> kindOf(const std::string& id) {
    if (id == "1000") return Kind::National;
    if (id == "1000_up") return Kind::Update;
    if (id == "1100") return Kind::Tag;
    return std::nullopt;
}

bool writeDatabase(const std::string& path, Kind kind, const std::function<bool(Row&)>& next,
                   const std::map<std::string, std::string>& versions, std::string* error) {
    // An old file would still hold its tables, and CREATE TABLE would fail on them. The result is
    // ignored because the file may not exist yet.
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // A failed open can still hand back a handle that has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return fail(error, "cannot create " + path);
    }
    const bool update = kind == Kind::Update;
    bool ok = exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", error) &&
              exec(db,
                   std::string("CREATE TABLE callerid_table (number INTEGER PRIMARY KEY, name BLOB, tag INTEGER") +
                       (update ? ", update_type INTEGER" : "") +
                       ");"
                       "CREATE TABLE version_table (version_row TEXT PRIMARY KEY, version TEXT);"
                       "BEGIN;",
                   error);
    // Stays null if an earlier step failed; finalizing null is harmless.
    sqlite3_stmt* insert = nullptr;
    // The number key is the primary key, so of two rows with the same key the later one stays.
    const std::string sql = update ? "INSERT OR REPLACE INTO callerid_table VALUES (?1, ?2, ?3, ?4)"
                                   : "INSERT OR REPLACE INTO callerid_table VALUES (?1, ?2, ?3)";
    ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) == SQLITE_OK;
    Row row;
    // Testing ok first means no further row is pulled after a failure.
    while (ok && next(row)) {
        const int64_t key = PhoneConvertUtil::NSStringToLong(row.number);
        // One number without a key fails the whole database; the row is not skipped.
        if (key <= 0) {
            ok = fail(error, "no key for number " + row.number);
            break;
        }
        const std::vector<uint8_t> name = PhoneConvertUtil::confuseName(row.name);
        // A statement that has been stepped must be reset before it takes new bindings. Reset
        // keeps the old values, which is harmless as every parameter is bound again.
        sqlite3_reset(insert);
        sqlite3_bind_int64(insert, 1, key);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the binding outlasts this
        // iteration's name.
        sqlite3_bind_blob(insert, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, row.tag);
        if (update) sqlite3_bind_int(insert, 4, row.updateType);
        if (sqlite3_step(insert) != SQLITE_DONE) ok = fail(error, sqlite3_errmsg(db));
        // Clears the row so that a callback that sets only some fields does not inherit the
        // previous tag or update type.
        row = Row{};
    }
    sqlite3_finalize(insert);
    sqlite3_stmt* version = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO version_table VALUES (?1, ?2)", -1, &version, nullptr) ==
                   SQLITE_OK;
    for (const auto& [key, value] : versions) {
        if (!ok) break;
        sqlite3_reset(version);
        sqlite3_bind_text(version, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(version, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(version) != SQLITE_DONE) ok = fail(error, sqlite3_errmsg(db));
    }
    // Both statements must be finalized before the close, which SQLite otherwise refuses as busy.
    sqlite3_finalize(version);
    ok = ok && exec(db, "COMMIT;", error);
    sqlite3_close(db);
    // Runs after the close, so no half-written database is left at the path.
    if (!ok) std::remove(path.c_str());
    return ok;
}

bool writeDatabase(const std::string& path, Kind kind, const std::vector<Row>& rows,
                   const std::map<std::string, std::string>& versions, std::string* error) {
    // Capturing the index by reference is fine because the callback is used only during this call.
    size_t i = 0;
    return writeDatabase(
        path, kind,
        [&](Row& row) {
            if (i >= rows.size()) return false;
            row = rows[i++];
            return true;
        },
        versions, error);
}

// All or nothing: the first bad line ends parsing and discards what was read.
std::optional<Source> parseSource(const std::string& text, std::string* error) {
    Source source;
    int lineNumber = 0;
    for (const std::string& raw : platform::text::split(text, "\n")) {
        // Counted before comments and blank lines are skipped, so errors give the line's place in
        // the file.
        ++lineNumber;
        std::string line = raw;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto fields = platform::text::split(line, "\t");
        auto bad = [&](const std::string& why) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        // An empty name is allowed, but its tab must be there: "row, 1100, number, 10, 0" plus a
        // final tab splits into six fields, the last one empty.
        if (fields[0] == "row" && fields.size() == 6) {
            if (!kindOf(fields[1])) return bad("unknown database " + fields[1]);
            Row row;
            row.number = fields[2];
            // std::stoi throws when there is no number or it does not fit an int.
            try {
                row.tag = std::stoi(fields[3]);
                row.updateType = std::stoi(fields[4]);
            } catch (...) {
                return bad("tag and update type must be numbers");
            }
            row.name = fields[5];
            // The writer makes the same check, but only here can the error name the line.
            if (PhoneConvertUtil::NSStringToLong(row.number) <= 0) return bad("no key for number " + row.number);
            source.rows[fields[1]].push_back(std::move(row));
        } else if (fields[0] == "version" && fields.size() == 4) {
            if (!kindOf(fields[1])) return bad("unknown database " + fields[1]);
            // A repeated version row overwrites the earlier value.
            source.versions[fields[1]][fields[2]] = fields[3];
        } else {
            return bad("expected a row or a version line");
        }
    }
    return source;
}

}  // namespace calleriddb
