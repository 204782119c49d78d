/*
 * Reads and writes the CITY table, where one city may have an installed row and an offered row,
 * told apart by isDownload. The queries share one column list and one row reader, and the
 * single-statement operations go through run(), which prepares, binds, steps and finalizes. The
 * batch delete works on the connection directly, because it wraps a reused statement in a
 * transaction.
 */
#include "app/callerid/CityDataDBA.h"

#include <sqlite3.h>

#include <functional>

#include "app/callerid/CallerDBA.h"
#include "app/foundation/database/DataBaseModel.h"

namespace {

// readCityRow reads these columns by index, so a change of order here has to be made there too.
constexpr const char* kSelect =
    "SELECT cityId,name,mainFilePath,updateFilePath,mainVersion,updateVersion,mainSize,updateSize FROM CITY";
// A city with both an offered and an installed row is left out. The text starts the where clause,
// so a caller can append further conditions with "and".
constexpr const char* kUnloaded =
    " where isDownload = 0 and cityId not in(select cityId from City where isDownload = 1)";
constexpr const char* kDeleteInstalled = "DELETE FROM CITY WHERE cityId = ? and isDownload = 1";

std::optional<std::string> textColumn(sqlite3_stmt* s, int column) {
    // NULL stays distinct from empty text: it reads as nullopt, and bindText writes nullopt back
    // as NULL.
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    // The byte count is asked for after the text, so it is the length of the UTF-8 form just
    // fetched.
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

// The select does not fetch isDownload; the caller passes the state its where clause asked for.
std::shared_ptr<YellowCityModel> readCityRow(sqlite3_stmt* s, bool installed) {
    auto city = std::make_shared<YellowCityModel>();
    city->cityID = textColumn(s, 0);
    city->cityName = textColumn(s, 1);
    city->mainPath = textColumn(s, 2);
    city->updatePath = textColumn(s, 3);
    city->mainVersion = textColumn(s, 4);
    city->updateVersion = textColumn(s, 5);
    city->mainSize = sqlite3_column_int(s, 6);
    city->updateSize = sqlite3_column_int(s, 7);
    city->isDown = installed;
    return city;
}

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive this call.
    sqlite3_bind_text(s, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void bindText(sqlite3_stmt* s, int index, const std::optional<std::string>& text) {
    // A missing id bound as NULL matches no row in "cityId = ?", so an update or delete then
    // changes nothing.
    if (text)
        bindText(s, index, *text);
    else
        sqlite3_bind_null(s, index);
}

// The six file columns (mainFilePath to updateSize), in table order from `first`.
void bindFiles(sqlite3_stmt* s, int first, const YellowCityModel& city) {
    // Fills six parameters in a row: with first = 1 the update uses 1 to 6 and keeps 7 and 8 for
    // id and state; with first = 3 the insert uses 3 to 8.
    bindText(s, first, city.mainPath);
    bindText(s, first + 1, city.updatePath);
    bindText(s, first + 2, city.mainVersion);
    bindText(s, first + 3, city.updateVersion);
    sqlite3_bind_int(s, first + 4, city.mainSize);
    sqlite3_bind_int(s, first + 5, city.updateSize);
}

// Runs one statement on the connection: `bind` binds its values, every row goes to
// `row` until it answers false.
void run(int connection, const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind,
         const std::function<bool(sqlite3_stmt*)>& row) {
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
                // After a failed prepare the statement is null, and finalizing null does nothing.
                // The caller's result keeps its initial empty value.
                sqlite3_finalize(s);
                return;
            }
            if (bind) bind(s);
            // The first step is what carries out an UPDATE, INSERT or DELETE. It answers
            // SQLITE_DONE, so the body is not entered and such callers can pass no `row`. An error
            // ends the loop in the same way.
            while (sqlite3_step(s) == SQLITE_ROW)
                if (!row || !row(s)) break;
            sqlite3_finalize(s);
        },
        connection);
}

std::shared_ptr<YellowCityModel> queryById(const std::string& cityId, bool installed) {
    std::shared_ptr<YellowCityModel> found;
    run(
        DataBaseModel::kForegroundDatabase, std::string(kSelect) + " where cityId = ? and isDownload = ?",
        [&](sqlite3_stmt* s) {
            bindText(s, 1, cityId);
            sqlite3_bind_int(s, 2, installed ? 1 : 0);
        },
        [&](sqlite3_stmt* s) {
            found = readCityRow(s, installed);
            return false;  // the first row only
        });
    // Still null when no row matched or the statement failed.
    return found;
}

CityDataDBA::CityList queryList(const std::string& sql, bool installed) {
    CityDataDBA::CityList list;
    run(DataBaseModel::kForegroundDatabase, sql, nullptr, [&](sqlite3_stmt* s) {
        list.push_back(readCityRow(s, installed));
        return true;
    });
    return list;
}

}  // namespace

std::shared_ptr<YellowCityModel> CityDataDBA::queryInstallCityById(const std::string& cityId) {
    return queryById(cityId, true);
}

std::shared_ptr<YellowCityModel> CityDataDBA::queryUnstallCityById(const std::string& cityId) {
    return queryById(cityId, false);
}

CityDataDBA::CityList CityDataDBA::queryAllInstallCity() {
    return queryList(std::string(kSelect) + " where isDownload = 1", true);
}

CityDataDBA::CityList CityDataDBA::queryAllUnloadCity() { return queryList(std::string(kSelect) + kUnloaded, false); }

CityDataDBA::CityList CityDataDBA::queryAllValidateUnloadCity() {
    // Comparing NULL with '' gives NULL in SQL, so rows with a NULL version drop out along with
    // the empty ones.
    return queryList(std::string(kSelect) + kUnloaded + " and mainVersion !='' and updateVersion!=''", false);
}

void CityDataDBA::updateCity(const YellowCityModel& city) {
    run(
        DataBaseModel::kForegroundDatabase,
        "UPDATE CITY SET mainFilePath = ?,updateFilePath = ?,mainVersion = ?,updateVersion = ?,mainSize = ?,"
        "updateSize = ? WHERE cityId = ? and isDownload = ?",
        [&](sqlite3_stmt* s) {
            // The name is not among the bound columns, so an update leaves it as stored.
            bindFiles(s, 1, city);
            bindText(s, 7, city.cityID);
            sqlite3_bind_int(s, 8, city.isDown ? 1 : 0);
        },
        nullptr);
}

void CityDataDBA::insertCity(const YellowCityModel& city) {
    run(
        DataBaseModel::kForegroundDatabase,
        "INSERT INTO CITY(cityId,name,mainFilePath,updateFilePath,mainVersion,updateVersion,mainSize,updateSize,"
        "isDownload) VALUES(?,?,?,?,?,?,?,?,?)",
        [&](sqlite3_stmt* s) {
            bindText(s, 1, city.cityID);
            bindText(s, 2, city.cityName);
            bindFiles(s, 3, city);
            sqlite3_bind_int(s, 9, city.isDown ? 1 : 0);
        },
        nullptr);
    // This follows run() so that the insert has been attempted before the cache is refreshed. A
    // missing id counts as "" and therefore refreshes too.
    if (city.isDown && city.cityID.value_or("") != "nation") CallerDBA::updateCacheAfterCityDown();
}

void CityDataDBA::deleteInstallCityById(const std::string& cityId) {
    run(
        DataBaseModel::kForegroundDatabase, kDeleteInstalled, [&](sqlite3_stmt* s) { bindText(s, 1, cityId); },
        nullptr);
}

void CityDataDBA::deleteInstallCitys(const CityList& cities) {
    if (cities.empty()) return;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            // Without a transaction nothing is deleted, since the all-or-none rule could not be
            // kept.
            if (sqlite3_exec(db, "BEGIN TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) return;
            sqlite3_stmt* s = nullptr;
            bool ok = sqlite3_prepare_v2(db, kDeleteInstalled, -1, &s, nullptr) == SQLITE_OK;
            for (const auto& city : cities) {
                if (!ok) break;
                if (!city) continue;
                // A stepped statement must be reset before it takes new values; on the first pass
                // the reset has no effect.
                sqlite3_reset(s);
                bindText(s, 1, city->cityID);
                // Deleting a city that has no installed row also ends in SQLITE_DONE, so it does
                // not undo the batch.
                ok = sqlite3_step(s) == SQLITE_DONE;
            }
            // Finalized before the transaction ends, so the delete is no longer pending at COMMIT
            // or ROLLBACK.
            sqlite3_finalize(s);
            // After a failed prepare or delete the COMMIT is skipped and the rollback runs; a
            // failed COMMIT is rolled back as well.
            if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        },
        DataBaseModel::kBackgroundDatabase);
}
