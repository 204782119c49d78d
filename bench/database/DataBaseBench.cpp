// The main database: a batch of call records written in one transaction, and the
// grouped call-history query over a large history.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "app/foundation/database/DataBaseModel.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"

namespace {

void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Writes `count` call records in one transaction: 1,000 callers, a call every minute.
void writeCalls(sqlite3* db, int count, int firstRow) {
    // Without an explicit transaction SQLite would commit every insert by itself, and the commits
    // would outweigh the inserts being measured.
    exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO calllog (rowId, personID, phoneNumber, callType, duration, callTime, ifVoip) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0)",
                       -1, &st, nullptr);
    for (int i = 0; i < count; ++i) {
        int row = firstRow + i;
        // Row 10000 gives caller 0 and row 10001 caller 1, so 10,000 consecutive rows hold exactly
        // ten calls from each number.
        int caller = row % 1000;
        std::string number = "138" + std::to_string(10000000 + caller);
        sqlite3_bind_int(st, 1, row);
        // Callers divisible by three are stored with person -1, the others with the caller index
        // as person, so one number keeps one person on all its rows.
        sqlite3_bind_int(st, 2, caller % 3 == 0 ? -1 : caller);
        // SQLite takes its own copy, because the binding outlives this pass while the string does
        // not.
        sqlite3_bind_text(st, 3, number.c_str(), -1, SQLITE_TRANSIENT);
        // Types run from 1 to 3. As 1000 is not a multiple of 3, a caller's type changes from call
        // to call: rows 1000, 2000 and 3000 get types 2, 3 and 1.
        sqlite3_bind_int(st, 4, 1 + row % 3);
        sqlite3_bind_int(st, 5, row % 600);
        sqlite3_bind_int64(st, 6, 1'700'000'000LL + row * 60LL);
        sqlite3_step(st);
        // A stepped statement must be reset before it can be bound again. The reset keeps the old
        // bindings, so each pass sets all six.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
}

void BM_WriteTenThousandCallRecords(benchmark::State& state) {
    for (auto _ : state) {
        // Emptying the table stays out of the timing, and lets every iteration write the same rows
        // 1 to 10000 into an empty table.
        state.PauseTiming();
        DataBaseModel::executeInDatabase([](sqlite3* db) { exec(db, "DELETE FROM calllog"); },
                                         DataBaseModel::kForegroundDatabase);
        state.ResumeTiming();
        DataBaseModel::executeInDatabase([](sqlite3* db) { writeCalls(db, 10000, 1); },
                                         DataBaseModel::kForegroundDatabase);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WriteTenThousandCallRecords)->Unit(benchmark::kMillisecond);

void BM_GroupedQueryOverHundredThousandCalls(benchmark::State& state) {
    DataBaseModel::executeInDatabase(
        [](sqlite3* db) {
            exec(db, "DELETE FROM calllog");
            // Batch 0 writes rows 1 to 10000 and batch 9 rows 90001 to 100000, each in its own
            // transaction, which makes 100 calls per number.
            for (int batch = 0; batch < 10; ++batch) writeCalls(db, 10000, 1 + batch * 10000);
        },
        DataBaseModel::kForegroundDatabase);
    SqlClause where = DataBaseModel::getWhereCauseDeleteFlag(
        {{DataBaseModel::getKWhereKeyCallType(), DataBaseModel::getKWhereOperationLargerThen(), "1"}}, false);
    const std::string sql =
        "select * From (select rowId,personID,phoneNumber, count(*) as callCount, callTime, callType, duration, "
        "ifVoip From (select * from calllog order by callTime asc) " +
        where.text + DataBaseModel::getGroupByCause({DataBaseModel::getKGroupByKeyPhoneNumber()}) +
        DataBaseModel::getOrderByCause({{DataBaseModel::getKOrderByKeyCallTime(), "desc"}});
    int rows = 0;
    for (auto _ : state) {
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                // Preparing, binding, stepping through all rows and finalizing are all inside the
                // timed loop.
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
                where.bind(st);
                // The counter lives outside the loop, so it restarts here to report the rows of
                // one query, not the sum over iterations.
                rows = 0;
                while (sqlite3_step(st) == SQLITE_ROW) ++rows;
                sqlite3_finalize(st);
            },
            DataBaseModel::kSearchDatabase);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_GroupedQueryOverHundredThousandCalls)->Unit(benchmark::kMillisecond);

}  // namespace

// The run uses a device folder of its own, removed afterwards.
int main(int argc, char** argv) {
    // mkdtemp writes the final name into its argument, which therefore has to be a writable array.
    char tmpl[] = "/tmp/dialer-bench-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    // Set before any benchmark runs, since they reach the database through DataBaseModel.
    platform::Device::setHomeDirectory(home);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shared database instance is dropped before its folder is removed.
    DataBaseModel::resetSharedInstance();
    platform::Files::remove(home);
    return 0;
}
