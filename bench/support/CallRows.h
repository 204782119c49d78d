#pragma once
// The database benchmarks' call generator: calls from 1,000 callers, each a mobile number,
// a third of them without a contact, written straight into the call-log table.
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace bench {

constexpr int kCallers = 1000;

inline std::string callerNumber(int caller) { return "138" + std::to_string(10000000 + caller); }
inline int32_t callerPerson(int caller) { return caller % 3 == 0 ? -1 : caller; }

// Writes `count` calls from row `firstRow` on in one transaction; `personOf(row)` gives the
// person of each row (by default its caller's).
template <class PersonOf>
void writeCalls(sqlite3* db, int count, int firstRow, PersonOf personOf) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO calllog (rowId, personID, phoneNumber, callType, duration, callTime, ifVoip) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0)",
                       -1, &st, nullptr);
    for (int i = 0; i < count; ++i) {
        const int row = firstRow + i;
        const std::string number = callerNumber(row % kCallers);
        sqlite3_bind_int(st, 1, row);
        sqlite3_bind_int(st, 2, personOf(row));
        sqlite3_bind_text(st, 3, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, 1 + row % 3);
        sqlite3_bind_int(st, 5, row % 600);
        sqlite3_bind_int64(st, 6, 1'700'000'000LL + row * 60LL);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

inline void writeCalls(sqlite3* db, int count, int firstRow) {
    writeCalls(db, count, firstRow, [](int row) { return callerPerson(row % kCallers); });
}

}  // namespace bench
