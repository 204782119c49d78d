// The schema of data.sqlite: its upgrade scripts and the opening sequence.
//
// Each script runs in a transaction of its own that also sets the file's user_version
// to the script's number, so a script either applies whole or not at all, and the file
// itself knows the version it reached. The user default SQL_DATABASE_VERSION_KEY is kept
// as well, and read for files that carry no user_version.
//
// At opening the file is checked (PRAGMA quick_check). What happens on a failure depends
// on its cause:
//   - temporary (full disk, read-only file, busy, I/O error, cannot open): the file stays
//     where it is, at the last version whose script committed; the connections stay open
//     for reading and the upgrade is tried again at the next start;
//   - a damaged file, or a script that fails on a healthy file: the file is set aside
//     (when it holds any row), a new one is made, and the rows that can still be read
//     are copied into it, leaf page by leaf page;
//   - a file of a newer release is opened as it is, and neither it nor the stored
//     version is changed.
#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <variant>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Log.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/database/PageSalvage.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace {

bool exec(sqlite3* database, const std::string& sql) {
    return sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The quoted form of an identifier.
std::string quoteName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out.push_back(c);
        if (c == '"') out.push_back('"');
    }
    out.push_back('"');
    return out;
}

// Whether any table of the file holds a row. A file that cannot be read counts as
// holding data.
bool holdsData(const std::string& path) {
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return true;
    }
    bool result = false;
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr) !=
        SQLITE_OK) {
        result = true;
    } else {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        if (rc != SQLITE_DONE) result = true;
    }
    sqlite3_finalize(statement);
    for (const auto& table : tables) {
        if (result) break;
        if (table == "sqlite_sequence") continue;
        statement = nullptr;
        if (sqlite3_prepare_v2(database, ("SELECT 1 FROM " + quoteName(table) + " LIMIT 1").c_str(), -1, &statement,
                               nullptr) != SQLITE_OK)
            result = true;
        else if (sqlite3_step(statement) != SQLITE_DONE)
            result = true;
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return result;
}

// A free name beside the file for a copy that could not be upgraded.
std::string asidePath(const std::string& path) {
    std::string candidate = path + ".failed-upgrade";
    for (int n = 2; platform::Files::exists(candidate); ++n) candidate = path + ".failed-upgrade-" + std::to_string(n);
    return candidate;
}

// Failures that say nothing about the file itself: it is kept and tried again later.
bool isTemporary(int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERRUPT:
    case SQLITE_PERM:
    case SQLITE_AUTH: return true;
    default: return false;
    }
}

bool isDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// The first column of the first row of a statement as an integer.
int queryInt(sqlite3* database, const char* sql, int* value, std::string* error) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            *value = sqlite3_column_int(statement, 0);
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK && error) *error = sqlite3_errmsg(database);
    sqlite3_finalize(statement);
    return rc;
}

// What the check of an opened file found.
struct FileState {
    int rc = SQLITE_OK;  // SQLite's code when the file could not be read
    bool damaged = false;
    int userVersion = 0;
    bool hasSchema = false;
    std::string error;
};

FileState examine(sqlite3* database) {
    FileState state;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(database, "PRAGMA quick_check", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            if (!text || std::strcmp(reinterpret_cast<const char*>(text), "ok") != 0) {
                state.damaged = true;
                state.error = std::string("integrity check: ") + (text ? reinterpret_cast<const char*>(text) : "");
            }
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) state.error = sqlite3_errmsg(database);
    sqlite3_finalize(statement);
    if (rc == SQLITE_OK && !state.damaged)
        rc = queryInt(database, "PRAGMA user_version", &state.userVersion, &state.error);
    int tables = 0;
    if (rc == SQLITE_OK && !state.damaged)
        rc = queryInt(database, "SELECT count(*) FROM sqlite_master", &tables, &state.error);
    state.hasSchema = tables > 0;
    state.rc = rc;
    // A file that cannot be read for any other reason than a temporary one is damaged.
    if (rc != SQLITE_OK && !isTemporary(rc)) state.damaged = true;
    return state;
}

// The column names of a table, in order.
std::vector<std::string> columnsOf(sqlite3* database, const std::string& schema, const std::string& table) {
    std::vector<std::string> out;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "PRAGMA " + quoteName(schema) + ".table_info(" + quoteName(table) + ")";
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    return out;
}

// A table's columns as the salvage needs them: names, declared types ("" for none), NOT
// NULL constraints and the INTEGER PRIMARY KEY column, which holds the row id.
struct TableInfo {
    std::vector<std::string> columns;
    PageSalvage::KnownTable known;
};

TableInfo tableInfoOf(sqlite3* database, const std::string& table, int64_t rootPage = 0) {
    TableInfo out;
    out.known.rootPage = rootPage;
    sqlite3_stmt* statement = nullptr;
    int keys = 0, alias = -1;
    const std::string sql = "PRAGMA main.table_info(" + quoteName(table) + ")";
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            if (sqlite3_column_int(statement, 5) > 0) {
                ++keys;
                if (type && sqlite3_stricmp(type, "INTEGER") == 0) alias = static_cast<int>(out.columns.size());
            }
            out.columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            out.known.declaredTypes.emplace_back(type ? type : "");
            out.known.notNull.push_back(sqlite3_column_int(statement, 3) != 0);
        }
    sqlite3_finalize(statement);
    if (keys == 1) out.known.rowidAlias = alias;
    return out;
}

// The internal tables SQLite makes itself, with their untyped columns: their pages are
// claimed like any table's, so that their rows never pass for another table's.
const std::map<std::string, std::vector<std::string>>& internalTables() {
    static const std::map<std::string, std::vector<std::string>> tables = {
        {"sqlite_sequence", {"", ""}},
        {"sqlite_stat1", {"", "", ""}},
    };
    return tables;
}

PageSalvage::KnownTable internalTable(int64_t rootPage, const std::vector<std::string>& types) {
    PageSalvage::KnownTable table;
    table.rootPage = rootPage;
    table.declaredTypes = types;
    return table;
}

// The tables whose rows a rebuilt file takes from the old one. Not the contact tables'
// book stamp: it says those tables hold the address book, which a salvage cannot vouch
// for, so the next launch merges the whole book.
std::vector<std::string> copiedTables(sqlite3* database) {
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "AND name != 'contact_book_stamp'",
                           -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return tables;
}

// Copies the rows that can be read from the file at `oldPath` into the tables of the
// same name of `database`, by the columns both have, reading SQL row by row: a table is
// read up to its first unreadable row. The fallback when the pages cannot be read.
int copyReadableRows(sqlite3* database, const std::string& oldPath) {
    sqlite3* old = nullptr;
    if (sqlite3_open_v2(oldPath.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(old);
        return 0;
    }
    const std::vector<std::string> tables = copiedTables(database);

    int copied = 0;
    bool ok = exec(database, "BEGIN IMMEDIATE");
    for (const auto& table : tables) {
        if (!ok) break;
        const auto oldColumns = columnsOf(old, "main", table);
        std::vector<std::string> common;
        for (const auto& column : columnsOf(database, "main", table))
            for (const auto& oldColumn : oldColumns)
                if (sqlite3_stricmp(column.c_str(), oldColumn.c_str()) == 0) common.push_back(column);
        if (common.empty()) continue;
        std::string list, marks;
        for (const auto& column : common) {
            list += (list.empty() ? "" : ", ") + quoteName(column);
            marks += marks.empty() ? "?" : ", ?";
        }
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(old, ("SELECT " + list + " FROM " + quoteName(table)).c_str(), -1, &select, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(
                database,
                ("INSERT OR IGNORE INTO " + quoteName(table) + " (" + list + ") VALUES (" + marks + ")").c_str(), -1,
                &insert, nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                for (int i = 0; i < static_cast<int>(common.size()); ++i)
                    sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
                if (sqlite3_step(insert) != SQLITE_DONE) {
                    ok = false;
                    break;
                }
                copied += sqlite3_changes(database);
                sqlite3_reset(insert);
            }
        }
        sqlite3_finalize(select);
        sqlite3_finalize(insert);
    }
    if (ok) ok = exec(database, "COMMIT");
    if (!ok) {
        if (!sqlite3_get_autocommit(database)) exec(database, "ROLLBACK");
        copied = -1;
    }
    sqlite3_close(old);
    return copied;
}

// Runs one CREATE TABLE statement and nothing else (the text comes from a damaged file).
bool createTableOnly(sqlite3* scratch, const std::string& sql) {
    if (sqlite3_strnicmp(sql.c_str(), "CREATE TABLE", 12) != 0) return false;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    bool ok = sqlite3_prepare_v2(scratch, sql.c_str(), static_cast<int>(sql.size()), &statement, &tail) == SQLITE_OK &&
              statement;
    if (ok)
        for (const char* c = tail; c && *c; ++c)
            if (!std::isspace(static_cast<unsigned char>(*c))) ok = false;
    ok = ok && sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return ok;
}

// A copy of the file's tables kept beside it ("data.sqlite.tables"), written at each sound
// opening: name, root page, CREATE statement and whether the rows stood on the root page
// alone. The salvage of a file whose schema pages are lost (page 1 zeroed, a schema leaf
// damaged, the file cut before it) finds its tables by it. The schema changes only at
// opening, so the copy stays true until the next one.
std::string tablesCopyPath(const std::string& path) { return path + ".tables"; }

struct CopiedTable : PageSalvage::SchemaTable {
    bool rootOnly = false;
};

std::vector<CopiedTable> readTablesCopy(const std::string& path) {
    std::vector<CopiedTable> out;
    const auto copy = platform::PropertyList::readFile(tablesCopyPath(path));
    if (!copy || !copy->isDictionary()) return out;
    for (const auto& [name, entry] : copy->dictionaryValue()) {
        if (!entry["root"].isInteger() || !entry["sql"].isString()) continue;
        CopiedTable table;
        table.name = name;
        table.rootPage = entry["root"].integerValue();
        table.sql = entry["sql"].stringValue();
        table.rootOnly = entry["rootOnly"].boolValue();
        out.push_back(std::move(table));
    }
    return out;
}

void keepTablesCopy(sqlite3* database, const std::string& path) {
    int pageSize = 0;
    if (queryInt(database, "PRAGMA page_size", &pageSize, nullptr) != SQLITE_OK || pageSize <= 0) return;
    std::ifstream file(path, std::ios::binary);
    platform::Value::Dictionary tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT name, rootpage, sql FROM sqlite_master WHERE type = 'table'", -1,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        const int64_t root = sqlite3_column_int64(statement, 1);
        if (!name || !sql || root < 2) continue;
        // The type of the root page: a leaf holds every row of its table.
        char type = 0;
        file.clear();
        file.seekg(static_cast<std::streamoff>(root - 1) * pageSize);
        const bool rootOnly = file.read(&type, 1) && static_cast<uint8_t>(type) == 0x0D;
        tables[name] = platform::Value::Dictionary{{"root", root}, {"sql", sql}, {"rootOnly", rootOnly}};
    }
    sqlite3_finalize(statement);
    const platform::Value copy(std::move(tables));
    if (platform::PropertyList::readFile(tablesCopyPath(path)) == copy) return;
    if (!platform::PropertyList::writeFile(tablesCopyPath(path), copy))
        platform::logf(platform::LogLevel::Warning, "the copy of data.sqlite's tables cannot be written\n");
}

void bindSalvaged(sqlite3_stmt* insert, int index, const PageSalvage::Value& value) {
    if (const auto* i = std::get_if<int64_t>(&value))
        sqlite3_bind_int64(insert, index, *i);
    else if (const auto* d = std::get_if<double>(&value))
        sqlite3_bind_double(insert, index, *d);
    else if (const auto* t = std::get_if<std::string>(&value))
        sqlite3_bind_text(insert, index, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    else if (const auto* b = std::get_if<PageSalvage::Blob>(&value))
        sqlite3_bind_blob(insert, index, b->bytes.data(), static_cast<int>(b->bytes.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(insert, index);
}

// Copies every row still readable in the file at `oldPath`, page by page (a damaged
// tree path loses no row of an intact leaf), into the tables of the same name of
// `database`, by the columns both have, keeping row ids. One transaction: all the
// copied rows or none. Returns the rows copied, or -1 when they could not be written.
int salvageRows(sqlite3* database, const std::string& oldPath) {
    const std::vector<std::string> tables = copiedTables(database);

    // The old file's own schema where it can still be read, its internal tables included;
    // else as its pages and the copy kept beside it tell; else the new one's columns,
    // with no root: every leaf is then placed by its rows.
    std::map<std::string, std::vector<std::string>> oldColumns;
    std::map<std::string, PageSalvage::KnownTable> known;
    sqlite3* old = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(oldPath.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(old, "SELECT name, rootpage FROM sqlite_master WHERE type = 'table'", -1, &statement,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            TableInfo info = tableInfoOf(old, name, sqlite3_column_int64(statement, 1));
            oldColumns[name] = std::move(info.columns);
            known[name] = std::move(info.known);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(old);
    const auto copy = readTablesCopy(oldPath);
    if (known.empty()) {
        // SQLite cannot read the schema: read it from the pages (the schema's own tree
        // first, then the copy, then stray leaves), and learn each table's columns by
        // making it in a scratch database.
        std::vector<PageSalvage::SchemaTable> found = PageSalvage::schemaOf(oldPath);
        std::stable_partition(found.begin(), found.end(),
                              [](const PageSalvage::SchemaTable& table) { return table.fromSchemaTree; });
        const auto stray = std::find_if(found.begin(), found.end(),
                                        [](const PageSalvage::SchemaTable& table) { return !table.fromSchemaTree; });
        found.insert(stray, copy.begin(), copy.end());
        sqlite3* scratch = nullptr;
        if (sqlite3_open(":memory:", &scratch) == SQLITE_OK) {
            for (const auto& table : found) {
                if (known.count(table.name)) continue;
                if (auto internal = internalTables().find(table.name); internal != internalTables().end()) {
                    known[table.name] = internalTable(table.rootPage, internal->second);
                    continue;
                }
                if (table.name.rfind("sqlite_", 0) == 0 || !createTableOnly(scratch, table.sql)) continue;
                TableInfo info = tableInfoOf(scratch, table.name, table.rootPage);
                oldColumns[table.name] = std::move(info.columns);
                known[table.name] = std::move(info.known);
            }
        }
        sqlite3_close(scratch);
    }
    if (known.empty()) {
        for (const auto& table : tables) {
            TableInfo info = tableInfoOf(database, table);
            oldColumns[table] = std::move(info.columns);
            known[table] = std::move(info.known);
        }
        for (const auto& [name, types] : internalTables()) known[name] = internalTable(0, types);
    }
    // A table whose rows all stood on its root page at the last sound opening, by the copy.
    for (const auto& table : copy)
        if (auto it = known.find(table.name); it != known.end() && it->second.rootPage == table.rootPage)
            it->second.rootOnly = table.rootOnly;

    const auto salvaged = PageSalvage::read(oldPath, known);
    size_t found = 0;
    for (const auto& [name, table] : salvaged) found += table.rows.size();
    if (found == 0) return copyReadableRows(database, oldPath);

    int copied = 0;
    bool ok = exec(database, "BEGIN IMMEDIATE");
    for (const auto& table : tables) {
        if (!ok) break;
        const auto from = salvaged.find(table);
        if (from == salvaged.end() || from->second.rows.empty()) continue;
        const TableInfo newInfo = tableInfoOf(database, table);
        const auto& target = newInfo.known;
        const auto& newColumns = newInfo.columns;
        const auto& columns = oldColumns[table];
        // Each new column's place in the old rows, or -1.
        std::vector<int> source;
        std::string list, marks;
        for (const auto& column : newColumns) {
            int at = -1;
            for (size_t i = 0; i < columns.size(); ++i)
                if (sqlite3_stricmp(column.c_str(), columns[i].c_str()) == 0) at = static_cast<int>(i);
            const bool alias = target.rowidAlias >= 0 && column == newColumns[target.rowidAlias];
            if (at < 0 && !alias) continue;
            source.push_back(alias ? -2 - at : at);  // an alias column falls back to the row id
            list += (list.empty() ? "" : ", ") + quoteName(column);
            marks += marks.empty() ? "?" : ", ?";
        }
        if (target.rowidAlias < 0) {
            source.push_back(-1000);  // the row id itself
            list += std::string(list.empty() ? "" : ", ") + "rowid";
            marks += marks.empty() ? "?" : ", ?";
        }
        if (source.empty()) continue;
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(
                database,
                ("INSERT OR IGNORE INTO " + quoteName(table) + " (" + list + ") VALUES (" + marks + ")").c_str(), -1,
                &insert, nullptr) != SQLITE_OK) {
            sqlite3_finalize(insert);
            continue;
        }
        for (const auto& row : from->second.rows) {
            for (size_t i = 0; i < source.size(); ++i) {
                const int s = source[i];
                const int index = static_cast<int>(i) + 1;
                if (s == -1000) {
                    sqlite3_bind_int64(insert, index, row.rowid);
                } else if (s <= -2) {
                    // The row-id column: stored as NULL in the record, its value is the row id.
                    const int at = -2 - s;
                    if (at >= 0 && at < static_cast<int>(row.values.size()) &&
                        std::holds_alternative<int64_t>(row.values[at]))
                        bindSalvaged(insert, index, row.values[at]);
                    else
                        sqlite3_bind_int64(insert, index, row.rowid);
                } else if (s < static_cast<int>(row.values.size())) {
                    bindSalvaged(insert, index, row.values[s]);
                } else {
                    sqlite3_bind_null(insert, index);  // a column added after the row was written
                }
            }
            if (sqlite3_step(insert) != SQLITE_DONE) {
                ok = false;
                break;
            }
            copied += sqlite3_changes(database);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    if (ok) ok = exec(database, "COMMIT");
    if (!ok) {
        if (!sqlite3_get_autocommit(database)) exec(database, "ROLLBACK");
        copied = -1;
    }
    return copied;
}

}  // namespace

const std::vector<std::string>& DataBaseModel::sqlScripts() {
    // Never destroyed: a worker may still be opening the file while the process exits,
    // and must not run statements read from freed memory.
    static const auto* scripts = new std::vector<std::string>{
        // 0
        "CREATE TABLE IF NOT EXISTS favorite (rowId INTEGER PRIMARY KEY, recordId INTEGER, createTime TEXT);"
        "CREATE TABLE IF NOT EXISTS reminder (rowId INTEGER PRIMARY KEY, person_id INTEGER, phone_number TEXT, "
        "call_status INTEGER, tag_time INTEGER, tag_type INTEGER, is_done INTEGER);"
        "CREATE TABLE IF NOT EXISTS contact_group (row_id INTEGER PRIMARY KEY AUTOINCREMENT, group_id INTEGER);"
        "CREATE TABLE IF NOT EXISTS group_member (row_id INTEGER PRIMARY KEY AUTOINCREMENT, group_id INTEGER, "
        "person_id INTEGER, source_type INTEGER);"
        "CREATE TABLE IF NOT EXISTS call_log (rowId INTEGER PRIMARY KEY, personID INTEGER, phoneNumber TEXT, "
        "personName TEXT, phoneLabel Text, callCount INTEGER, callTime INTEGER);",
        // 1: the call history moves to calllog; the script's own transaction is the
        // one every script runs in.
        "CREATE TABLE IF NOT EXISTS calllog (rowId INTEGER PRIMARY KEY, personID INTEGER, phoneNumber TEXT, "
        "callType INTEGER, duration INTEGER, callTime INTEGER);"
        "INSERT INTO calllog SELECT rowId, personID, phoneNumber, 1, 0, callTime FROM call_log;"
        "DROP TABLE call_log;",
        // 2
        "CREATE TABLE IF NOT EXISTS YELLOWLOG (rowId INTEGER PRIMARY KEY, shopID INTEGER, number TEXT, "
        "callTime INTEGER, city TEXT, name TEXT, mainShopID INTEGER);"
        "CREATE TABLE CITY (cityId TEXT, name TEXT, mainFilePath TEXT, updateFilePath TEXT, mainVersion TEXT, "
        "updateVersion TEXT, mainSize INTEGER, updateSize INTEGER, isDownload INTEGER, "
        "primary key (cityId, isDownload));"
        "CREATE TABLE SHOP (shopID INTEGER, name TEXT, number TEXT PRIMARY KEY);"
        "CREATE TABLE CALLER (name TEXT, number TEXT PRIMARY KEY, level text, type text, fraudCount INTEGER, "
        "crankCount, dateTime INTEGER, isCallerID INTEGER);",
        // 3
        "DROP TABLE IF EXISTS CALLER;"
        "CREATE TABLE CALLER (name TEXT, number TEXT PRIMARY KEY, level text, type text, fraudCount INTEGER, "
        "crankCount INTEGER, dateTime INTEGER, cacheLevel INTEGER, vipID INTEGER, versionTime text);",
        // 4
        "CREATE TABLE IF NOT EXISTS USER_MARKED_NUMBERS (number TEXT PRIMARY KEY, markTime INTEGER, "
        "isSucess INTEGER);",
        // 5
        "DROP TABLE IF EXISTS CALLER;"
        "CREATE TABLE IF NOT EXISTS CALLER (name TEXT, number TEXT PRIMARY KEY, callerType TEXT, "
        "verifyType INTEGER, markCount INTEGER, dateTime INTEGER, cacheLevel INTEGER, vipID INTEGER, "
        "versionTime TEXT);",
        // 6
        "CREATE TABLE IF NOT EXISTS contact (personID INTEGER PRIMARY KEY, name TEXT, lastUpdateTime INTEGER);"
        "CREATE TABLE IF NOT EXISTS numbers (personID INTEGER, number TEXT, normalizedNumber TEXT, "
        "primary key (personID, number));",
        // 7
        "CREATE TABLE IF NOT EXISTS zuvi_numbers (row_Id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "normalize_number TEXT, if_fennick_user INTEGER);",
        // 8
        "CREATE TABLE IF NOT EXISTS zuvi_history (row_Id INTEGER PRIMARY KEY AUTOINCREMENT, event_name TEXT, "
        "bonus INTEGER, bonus_type INTEGER, datetime INTEGER, pop INTEGER);",
        // 9
        "ALTER TABLE calllog ADD COLUMN ifVoip INTEGER DEFAULT 0;",
        // 10
        "CREATE TABLE IF NOT EXISTS public_number_info (user_phone TEXT, send_id TEXT, name TEXT, data TEXT, "
        "menus TEXT, error_url TEXT, icon_link TEXT, logo_link TEXT, company_name TEXT, desc TEXT, "
        "available INTEGER, new_msg_time INTEGER, new_msg_count INTEGER, new_msg_desc TEXT, "
        "primary key (send_id, user_phone));"
        "CREATE TABLE IF NOT EXISTS public_number_message (message_id TEXT PRIMARY KEY, user_phone TEXT, "
        "type TEXT, notify_type TEXT, title TEXT, desc TEXT, notification TEXT, remark TEXT, keynotes TEXT, "
        "send_id TEXT, create_time INTEGER, receive_time INTEGER, status INTEGER, source TEXT, pre_msg TEXT, "
        "url TEXT);"
        "CREATE TABLE IF NOT EXISTS public_number_icons (link TEXT PRIMARY KEY, path TEXT);",
        // 11: an account's messages by user and time (its thread's newest message, its listing)
        "CREATE INDEX IF NOT EXISTS public_number_message_thread ON public_number_message (user_phone, send_id, "
        "create_time);",
        // 12: the address book's change stamp at which the contact and numbers tables were
        // last known to hold it, with their row counts then (at most one row).
        "CREATE TABLE IF NOT EXISTS contact_book_stamp (stamp TEXT NOT NULL, contacts INTEGER NOT NULL, "
        "numbers INTEGER NOT NULL);",
    };
    return *scripts;
}

int DataBaseModel::runScript(const std::string& script, std::optional<int> version, std::string* error) {
    int rc = SQLITE_CANTOPEN;
    std::string message = "data.sqlite is not open";
    executeInDatabase(
        [&](sqlite3* database) {
            auto step = [&](const std::string& sql) {
                rc = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) message = sqlite3_errmsg(database);
                return rc == SQLITE_OK;
            };
            if (!step("BEGIN IMMEDIATE")) return;
            bool ok = step(script);
            if (ok && version) ok = step("PRAGMA user_version = " + std::to_string(*version));
            if (ok) ok = step("COMMIT");
            if (!ok && !sqlite3_get_autocommit(database)) exec(database, "ROLLBACK");
        },
        kForegroundDatabase);
    if (rc != SQLITE_OK && error) *error = message;
    return rc;
}

bool DataBaseModel::executeSingleScriptOnDatabase(const std::string& script, sqlite3* /*database*/,
                                                  std::optional<int> version) {
    return runScript(script, version, nullptr) == SQLITE_OK;
}

int DataBaseModel::runScripts(int version, std::string* error) {
    if (version < 0) version = -1;
    const auto& scripts = sqlScripts();
    for (int i = version; i < kCurrentVersion; ++i) {
        int rc = runScript(scripts[i + 1], i + 1, error);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

bool DataBaseModel::executeScriptOnDatabaseForOriginalVersion(sqlite3* /*database*/, int version) {
    return runScripts(version, nullptr) == SQLITE_OK;
}

namespace {

// The journals, and the copy of the file's tables, which describes that file alone.
const char* const kCompanions[] = {"-journal", "-wal", "-shm", ".tables"};

// Moves a database file and the journal files beside it; false when the file itself
// could not be moved.
bool moveDatabaseFile(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) return false;
    // A journal left by a crash belongs to its own file, never to another one.
    for (const char* suffix : kCompanions) {
        std::error_code ignored;
        if (platform::Files::exists(from + suffix)) std::filesystem::rename(from + suffix, to + suffix, ignored);
    }
    return true;
}

void removeDatabaseFile(const std::string& path) {
    platform::Files::remove(path);
    for (const char* suffix : kCompanions) platform::Files::remove(path + suffix);
}

}  // namespace

void DataBaseModel::setAsideAndRebuild(DataBaseOpeningReport& report) {
    const std::string path = databasePath();
    closeDatabase(foregroundDatabase());
    setForegroundDatabase(nullptr);
    auto reopen = [&] {
        sqlite3* database = nullptr;
        (void)openDatabase(&database);  // a null handle is what the report tells
        setForegroundDatabase(database);
        report.writable = database && !sqlite3_db_readonly(database, "main");
        return database;
    };

    std::string aside;
    if (holdsData(path)) {
        aside = asidePath(path);
        if (!moveDatabaseFile(path, aside)) {
            // The old file could not be moved: keep using it as it is.
            platform::logf(platform::LogLevel::Warning, "data.sqlite could not be set aside and is kept in place: %s\n",
                           report.error.c_str());
            report.retryLater = true;
            reopen();
            return;
        }
    } else {
        removeDatabaseFile(path);
    }

    sqlite3* foreground = reopen();
    std::string error;
    int rc = runScripts(-1, &error);
    int salvaged = 0;
    if (rc == SQLITE_OK && !aside.empty()) salvaged = salvageRows(foreground, aside);
    if (rc != SQLITE_OK || salvaged < 0) {
        // The new file could not be made whole (a full disk, most likely): the old file
        // goes back in place, so that no row is left behind, and all is tried again at
        // the next start.
        if (rc != SQLITE_OK)
            report.error = error;
        else
            report.error = "the rows of the old file could not be copied";
        report.retryLater = true;
        closeDatabase(foreground);
        setForegroundDatabase(nullptr);
        if (!aside.empty()) {
            removeDatabaseFile(path);
            moveDatabaseFile(aside, path);
        }
        reopen();
        return;
    }
    report.rebuilt = true;
    report.succeeded = true;
    report.version = kCurrentVersion;
    report.setAsidePath = aside;
    report.salvagedRows = salvaged;
    if (!aside.empty())
        platform::logf(platform::LogLevel::Warning,
                       "data.sqlite (version %d%s) kept as %s (%s); %d rows copied into the new file\n",
                       report.startVersion, report.damaged ? ", damaged" : "", aside.c_str(), report.error.c_str(),
                       salvaged);
}

void DataBaseModel::initSqliteDataBase() {
    const std::string path = databasePath();
    DataBaseOpeningReport report;
    report.fileExisted = platform::Files::exists(path);

    sqlite3* foreground = nullptr;
    (void)openDatabase(&foreground);  // a null handle is what the report tells
    setForegroundDatabase(foreground);

    if (!foreground) {
        report.error = "data.sqlite cannot be opened";
        report.retryLater = report.fileExisted;
    } else {
        report.writable = !sqlite3_db_readonly(foreground, "main");
        const FileState state = examine(foreground);
        if (state.damaged) {
            report.damaged = true;
            report.error = state.error;
            setAsideAndRebuild(report);
        } else if (state.rc != SQLITE_OK) {
            report.retryLater = true;
            report.error = state.error;
        } else {
            // A file without any table is made from the first script, whatever the
            // stored version says; one without user_version is at the stored version.
            int version = -1;
            if (report.fileExisted && state.hasSchema)
                version = state.userVersion > 0
                              ? state.userVersion
                              : UserDefaultsCatalogue::read(UserDefaultsCatalogue::kSqlDatabaseVersionKey);
            report.startVersion = version;
            report.version = version;
            if (version > kCurrentVersion) {
                report.newerVersion = true;
                report.succeeded = true;
                platform::logf(platform::LogLevel::Warning,
                               "data.sqlite is at version %d, newer than this release (%d): opened as it is\n", version,
                               kCurrentVersion);
            } else if (version == kCurrentVersion) {
                report.succeeded = true;
            } else if (!report.writable) {
                report.retryLater = true;
                report.error = "data.sqlite is read-only";
            } else {
                std::string error;
                int rc = runScripts(version, &error);
                int reached = version;
                queryInt(foreground, "PRAGMA user_version", &reached, nullptr);
                if (reached > version) report.version = reached;
                if (rc == SQLITE_OK) {
                    report.succeeded = true;
                    report.version = kCurrentVersion;
                } else if (isTemporary(rc)) {
                    report.retryLater = true;
                    report.error = error;
                } else {
                    // A script failed: set the file aside, damaged or not.
                    report.error = error;
                    const FileState after = examine(foreground);
                    report.damaged = isDamage(rc) || after.damaged;
                    setAsideAndRebuild(report);
                }
            }
        }
    }
    if (report.retryLater)
        platform::logf(platform::LogLevel::Warning,
                       "data.sqlite kept as it is (version %d), to be tried again at the next start: %s\n",
                       report.version, report.error.c_str());
    if (!report.writable && foregroundDatabase())
        platform::logf(platform::LogLevel::Warning, "data.sqlite cannot be written\n");
    // The stored version follows the file, never back to an older release's number.
    if (report.succeeded && !report.newerVersion)
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kSqlDatabaseVersionKey, kCurrentVersion);
    if (report.succeeded && report.writable && foregroundDatabase()) keepTablesCopy(foregroundDatabase(), path);
    {
        platform::MutexLock lock(mutex_);
        report_ = report;
    }

    sqlite3* search = nullptr;
    (void)openDatabase(&search);  // a null handle reads as no database
    setDatabaseForSearch(search);
    sqlite3* background = nullptr;
    (void)openDatabase(&background);  // a null handle reads as no database
    setBackgroundDatabase(background);
}
