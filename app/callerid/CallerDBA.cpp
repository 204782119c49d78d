/*
 * Keeps identifications in the CALLER table, one delete and insert per stored record. Freshness is
 * tested when rows are read, so an expired row stays in the table until it is replaced or deleted.
 * Reads share readRows and readRow; batch writes share three prepared statements inside one
 * transaction. The blocks given to executeInDatabase fill local variables by reference, so the
 * code counts on the block having finished when that call returns. Change notifications are posted
 * after the database block, not inside it.
 */
#include "app/callerid/CallerDBA.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/callerid/QueryCallerid.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// readRow reads these columns by position, 0 to 7, so a change of order here must be made there
// too. dateTime is left out because only the freshness test uses it.
constexpr const char* kColumns =
    "SELECT name,number,callerType,verifyType,markCount,cacheLevel,vipID,versionTime FROM CALLER";
// The comparison is strict: a level 1 row written at second 1,000,000 lives 1,296,000 seconds and
// is no longer fresh when the clock reaches 2,296,000. The alternatives are joined by "or" with no
// outer brackets, so a query that adds an "and" must bracket the whole text first.
constexpr const char* kFresh =
    "((cacheLevel>0 and cacheLevel < 4) and (dateTime + 15*24*3600) >?1) or (cacheLevel = 0 and (dateTime + "
    "1*24*3600) >?1) or (cacheLevel = 5 and (dateTime + 30*24*3600) >?1) or (cacheLevel = 4)";

int64_t nowSeconds() { return static_cast<int64_t>(platform::Clock::now()); }

// Text column, or the record's default when NULL.
void readText(sqlite3_stmt* s, int column, std::string& field) {
    // Returning early keeps what the constructor set, so a NULL versionTime reads as "0" and not
    // as an empty string.
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    // The byte count is asked for after the text, because fetching the text may convert the value
    // and change its length.
    field.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

std::shared_ptr<CallerIDInfoModel> readRow(sqlite3_stmt* s) {
    auto model = std::make_shared<CallerIDInfoModel>();
    readText(s, 0, model->name);
    readText(s, 1, model->number);
    readText(s, 2, model->callerType);
    model->isVerified = sqlite3_column_int(s, 3) > 0;
    model->markCount = sqlite3_column_int(s, 4);
    model->callerIDCacheLevel = sqlite3_column_int(s, 5);
    // Read as 64 bits and then narrowed, matching the 64-bit bind in writeRecord: an ID such as
    // 3,000,000,000 does not fit a signed 32-bit integer.
    model->vipID = static_cast<uint32_t>(sqlite3_column_int64(s, 6));
    readText(s, 7, model->versionTime);
    return model;
}

// Runs a query on the search connection; `bind` binds its values, every row goes to `row`.
template <typename Bind, typename Row>
void readRows(const std::string& sql, Bind bind, Row row) {
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            // A failed prepare delivers no rows, which callers cannot tell from a query that
            // matched nothing. Values are bound once, before the first step, and stepping ends at
            // the first result that is not a row.
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return;
            bind(s);
            while (sqlite3_step(s) == SQLITE_ROW) row(s);
            sqlite3_finalize(s);
        },
        DataBaseModel::kSearchDatabase);
}

bool execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// One record's delete and insert with bound values.
bool writeRecord(sqlite3* db, sqlite3_stmt* keepMark, sqlite3_stmt* replaceAll, sqlite3_stmt* insert,
                 const CallerIDInfoModel& r) {
    // A user mark replaces whatever row the number has. Any other level uses the delete that
    // spares a level 4 row; if the insert then conflicts with that row, INSERT OR IGNORE skips it
    // and still finishes with SQLITE_DONE, so the batch goes on.
    const bool mark = r.callerIDCacheLevel == CallerIDInfoModel::kLevelUserMark;
    sqlite3_stmt* del = mark ? replaceAll : keepMark;
    // The statements are reused for each record of the batch, and a statement that has been
    // stepped must be reset before it takes new bindings.
    sqlite3_reset(del);
    sqlite3_bind_text(del, 1, r.number.c_str(), -1, SQLITE_TRANSIENT);
    // Only the sparing delete has a second parameter.
    if (!mark) sqlite3_bind_int(del, 2, CallerIDInfoModel::kLevelUserMark);
    if (sqlite3_step(del) != SQLITE_DONE) return false;
    sqlite3_reset(insert);
    sqlite3_bind_text(insert, 1, r.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, r.number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, r.callerType.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 4, r.isVerified ? 1 : 0);
    sqlite3_bind_int(insert, 5, r.markCount);
    // The time of this write, not of the lookup, starts the row's lifetime; storing a record again
    // starts it afresh.
    sqlite3_bind_int64(insert, 6, nowSeconds());
    sqlite3_bind_int(insert, 7, r.callerIDCacheLevel);
    sqlite3_bind_int64(insert, 8, r.vipID);
    sqlite3_bind_text(insert, 9, r.versionTime.c_str(), -1, SQLITE_TRANSIENT);
    (void)db;
    return sqlite3_step(insert) == SQLITE_DONE;
}

}  // namespace

std::optional<CallerDBA::CallerMap> CallerDBA::getAllCacheCallerIDs() {
    // No value means the cache does not apply with this SIM, while an empty map means that no row
    // is fresh.
    if (!SmartDailerSettingModel::isChinaSim()) return std::nullopt;
    const int64_t now = nowSeconds();
    CallerMap map;
    readRows(
        std::string(kColumns) + " WHERE " + kFresh, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, now); },
        [&](sqlite3_stmt* s) {
            auto model = readRow(s);
            // The key is copied out before the record is moved into the map. Should two rows carry
            // the same number, the one read later wins.
            std::string key = model->number;
            map.insert_or_assign(std::move(key), std::move(model));
        });
    return map;
}

std::shared_ptr<CallerIDInfoModel> CallerDBA::queryCacheCallerIdByNumber(const std::string& number) {
    if (!SmartDailerSettingModel::isChinaSim()) return nullptr;
    const int64_t now = nowSeconds();
    std::shared_ptr<CallerIDInfoModel> result;
    readRows(
        std::string(kColumns) + " WHERE (" + kFresh + ") and number = ?2",
        [&](sqlite3_stmt* s) {
            // ?1 appears several times in the freshness text but is a single parameter, so one
            // bind serves all its uses.
            sqlite3_bind_int64(s, 1, now);
            sqlite3_bind_text(s, 2, number.c_str(), -1, SQLITE_TRANSIENT);
        },
        [&](sqlite3_stmt* s) { result = readRow(s); });
    return result;
}

CallerDBA::CallerMap CallerDBA::getAllCacheMarks() {
    CallerMap map;
    // The filter takes level 5 cloud identifications along with level 4 user marks. No time is
    // bound, since age is not tested.
    readRows(
        std::string(kColumns) + " WHERE cacheLevel > 3", [](sqlite3_stmt*) {},
        [&](sqlite3_stmt* s) {
            auto model = readRow(s);
            std::string key = model->number;
            map.insert_or_assign(std::move(key), std::move(model));
        });
    return map;
}

bool CallerDBA::addCallersNotify(const CallerIDInfoList& callers, bool notify) {
    std::vector<const CallerIDInfoModel*> records;
    for (const auto& c : callers)
        if (c) records.push_back(c.get());
    // A list that is empty or holds only null entries ends here as false, with no transaction and
    // no notification.
    if (records.empty()) return false;
    bool written = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* keepMark = nullptr;
            sqlite3_stmt* replaceAll = nullptr;
            sqlite3_stmt* insert = nullptr;
            // The chain stops at the first prepare that fails. Statements not reached stay null,
            // which sqlite3_finalize accepts, so the cleanup at the end suits every outcome.
            bool ok =
                sqlite3_prepare_v2(db, "DELETE FROM CALLER WHERE number = ?1 AND cacheLevel != ?2", -1, &keepMark,
                                   nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(db, "DELETE FROM CALLER WHERE number = ?1", -1, &replaceAll, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(db,
                                   "INSERT OR IGNORE INTO CALLER (name,number,callerType,verifyType,markCount,"
                                   "dateTime,cacheLevel,vipID,versionTime) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)",
                                   -1, &insert, nullptr) == SQLITE_OK;
            if (ok && execute(db, "BEGIN TRANSACTION")) {
                for (const auto* r : records)
                    if (!(ok = writeRecord(db, keepMark, replaceAll, insert, *r))) break;
                // Finalise before COMMIT so that no statement holds the write open.
                sqlite3_finalize(keepMark);
                sqlite3_finalize(replaceAll);
                sqlite3_finalize(insert);
                // Cleared because the cleanup below runs on this path too and would otherwise
                // finalise the same statements twice.
                keepMark = replaceAll = insert = nullptr;
                if (ok && execute(db, "COMMIT")) {
                    written = true;
                } else if (!sqlite3_get_autocommit(db)) {
                    // Reached when a record or the COMMIT failed. SQLite ends the transaction by
                    // itself on some errors, so the rollback is sent only while autocommit is
                    // still off.
                    execute(db, "ROLLBACK");
                }
            }
            sqlite3_finalize(keepMark);
            sqlite3_finalize(replaceAll);
            sqlite3_finalize(insert);
        },
        DataBaseModel::kBackgroundDatabase);
    // Posted once the transaction is committed and the block has ended, so an observer that reads
    // the cache at once finds the new rows.
    if (written && notify) platform::NotificationCenter::defaultCenter().post(N_DID_CALLERIDS_CHANGED);
    return written;
}

void CallerDBA::updateCacheAfterCityDown() {
    // The numbers are collected first and looked up after the block has ended, because storing the
    // results enters the background connection again. Numbers without an offline hit keep their
    // row and its age.
    std::vector<std::string> numbers;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT number FROM CALLER WHERE cacheLevel < 2", -1, &s, nullptr) != SQLITE_OK)
                return;
            while (sqlite3_step(s) == SQLITE_ROW) {
                if (sqlite3_column_type(s, 0) == SQLITE_NULL) continue;
                std::string number;
                readText(s, 0, number);
                numbers.push_back(std::move(number));
            }
            sqlite3_finalize(s);
        },
        DataBaseModel::kBackgroundDatabase);
    CallerIDInfoList found;
    auto lookup = QueryCallerid::shareInstance();
    for (const auto& number : numbers)
        if (auto info = lookup->getLocalCallerid(number)) found.push_back(std::move(info));
    (void)addCallers(found);  // best effort: a row not cached is fetched again
}

void CallerDBA::deleteAllCache() {
    DataBaseModel::executeInDatabase([](sqlite3* db) { execute(db, "DELETE FROM CALLER"); },
                                     DataBaseModel::kBackgroundDatabase);
}

void CallerDBA::deleteMarkedCallerForNumber(const std::string& number) {
    // Stays an error if the statement cannot be prepared, so that neither the log line nor the
    // notification follows.
    int rc = SQLITE_ERROR;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "DELETE FROM CALLER WHERE number = ?1 and cacheLevel=?2", -1, &s, nullptr) !=
                SQLITE_OK)
                return;
            sqlite3_bind_text(s, 1, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, CallerIDInfoModel::kLevelUserMark);
            // A delete that matches no row also ends in SQLITE_DONE, so the notification is posted
            // even when the number had no mark.
            rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
            sqlite3_finalize(s);
        },
        DataBaseModel::kBackgroundDatabase);
    if (rc != SQLITE_OK) return;
    // The number stays out of the log.
    platform::logf(platform::LogLevel::Info, "excute deleteMarkedCallerForNumber = %d\n", rc);
    platform::NotificationCenter::defaultCenter().post(N_DID_CALLERIDS_CHANGED);
}
