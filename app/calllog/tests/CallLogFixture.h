/*
 * Resets the call log state that outlives a single test and gives tests a direct SQL route into
 * calllog, beside the store's own code. Setup builds on the caller id fixture, and teardown undoes
 * things in reverse after letting queued work finish. The helpers write and read through the
 * foreground database and rely on its callback having run before the call returns, since they fill
 * local variables by reference.
 */
#pragma once
// A fresh device with a mainland-China SIM, the fake clock and an empty main database;
// rows are written straight into calllog.
// Header-only, for this folder's tests.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDBA.h"
#include "app/callerid/tests/CallerIdFixture.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "platform/dispatch/Pump.h"

class CallLogTest : public CallerIdTest {
protected:
    // A fixed base for call times, in seconds; tests add small offsets to set the order of calls.
    static constexpr int32_t kNow = 1'700'000'000;

    void SetUp() override {
        CallerIdTest::SetUp();
        ContactCacheDataManager::resetForTesting();
        // The pending call and the commit flag are static, so without these resets one test could
        // see what another left behind.
        CallLog::clearPendingCallLog();
        CallLog::setIsCommitCalllog(false);
    }
    void TearDown() override {
        // The pending call is dropped before the queue is drained, so that a job still waiting
        // finds nothing to store. The mappings and caches go after that, when no queued job can
        // use them any more.
        CallLog::clearPendingCallLog();
        ASSERT_TRUE(platform::pumpUntilIdle());
        NumberPersonMappingModel::clear();
        ContactCacheDataManager::resetForTesting();
        CallerIdTest::TearDown();
    }

    static void sql(const std::string& text) {
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                // ASSERT_EQ leaves this lambda and not the calling test, so a failed statement is
                // reported but the test goes on.
                ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr)) << text;
            },
            DataBaseModel::kForegroundDatabase);
    }
    // One stored call; returns its row id.
    static int32_t addRow(int32_t personID, const std::string& number, int32_t type, int32_t time,
                          int32_t duration = 0) {
        int32_t rowID = 0;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db,
                                   "INSERT INTO calllog(personID,phoneNumber,callType,duration,callTime) "
                                   "VALUES(?,?,?,?,?)",
                                   -1, &st, nullptr);
                sqlite3_bind_int(st, 1, personID);
                sqlite3_bind_text(st, 2, number.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 3, type);
                sqlite3_bind_int(st, 4, duration);
                sqlite3_bind_int(st, 5, time);
                EXPECT_EQ(SQLITE_DONE, sqlite3_step(st));
                sqlite3_finalize(st);
                // SQLite keeps the last row id per connection, so it is read here, inside the same
                // callback as the insert.
                rowID = static_cast<int32_t>(sqlite3_last_insert_rowid(db));
            },
            DataBaseModel::kForegroundDatabase);
        return rowID;
    }
    // Every stored row as (personID, phoneNumber, callType, duration, callTime, ifVoip), by rowId.
    using Row = std::tuple<int32_t, std::string, int32_t, int32_t, int32_t, int32_t>;
    static std::vector<Row> rows() {
        std::vector<Row> out;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db,
                                   "SELECT personID,phoneNumber,callType,duration,callTime,ifVoip FROM calllog "
                                   "ORDER BY rowId",
                                   -1, &st, nullptr);
                while (sqlite3_step(st) == SQLITE_ROW)
                    out.emplace_back(sqlite3_column_int(st, 0),
                                     reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                     sqlite3_column_int(st, 2), sqlite3_column_int(st, 3), sqlite3_column_int(st, 4),
                                     sqlite3_column_int(st, 5));
                sqlite3_finalize(st);
            },
            DataBaseModel::kForegroundDatabase);
        return out;
    }
    // The number belongs to the contact from now on.
    static void own(int32_t personID, const std::string& number) {
        // Ownership is stored under the normalized number, so it applies however a call writes the
        // number. This adds the mapping alone, not a cached contact with a name.
        NumberPersonMappingModel::setPersonID(personID, PhoneNumber::getNormalizedNumberOf(number));
    }
    // Makes every insert of the number fail.
    static void failInsertsOf(const std::string& number) {
        // The number is pasted between quotes, so it must not contain one. The trigger has a fixed
        // name and outlasts a DELETE of the rows, so a test can call this once.
        sql("CREATE TRIGGER refuse BEFORE INSERT ON calllog WHEN NEW.phoneNumber = '" + number +
            "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    static std::shared_ptr<CallLogDataModel> target(int32_t personID, const std::string& number) {
        // The last argument is false, so no name is looked up for the call.
        return CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(personID, number, false);
    }
    FakeAppContext appContext_;  // pages find no navigation unless a test gives one
};
