// The call history on the main database's benchmark data set (1,000 callers, two thirds
// of them contacts, a call every minute): the all-calls filter of the dial pad (grouped
// query, merge, cached identities, missed-call runs) over 10,000 and 100,000 calls with
// 10,000 cached identities, beside the raw grouped query; storing 10,000 records
// through the façade; and copying 10,000 rows of a system call history.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "bench/support/SetUp.h"
#include "app/calllog/AdvancedSyncCalllog.h"
#include "app/calllog/CallLog.h"
#include "app/calllog/ZVQueryCallogDefault.h"
#include "app/callerid/CallerDBA.h"
#include "app/callerid/CallerIDModel.h"
#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/foundation/StartupState.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/net/ReachabilitySource.h"
#include "bench/support/CallRows.h"

namespace {

using bench::callerNumber;
using bench::callerPerson;
using bench::kCallers;
using bench::writeCalls;
// Must not fall below kCallers, since the first kCallers identities take the callers' own numbers.
// With 1,000 callers the other 9,000 are filler that only makes the cache larger.
constexpr int kCachedIdentities = 10'000;

void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Replaces the whole history with the given number of calls, so benchmarks that share the database
// don't see each other's rows. Zero only empties the table, which the two storing benchmarks use
// before each iteration.
void fillHistory(int calls) {
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            exec(db, "DELETE FROM calllog");
            // Batches of at most 10,000, each start following on from the batch before: 25,000
            // calls would be written as 10,000 from 1, 10,000 from 10,001 and 5,000 from 20,001.
            for (int first = 0; first < calls; first += 10000)
                writeCalls(db, std::min(10000, calls - first), 1 + first);
        },
        DataBaseModel::kForegroundDatabase);
}

// A temporary device with a mainland-China SIM, the contacts' numbers mapped to their
// persons and 10,000 cached identities (every unknown caller among them).
class Environment {
public:
    // Built on the first call and shared by every benchmark after it. Each benchmark calls it
    // ahead of its timed loop, so the set-up is not measured.
    static Environment& get() {
        static Environment env;
        return env;
    }
    // Waits for the follow-up work and removes the device folder.
    void tearDown() {
        // The queue is drained first because work still waiting there may use the database; only
        // then is the shared instance dropped and its folder deleted.
        platform::pumpUntilIdle();
        DataBaseModel::resetSharedInstance();
        platform::Files::remove(home_);
    }

private:
    Environment() {
        // mkdtemp writes the final name over the X's, so the template has to be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/dialer-bench-calllog-XXXXXX";
        home_ = mkdtemp(tmpl);
        // Set before the steps below store anything, so that their files land in the temporary
        // folder. The package folder lies inside it, so removing home_ takes both.
        platform::Device::setHomeDirectory(home_);
        platform::Device::setPackageDataDirectory(home_ + "/package");
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        // The number layer asks the contact layer, as in the application.
        static ContactNumbersLink contactNumbers;
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        StartupState::setDataInitialized(true);
        // Callers without a positive person id get no mapping and stay unknown. The numbers are
        // normalized here, so the SIM set-up above has to come first.
        for (int caller = 0; caller < kCallers; ++caller)
            if (callerPerson(caller) > 0)
                NumberPersonMappingModel::setPersonID(callerPerson(caller),
                                                      PhoneNumber::getNormalizedNumberOf(callerNumber(caller)));
        CallerIDInfoList identities;
        for (int i = 0; i < kCachedIdentities; ++i) {
            auto r = std::make_shared<CallerIDInfoModel>();
            // Adding i to an eight-digit base keeps the filler numbers distinct and eleven digits
            // long: i = 1,000 gives 13910001000, i = 9,999 gives 13910009999.
            const std::string number = i < kCallers ? callerNumber(i) : "139" + std::to_string(10000000 + i);
            // Stored under the call log's own key for the number, not the raw text, so that a list
            // can match its calls to these identities.
            r->number = CallLogDBA::callerKey(number);
            r->name = "Shop " + std::to_string(i);
            r->callerIDCacheLevel = CallerIDInfoModel::kLevelOffline;
            identities.push_back(r);
        }
        mustSucceed(CallerDBA::addCallersNotify(identities, false), "storing the caller identities");
    }
    std::string home_;
};

void allCallsFilter(benchmark::State& state) {
    Environment::get();
    fillHistory(static_cast<int>(state.range(0)));
    auto filter = ZVQueryCallogDefault::createQueryCalllogObject(0);
    size_t entries = 0;
    for (auto _ : state) {
        auto list = filter->queryCallog();
        entries = list.size();
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        // Run untimed after each query; left queued, this work would pile up or fall into a later
        // measurement.
        platform::pumpUntilIdle();  // the weight update it started
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(allCallsFilter)->Name("BM_AllCallsFilter")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The grouped statement alone, on the search connection.
void groupedStatement(benchmark::State& state) {
    Environment::get();
    fillHistory(static_cast<int>(state.range(0)));
    // Built once outside the loop, so the timing covers preparing, stepping and finalizing but not
    // composing the text.
    const auto statement =
        CallLogDBA::listStatement({}, {"personID", "phoneNumber"},
                                  {{"callTime", platform::Value("desc")}, {"CallCount", platform::Value("desc")}});
    int rows = 0;
    for (auto _ : state) {
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, statement.text.c_str(), -1, &st, nullptr);
                // Reset on each pass, so the counter reports the rows of one query and not the sum
                // over the iterations.
                rows = 0;
                while (sqlite3_step(st) == SQLITE_ROW) ++rows;
                sqlite3_finalize(st);
            },
            DataBaseModel::kSearchDatabase);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(groupedStatement)->Name("BM_GroupedStatement")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_MissedRuns(benchmark::State& state) {
    Environment::get();
    fillHistory(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CallLog::allMissedContinue());
}
BENCHMARK(BM_MissedRuns)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The read of every cached identity that each list makes.
void BM_CachedIdentities(benchmark::State& state) {
    Environment::get();
    for (auto _ : state) benchmark::DoNotOptimize(CallerDBA::getAllCacheCallerIDs());
}
BENCHMARK(BM_CachedIdentities)->Unit(benchmark::kMillisecond);

void BM_AddTenThousandCallLogs(benchmark::State& state) {
    Environment::get();
    for (auto _ : state) {
        // Emptying the table and building fresh records are kept out of the timing, so each
        // iteration measures storing the same 10,000 calls into an empty history.
        state.PauseTiming();
        fillHistory(0);
        CallLogList records;
        for (int i = 0; i < 10'000; ++i) {
            // Callers, types and durations cycle independently: record 1,234 has caller 234, type
            // 1, a duration of 34 and, a minute per record, the time 1,700,074,040.
            auto r = CallLogDataModel::initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(
                callerPerson(i % kCallers), callerNumber(i % kCallers), i % 3, i % 600, false);
            r->callTime = 1'700'000'000 + i * 60;
            records.push_back(r);
        }
        state.ResumeTiming();
        if (!CallLog::addCallLogs(records)) state.SkipWithError("not stored");
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_AddTenThousandCallLogs)->Unit(benchmark::kMillisecond);

void BM_CopyTenThousandSystemCalls(benchmark::State& state) {
    Environment::get();
    const std::string path = platform::Files::documentsDirectory() + "/system_calls.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The library may run this function more than once, and the folder outlives each run; without
    // the drop the rows of an earlier run would remain and add to these.
    exec(db, "DROP TABLE IF EXISTS call");
    exec(db,
         "CREATE TABLE call (ROWID INTEGER PRIMARY KEY, address TEXT, date INTEGER, duration INTEGER, "
         "flags INTEGER, id INTEGER)");
    // One transaction for all the inserts; otherwise SQLite would commit each of the 10,000
    // separately.
    exec(db, "BEGIN");
    for (int i = 0; i < 10'000; ++i) {
        const std::string sql = "INSERT INTO call(address,date,duration,flags,id) VALUES('" +
                                callerNumber(i % kCallers) + "'," + std::to_string(1'700'000'000 + i * 60) + "," +
                                std::to_string(i % 600) + "," + std::to_string(i % 2 ? 5 : 4) + "," +
                                std::to_string(callerPerson(i % kCallers)) + ")";
        exec(db, sql.c_str());
    }
    exec(db, "COMMIT");
    sqlite3_close(db);
    AdvancedSyncCalllog::setDbFilePath(path);
    for (auto _ : state) {
        state.PauseTiming();
        fillHistory(0);
        // Reset together with the history, so that every iteration has all 10,000 rows to copy and
        // none counts as already copied.
        UserDefaultsCatalogue::write(LAST_SYN_SYSTEMCALLLOG_ROWID, 0);
        state.ResumeTiming();
        if (!AdvancedSyncCalllog::copySystemCalllogToZVDialer(AdvancedCalllog::getZVDialerDBPath()))
            state.SkipWithError("not copied");
    }
    AdvancedSyncCalllog::setDbFilePath("");
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_CopyTenThousandSystemCalls)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of using the library's ready-made main, because the temporary folder must be
// removed after the last benchmark. If a filter selects no benchmark, get() builds the environment
// here just to take it down.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Environment::get().tearDown();
    return 0;
}
