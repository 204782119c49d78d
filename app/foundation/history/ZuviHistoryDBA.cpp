/*
 * Runs four fixed SQL statements over one table. Each operation passes a lambda to
 * DataBaseModel::executeInDatabase, which supplies the connection chosen by the last argument, and
 * the lambda prepares a Statement that lives no longer than the call. Results come back through
 * captured locals that start at the neutral value, so returning early from a lambda is the whole
 * failure path. The rules on which events may be stored sit in the SQL of the insert, except for
 * the empty name, which is refused before the database is used.
 */
#include "app/foundation/history/ZuviHistoryDBA.h"

#include <sqlite3.h>

#include <cstdio>

#include "app/foundation/database/DataBaseModel.h"
#include "platform/base/Log.h"

namespace {

// A type without events gives no row at all here, where MAX(datetime) would give one row holding
// NULL.
constexpr const char* kLatest = "SELECT datetime FROM zuvi_history WHERE bonus_type = ? ORDER BY datetime DESC LIMIT 1";
// ?1 name, ?2 bonus, ?3 type, ?4 time, ?5 pop.
constexpr const char* kInsert =
    "INSERT INTO zuvi_history(event_name,bonus,bonus_type,datetime,pop) SELECT ?1,?2,?3,?4,?5 "
    "WHERE ?4 >= IFNULL((SELECT MAX(datetime) FROM zuvi_history WHERE bonus_type = ?3), 0) "
    "AND NOT EXISTS (SELECT 1 FROM zuvi_history WHERE bonus_type = ?3 AND datetime = ?4 AND event_name = ?1 "
    "AND bonus = ?2)";
// The reader takes columns 1 to 5 by position, so the table's column order matters to `SELECT *`.
// row_Id settles the order of events of the same second. The 100 repeats kListLimit by hand:
// change both together.
constexpr const char* kList =
    "SELECT * FROM zuvi_history WHERE bonus_type = ? ORDER BY datetime DESC, row_Id DESC LIMIT 0, 100";
constexpr const char* kDeleteAll = "DELETE FROM zuvi_history";

// Owns one prepared statement and finalizes it on every way out of a lambda. Copying is deleted
// because two owners would finalize the same handle.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            platform::logf(platform::LogLevel::Warning, "bonus history: preparing a statement failed: %s\n",
                           sqlite3_errmsg(db));
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    // Finalizing null does nothing, so a failed prepare needs no test here.
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

int64_t ZuviHistoryDBA::getLatestDatetime(int bonusType) {
    int64_t latest = 0;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            Statement s(db, kLatest);
            if (!s || sqlite3_bind_int(s.get(), 1, bonusType) != SQLITE_OK) return;
            if (sqlite3_step(s.get()) == SQLITE_ROW) latest = sqlite3_column_int64(s.get(), 0);
        },
        DataBaseModel::kSearchDatabase);
    return latest;
}

// The SELECT inside kInsert yields one row or none. With 1000 as the newest time of type 1, an
// event at 999 yields none, and so does an exact repeat at 1000, while a new name at 1000 yields
// one.
bool ZuviHistoryDBA::insertHistory(const C2CHistoryInfo& info) {
    if (info.eventName.empty()) return false;
    bool stored = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            Statement s(db, kInsert);
            if (!s) return;
            // The chain stops at the first bind that fails. SQLITE_TRANSIENT makes SQLite take its
            // own copy of the name.
            const bool bound =
                sqlite3_bind_text(s.get(), 1, info.eventName.data(), static_cast<int>(info.eventName.size()),
                                  SQLITE_TRANSIENT) == SQLITE_OK &&
                sqlite3_bind_int(s.get(), 2, info.bonus) == SQLITE_OK &&
                sqlite3_bind_int(s.get(), 3, info.bonusType) == SQLITE_OK &&
                sqlite3_bind_int64(s.get(), 4, info.datetime) == SQLITE_OK &&
                sqlite3_bind_int(s.get(), 5, info.pop ? 1 : 0) == SQLITE_OK;
            if (!bound) return;
            if (sqlite3_step(s.get()) != SQLITE_DONE) {
                platform::logf(platform::LogLevel::Warning, "bonus history: an insert failed: %s\n",
                               sqlite3_errmsg(db));
                return;
            }
            // A refused event also ends in SQLITE_DONE, so only the count of changed rows tells
            // stored (1) from refused (0).
            stored = sqlite3_changes(db) == 1;
        },
        DataBaseModel::kBackgroundDatabase);
    return stored;
}

std::vector<C2CHistoryInfo> ZuviHistoryDBA::getAllZuviHistory(int bonusType) {
    std::vector<C2CHistoryInfo> events;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            Statement s(db, kList);
            if (!s || sqlite3_bind_int(s.get(), 1, bonusType) != SQLITE_OK) return;
            while (sqlite3_step(s.get()) == SQLITE_ROW) {
                C2CHistoryInfo info;
                // A NULL name gives a null pointer, which must not reach assign; the name then
                // stays empty. The byte count is asked for after the text, so it is the length of
                // that UTF-8 form.
                if (const unsigned char* name = sqlite3_column_text(s.get(), 1))
                    info.eventName.assign(reinterpret_cast<const char*>(name),
                                          static_cast<size_t>(sqlite3_column_bytes(s.get(), 1)));
                info.bonus = sqlite3_column_int(s.get(), 2);
                info.bonusType = sqlite3_column_int(s.get(), 3);
                info.datetime = sqlite3_column_int64(s.get(), 4);
                info.pop = sqlite3_column_int(s.get(), 5) != 0;
                events.push_back(std::move(info));
            }
        },
        DataBaseModel::kSearchDatabase);
    return events;
}

void ZuviHistoryDBA::deleteAllData() {
    DataBaseModel::executeInDatabase([](sqlite3* db) { sqlite3_exec(db, kDeleteAll, nullptr, nullptr, nullptr); },
                                     DataBaseModel::kBackgroundDatabase);
}
