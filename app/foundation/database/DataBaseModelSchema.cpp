// The schema of data.sqlite: its upgrade scripts and the opening sequence.
//
// Each script runs in a transaction of its own that also sets the file's user_version
// to the script's number, so a script either applies whole or not at all, and the file
// itself knows its version. The user default SQL_DATABASE_VERSION_KEY is kept as well,
// and read for files that carry no user_version. A file that cannot be upgraded is
// kept aside (when it holds any row) before a new one is made.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/foundation/Files.h"

namespace {

bool exec(sqlite3* database, const std::string& sql) {
    return sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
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
    if (sqlite3_prepare_v2(database, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement,
                           nullptr) != SQLITE_OK) {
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
        std::string quoted = "\"";
        for (char c : table) {
            quoted.push_back(c);
            if (c == '"') quoted.push_back('"');
        }
        quoted.push_back('"');
        statement = nullptr;
        if (sqlite3_prepare_v2(database, ("SELECT 1 FROM " + quoted + " LIMIT 1").c_str(), -1, &statement,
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
    for (int n = 2; platform::Files::exists(candidate); ++n)
        candidate = path + ".failed-upgrade-" + std::to_string(n);
    return candidate;
}

}  // namespace

const std::vector<std::string>& DataBaseModel::sqlScripts() {
    static const std::vector<std::string> scripts = {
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
    };
    return scripts;
}

bool DataBaseModel::executeSingleScriptOnDatabase(const std::string& script, sqlite3* /*database*/,
                                                  std::optional<int> version) {
    bool succeeded = false;
    executeInDatabase(
        [&](sqlite3* database) {
            if (!exec(database, "BEGIN IMMEDIATE")) return;
            bool ok = exec(database, script);
            if (ok && version) ok = exec(database, "PRAGMA user_version = " + std::to_string(*version));
            if (ok) ok = exec(database, "COMMIT");
            if (!ok) {
                if (!sqlite3_get_autocommit(database)) exec(database, "ROLLBACK");
                return;
            }
            succeeded = true;
        },
        kForegroundDatabase);
    return succeeded;
}

bool DataBaseModel::executeScriptOnDatabaseForOriginalVersion(sqlite3* database, int version) {
    if (version < 0) version = -1;
    const auto& scripts = sqlScripts();
    for (int i = version; i < kCurrentVersion; ++i) {
        if (!executeSingleScriptOnDatabase(scripts[i + 1], database, i + 1)) return false;
    }
    return true;
}

int DataBaseModel::storedVersion(sqlite3* database) const {
    int fileVersion = 0;
    sqlite3_stmt* statement = nullptr;
    if (database && sqlite3_prepare_v2(database, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        fileVersion = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    if (fileVersion > 0) return fileVersion;
    // A file without user_version: the version the user default remembers.
    return UserDefaultsManager::intValueForKey(kVersionKey);
}

void DataBaseModel::initSqliteDataBase() {
    const std::string path = databasePath();
    DataBaseOpeningReport report;
    report.fileExisted = platform::Files::exists(path);

    sqlite3* foreground = nullptr;
    openDatabase(&foreground);
    setForegroundDatabase(foreground);

    report.startVersion = report.fileExisted ? storedVersion(foreground) : -1;
    bool succeeded = executeScriptOnDatabaseForOriginalVersion(foreground, report.startVersion);

    if (!succeeded && report.fileExisted) {
        // The failed script was rolled back; the file is whole at its old version.
        closeDatabase(foreground);
        setForegroundDatabase(nullptr);
        bool moved = false;
        if (holdsData(path)) {
            std::string aside = asidePath(path);
            std::error_code error;
            std::filesystem::rename(path, aside, error);
            if (!error) {
                moved = true;
                report.setAsidePath = aside;
                std::fprintf(stderr, "data.sqlite could not be upgraded from version %d; kept as %s\n",
                             report.startVersion, aside.c_str());
            }
        } else {
            moved = platform::Files::remove(path);
        }
        if (moved) {
            report.rebuilt = true;
            openDatabase(&foreground);
            setForegroundDatabase(foreground);
            succeeded = executeScriptOnDatabaseForOriginalVersion(foreground, -1);
        } else {
            // The old file could not be moved: keep using it as it is.
            std::fprintf(stderr, "data.sqlite could not be upgraded from version %d and is kept in place\n",
                         report.startVersion);
            openDatabase(&foreground);
            setForegroundDatabase(foreground);
        }
    }
    if (succeeded) UserDefaultsManager::setIntValueForKey(kCurrentVersion, kVersionKey);
    report.succeeded = succeeded;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        report_ = report;
    }

    sqlite3* search = nullptr;
    openDatabase(&search);
    setDatabaseForSearch(search);
    sqlite3* background = nullptr;
    openDatabase(&background);
    setBackgroundDatabase(background);

    if (AdvancedCalllog::isAccessCallDB()) AdvancedCalllog::synCalllog();
}
