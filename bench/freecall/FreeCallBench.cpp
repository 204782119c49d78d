// The product-user directory: storing the server's answers for 5,000 numbers, in the
// batches of 100 the server answers (goal: under 50 ms a batch).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/telephony/Telephony.h"

namespace {

constexpr int kNumbers = 5000;
constexpr size_t kBatch = ZuviMembersManager::kBatchSize;

std::vector<std::vector<ZuviNumbersDBA::Answer>> batches(bool firstIsUser) {
    std::vector<std::vector<ZuviNumbersDBA::Answer>> out;
    for (int i = 0; i < kNumbers; ++i) {
        if (i % kBatch == 0) out.emplace_back();
        out.back().push_back({"139" + std::to_string(10000000 + i), (i % 7 == 0) == firstIsUser});
    }
    return out;
}

void clearTable() {
    DataBaseModel::executeInDatabase(
        [](sqlite3* db) { sqlite3_exec(db, "DELETE FROM zuvi_numbers", nullptr, nullptr, nullptr); },
        DataBaseModel::kBackgroundDatabase);
}

void counters(benchmark::State& state, size_t batchCount) {
    state.counters["batches"] = static_cast<double>(batchCount);
    // Seconds of real time per batch.
    state.counters["per_batch"] = benchmark::Counter(
        static_cast<double>(batchCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// First answers: every number is new to the table.
void BM_StoreNewAnswers(benchmark::State& state) {
    const auto all = batches(true);
    for (auto _ : state) {
        state.PauseTiming();
        clearTable();
        ZuviMembersManager::resetForTesting();
        state.ResumeTiming();
        for (const auto& batch : all) benchmark::DoNotOptimize(ZuviMembersManager::storeAnswers(batch));
    }
    counters(state, all.size());
}
BENCHMARK(BM_StoreNewAnswers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The full check again with every flag turned: each answer updates its row.
void BM_StoreChangedAnswers(benchmark::State& state) {
    const auto before = batches(true);
    const auto after = batches(false);
    for (auto _ : state) {
        state.PauseTiming();
        clearTable();
        for (const auto& batch : before) ZuviMembersManager::storeAnswers(batch);
        state.ResumeTiming();
        for (const auto& batch : after) benchmark::DoNotOptimize(ZuviMembersManager::storeAnswers(batch));
    }
    counters(state, after.size());
}
BENCHMARK(BM_StoreChangedAnswers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The run uses a device folder of its own, removed afterwards.
int main(int argc, char** argv) {
    char tmpl[] = "/tmp/dialer-bench-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    platform::Device::setHomeDirectory(home);
    platform::Carrier carrier;
    carrier.mobileCountryCode = "460";
    carrier.mobileNetworkCode = "00";
    platform::Telephony::setCarrier(carrier);
    // The number layer asks the contact layer, as in the application.
    static ContactNumbersLink contactNumbers;
    PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                          false);
    DataBaseModel::instance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DataBaseModel::resetSharedInstance();
    platform::Files::remove(home);
    return 0;
}
