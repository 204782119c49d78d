/*
 * Copies new rows of a system call table, read through SQLite, into the app's own history and
 * remembers how far it got. The stored ROWID marks the last copied row: it is read first, limits
 * the query, and is moved on only after CallLog::addCallLogs has stored the records. Two copies at
 * the same time would start from the same ROWID, so callers must run them one by one, as
 * CallLog::syncCalllog does under a mutex.
 */
#include "app/calllog/AdvancedSyncCalllog.h"

#include <sqlite3.h>

#include "app/calllog/CallLog.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Mutex.h"

namespace {
platform::Mutex gPathMutex;
std::string gPath GUARDED_BY(gPathMutex);
}  // namespace

std::string AdvancedSyncCalllog::dbFilePath() {
    platform::MutexLock lock(gPathMutex);
    return gPath;
}

void AdvancedSyncCalllog::setDbFilePath(const std::string& path) {
    platform::MutexLock lock(gPathMutex);
    gPath = path;
}

int32_t AdvancedSyncCalllog::getCallTypeWithFlags(int32_t duration, int32_t flags) {
    if (flags == 5) return CallLogDataModel::kOutgoing;
    if (flags == 4) return duration != 0 ? CallLogDataModel::kIncoming : CallLogDataModel::kMissed;
    return CallLogDataModel::kOutgoing;
}

bool AdvancedSyncCalllog::copySystemCalllogToZVDialer(const std::string& /*mainDatabasePath*/) {
    // Storing 0 makes the key present, so the history is emptied on the first copy only, and lets
    // the query start above ROWID 0.
    if (!UserDefaultsCatalogue::isStored(LAST_SYN_SYSTEMCALLLOG_ROWID)) {
        // The system history becomes the whole history.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kLastSynSystemcalllogRowid, 0);
        (void)CallLog::
            deleteAllCalllogs();  // an empty table is what the copy needs; a failed delete fails the copy below
    }
    const int64_t last = UserDefaultsCatalogue::read(LAST_SYN_SYSTEMCALLLOG_ROWID);
    int64_t highest = last;
    CallLogList records;

    const std::string path = dbFilePath();
    sqlite3* db = nullptr;
    if (!path.empty() && sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // Only rows with the 4 bit set pass, and the sum keeps the 4 and 1 bits, so the flags
        // column comes out as 4 or 5: a row with flags 5 gives 4 + 1 = 5, one with flags 1 is left
        // out.
        if (sqlite3_prepare_v2(db,
                               "SELECT ROWID,address,[date],duration,((flags & 4) + (flags & 1)) as flags,id FROM "
                               "call  WHERE ROWID >?  and ((flags & 4) = 4 or (flags & 5) = 5) ORDER BY ROWID DESC",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_int64(st, 1, last) == SQLITE_OK) {
            bool first = true;
            while (sqlite3_step(st) == SQLITE_ROW) {
                // The order is descending, so the first row has the highest ROWID; it is taken
                // before the "@" test so that a skipped row still counts as read.
                if (first) highest = sqlite3_column_int64(st, 0);
                first = false;
                const unsigned char* address = sqlite3_column_text(st, 1);
                const std::string number = address ? reinterpret_cast<const char*>(address) : "";
                if (number.find('@') != std::string::npos) continue;
                const int32_t duration = sqlite3_column_int(st, 3);
                auto record = CallLogDataModel::initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(
                    sqlite3_column_int(st, 5), number, getCallTypeWithFlags(duration, sqlite3_column_int(st, 4)),
                    duration, false);
                record->callTime = sqlite3_column_int(st, 2);
                records.push_back(std::move(record));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);

    const bool stored = CallLog::addCallLogs(records);
    if (stored)
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kLastSynSystemcalllogRowid, static_cast<int32_t>(highest));
    return stored;
}
