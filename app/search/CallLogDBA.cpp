/*
 * Counts one person's calls and finds the newest call time with a single query on the search
 * database, filling a model that starts at zero and is returned even when the database or
 * statement fails.
 */
#include "app/search/CallLogDBA.h"

#include <sqlite3.h>

#include "app/foundation/database/DataBaseModel.h"
#include "app/search/CallCountModel.h"

std::shared_ptr<CallCountModel> CallLogDBA::callCountReturnByPersonID(int32_t personID) {
    auto model = std::make_shared<CallCountModel>();
    model->personID = personID;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            if (!db) return;
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*), max(callTime) FROM calllog WHERE personID = ?", -1, &stmt,
                                   nullptr) != SQLITE_OK)
                return;
            sqlite3_bind_int(stmt, 1, personID);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                model->callCount = sqlite3_column_int(stmt, 0);
                // With no matching calls the aggregate still gives one row, whose max() is NULL;
                // SQLite reads that as 0.
                model->callTime = sqlite3_column_int(stmt, 1);
            }
            sqlite3_finalize(stmt);
        },
        DataBaseModel::kSearchDatabase);
    return model;
}
