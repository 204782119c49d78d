// Caller identification: one offline lookup (hit and miss), the synchronous lookup of
// the dial pad and detail pages, and the read of every fresh cache row that each
// call-history list makes. The databases are generated once, in a temporary device
// folder: 1,000,000 national rows, 100,000 update rows and 200,000 tag rows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/SetUp.h"
#include "app/callerid/CallerDBA.h"
#include "app/callerid/CallerIDModel.h"
#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/foundation/StartupState.h"
#include "app/callerid/QueryCallerid.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/net/ReachabilitySource.h"
#include "tools/calleriddb/CallerIdDbWriter.h"

namespace {

// The benchmarks share one Environment, built on first use, which holds the temporary device and
// its generated databases until the program ends. The three lookup benchmarks pass a lambda to
// runTimed, which feeds it random indices and reports percentiles and the share of non-null
// results; the cache read runs its own loop. Phone numbers are derived from an index, and the
// prefix decides where they can be found: 138 in the national rows, 139 in the tag rows, 137 in
// none of the generated files. The two benchmarks that need cache rows clear and refill the cache
// themselves.
constexpr int kNational = 1'000'000;
constexpr int kUpdate = 100'000;
constexpr int kTags = 200'000;
constexpr int kCacheRows = 10'000;

// The offset keeps the part after the prefix at eight digits for indices from 0 to 89,999,999, so
// 42 gives "13810000042".
std::string nationalNumber(int i) { return "138" + std::to_string(10'000'000 + i); }
std::string tagNumber(int i) { return "139" + std::to_string(10'000'000 + i); }
std::string missNumber(int i) { return "137" + std::to_string(10'000'000 + i); }

// The row callback numbers the rows itself: fill gets 0, 1, 2 and so on, and the callback returns
// false once count rows have been given. The id selects both the file name and the database kind,
// so it must be one that kindOf knows.
bool writeRows(const std::string& id, int count, const std::function<void(int, calleriddb::Row&)>& fill) {
    int i = 0;
    std::string error;
    bool ok = calleriddb::writeDatabase(
        platform::Files::documentsDirectory() + "/" + id + ".db", *calleriddb::kindOf(id),
        [&](calleriddb::Row& row) {
            if (i >= count) return false;
            fill(i++, row);
            return true;
        },
        {{"main_version", "1"}}, &error);
    if (!ok) std::fprintf(stderr, "%s.db: %s\n", id.c_str(), error.c_str());
    return ok;
}

// The temporary device with the generated databases, made once for every benchmark.
class Environment {
public:
    static Environment& get() {
        static Environment env;
        return env;
    }
    // The instance is a static local, so this runs at program exit, after the benchmarks have
    // finished with the files.
    ~Environment() { platform::Files::remove(home_); }
    // Stays false when the temporary folder or one of the databases could not be made; the
    // benchmarks then report an error instead of timing lookups on missing data.
    bool ready = false;

private:
    Environment() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/dialer-bench-callerid-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        home_ = tmpl;
        // Must come before writeRows, which takes its target folder from documentsDirectory.
        platform::Device::setHomeDirectory(home_);
        platform::Device::setPackageDataDirectory(home_ + "/package");         // nothing packaged
        platform::ReachabilitySource::inject(platform::NetworkState::none());  // no cloud
        // The number layer asks the contact layer, as in the application.
        static ContactNumbersLink contactNumbers;
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        StartupState::setDataInitialized(true);
        // The chain stops at the first database that fails, so ready becomes true only when all
        // three were written.
        ready = writeRows("1000", kNational,
                          [](int i, calleriddb::Row& r) {
                              r.number = "+86" + nationalNumber(i);
                              r.name = "商户" + std::to_string(i);
                          }) &&
                writeRows("1000_up", kUpdate,
                          [](int i, calleriddb::Row& r) {
                              // Update rows fall on every tenth national number: row 7 has the
                              // number of national row 70, and the last row, 99,999, that of
                              // 999,990.
                              r.number = "+86" + nationalNumber(i * 10);
                              r.name = "更新" + std::to_string(i);
                              r.updateType = i % 3;
                          }) &&
                writeRows("1100", kTags, [](int i, calleriddb::Row& r) {
                    r.number = "+86" + tagNumber(i);
                    r.tag = i % 2 ? 10 : 11;
                });
        // Asked for only after the folders, the network state and the databases are in place.
        QueryCallerid::shareInstance();
    }
    std::string home_;
};

// Times each call of `lookup` and reports the 50th and 99th percentiles in µs.
template <typename F>
void runTimed(benchmark::State& state, F lookup) {
    if (!Environment::get().ready) {
        state.SkipWithError("databases not generated");
        return;
    }
    // A fixed seed gives each run the same sequence of indices, so results can be compared between
    // runs.
    std::mt19937 random(7);
    std::vector<double> samples;
    // Room for 1,048,576 samples, more than the 200,000 iterations of the longest benchmark here,
    // so the vector does not grow inside the loop.
    samples.reserve(1 << 20);
    int64_t found = 0;
    for (auto _ : state) {
        const int i = static_cast<int>(random() % kNational);
        const auto start = std::chrono::steady_clock::now();
        // The lambdas build the number string from the index, so that small cost is part of the
        // sample.
        auto result = lookup(i);
        benchmark::DoNotOptimize(result);
        found += result != nullptr;
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return;
    // With 200,000 sorted samples the median is at index 100,000 and the 99th percentile at
    // 198,000. Both indices stay below the size for any non-empty vector.
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(samples.size());
}

void BM_OfflineLookupHit(benchmark::State& state) {
    // Called before shareInstance so that the lookup object is not first asked for while the
    // device is still unprepared.
    Environment::get();
    auto lookup = QueryCallerid::shareInstance();
    runTimed(state, [&](int i) { return lookup->getLocalCallerid(nationalNumber(i)); });
}
BENCHMARK(BM_OfflineLookupHit)->Iterations(200'000);

void BM_OfflineLookupMiss(benchmark::State& state) {
    Environment::get();
    auto lookup = QueryCallerid::shareInstance();
    // The 137 numbers are in none of the three databases, so the "found" counter should stay at 0
    // here, against 1 for a run of pure hits.
    runTimed(state, [&](int i) { return lookup->getLocalCallerid(missNumber(i)); });
}
BENCHMARK(BM_OfflineLookupMiss)->Iterations(200'000);

// The synchronous lookup: a third cache hits, a third offline hits, a third misses.
void BM_SynchronousLookup(benchmark::State& state) {
    // When the databases are not ready this setup is skipped, and runTimed reports the error.
    if (Environment::get().ready) {
        DataBaseModel::executeInDatabase([](sqlite3*) {}, DataBaseModel::kSearchDatabase);
        CallerIDInfoList cached;
        for (int i = 0; i < kCacheRows; ++i) {
            auto r = std::make_shared<CallerIDInfoModel>();
            // Only multiples of 3, from 0 to 29,997, are cached, which leaves the indices between
            // them free to serve as misses. The key comes from CallerIDModel, the class that is
            // queried below.
            r->number = CallerIDModel::cacheKey(missNumber(i * 3));
            r->name = "缓存" + std::to_string(i);
            r->callerIDCacheLevel = 2;
            cached.push_back(r);
        }
        // Clearing first keeps rows of another benchmark or an earlier repetition out of this one.
        CallerDBA::deleteAllCache();
        mustSucceed(CallerDBA::addCallersNotify(cached, false), "storing the caller identities");
    }
    runTimed(state, [](int i) {
        // Folds the index into the cached range. For i = 12,345 the remainder is 0 and k is 2,345,
        // so number 7,035 is asked, which is cached; for i = 12,347 the remainder is 2 and k is
        // 2,347, so 7,042 is asked, which is no multiple of 3 and so not cached.
        const int k = i % kCacheRows;
        switch (i % 3) {
        case 0: return CallerIDModel::queryCallerIDByNumber(missNumber(k * 3));       // cache
        case 1: return CallerIDModel::queryCallerIDByNumber(nationalNumber(i));       // offline
        default: return CallerIDModel::queryCallerIDByNumber(missNumber(k * 3 + 1));  // miss
        }
    });
}
BENCHMARK(BM_SynchronousLookup)->Iterations(100'000);

void BM_GetAllCacheCallerIDsTenThousandRows(benchmark::State& state) {
    if (!Environment::get().ready) {
        state.SkipWithError("databases not generated");
        return;
    }
    CallerIDInfoList rows;
    for (int i = 0; i < kCacheRows; ++i) {
        auto r = std::make_shared<CallerIDInfoModel>();
        r->number = "+86" + missNumber(i);
        r->name = "缓存" + std::to_string(i);
        r->callerType = "express";
        // Spreads the rows evenly over levels 1 to 5, 2,000 rows each.
        r->callerIDCacheLevel = 1 + i % 5;
        rows.push_back(r);
    }
    CallerDBA::deleteAllCache();
    mustSucceed(CallerDBA::addCallersNotify(rows, false), "storing the caller identities");
    size_t found = 0;
    for (auto _ : state) {
        auto all = CallerDBA::getAllCacheCallerIDs();
        // A null result counts as no rows. The counter shows what the last read returned, to be
        // held against the 10,000 rows stored.
        found = all ? all->size() : 0;
        benchmark::DoNotOptimize(all);
    }
    state.counters["rows"] = static_cast<double>(found);
}
BENCHMARK(BM_GetAllCacheCallerIDsTenThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
