/*
 * Runs three read-only queries on the calllog table through eachRow, which takes the SQL, a binder
 * and a row function. The foreground queue is used synchronously, so the lambdas may fill locals
 * by reference. If opening, preparing or binding fails, no row arrives and the defaults are
 * returned.
 */
#include "app/foundation/database/CallCounts.h"

#include <sqlite3.h>

#include "app/foundation/database/DataBaseModel.h"

namespace {

// Runs the statement on the foreground connection and hands each row to `row`.
template <typename Bind, typename Row>
void eachRow(const char* sql, Bind bind, Row row) {
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && bind(st))
                while (sqlite3_step(st) == SQLITE_ROW) row(st);
            // Finalizing a null statement does nothing, so this also holds after a failed prepare.
            sqlite3_finalize(st);
        },
        DataBaseModel::kForegroundDatabase);
}

std::string text(sqlite3_stmt* st, int column) {
    // SQL NULL gives a null pointer; other text is copied because the next step invalidates it.
    const unsigned char* value = sqlite3_column_text(st, column);
    return value ? reinterpret_cast<const char*>(value) : "";
}

}  // namespace

CallCounts::PersonCalls CallCounts::forPerson(int32_t personID) {
    PersonCalls calls;
    eachRow(
        "select count(*), max(callTime) from calllog where personID = ?",
        [&](sqlite3_stmt* st) { return sqlite3_bind_int(st, 1, personID) == SQLITE_OK; },
        [&](sqlite3_stmt* st) {
            // Without matching calls the query still yields one row: count 0 and a NULL maximum,
            // read as 0.
            calls.callCount = sqlite3_column_int(st, 0);
            calls.lastCallTime = sqlite3_column_int(st, 1);
        });
    return calls;
}

int32_t CallCounts::numbersOutsideContacts() {
    int32_t count = 0;
    eachRow(
        "select count(distinct phoneNumber) from calllog where personID <= 0", [](sqlite3_stmt*) { return true; },
        [&](sqlite3_stmt* st) { count = sqlite3_column_int(st, 0); });
    return count;
}

std::vector<CallCounts::NumberCall> CallCounts::recentNumbersOutsideContacts() {
    std::vector<NumberCall> calls;
    // The limit applies after sorting, so beyond 300 numbers the longest-silent ones drop out.
    eachRow(
        "select phoneNumber, max(callTime) as callTime from calllog where personID <= 0 group by phoneNumber "
        "order by callTime desc limit 300",
        [](sqlite3_stmt*) { return true; },
        [&](sqlite3_stmt* st) {
            calls.push_back({text(st, 0), sqlite3_column_int(st, 1)});
        });
    return calls;
}
