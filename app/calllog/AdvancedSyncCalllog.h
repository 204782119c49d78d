#pragma once
// The copy of new rows of the system call history (an SQLite file with a `call` table)
// into the own history. The file's path is a setting, none by default: with none,
// nothing is read. Class operations only.
#include <cstdint>
#include <string>

#include "app/foundation/UserDefaultsCatalogue.h"

inline constexpr const UserDefaultsKeyInt& LAST_SYN_SYSTEMCALLLOG_ROWID =
    UserDefaultsCatalogue::kLastSynSystemcalllogRowid;
class AdvancedSyncCalllog {
public:
    // The system call-history database's path; empty when none is configured.
    static std::string dbFilePath();
    static void setDbFilePath(const std::string& path);

    // The first copy (no stored ROWID) empties the own history first. Then the telephone
    // calls above the stored ROWID are read newest first, rows whose address holds "@"
    // skipped, and stored through CallLog::addCallLogs; only when that succeeds does the
    // stored ROWID advance to the highest row read. Answers whether rows were stored.
    // The main database's path is that of the shared database model.
    [[nodiscard]] static bool copySystemCalllogToZVDialer(const std::string& mainDatabasePath);
    // flags as read ((flags & 4) + (flags & 1)): 5 outgoing; 4 incoming, or missed
    // without duration; anything else outgoing.
    static int32_t getCallTypeWithFlags(int32_t duration, int32_t flags);
};
