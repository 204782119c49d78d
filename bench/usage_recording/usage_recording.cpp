// Recording usage records: a burst of 20,000 records until they are stored, and the cost
// of storing one record as its strategy's file grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/foundation/usage/UsageProcessor.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/UsageSettings.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"

namespace {

class Assist : public UsageAbsUsageAssist {
public:
    std::optional<std::string> token() override { return std::nullopt; }
    // The same directory fileBytes() looks in, so the benchmarks can find the file that recording
    // writes.
    std::optional<std::string> storagePath() override { return platform::Files::documentsDirectory(); }
};

// A throwaway home for one benchmark: a new temporary directory and a freshly initialized
// recorder, so records from an earlier run cannot add to the file sizes. The directories are set
// before UsageRecorder::initialize, and the destructor resets the recorder before it deletes the
// tree.
struct Device {
    Device() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/dialer-usage-bench-XXXXXX";
        root = mkdtemp(tmpl);
        platform::Device::setHomeDirectory(root + "/device");
        platform::Device::setResourcesDirectory(root + "/resources");
        UsageRecorder::reset();
        UsageRecorder::initialize(std::make_shared<Assist>());
    }
    ~Device() {
        UsageRecorder::reset();
        platform::Files::remove(root);
    }
    std::string root;
};

platform::Value::Dictionary sampleValues() { return {{"number_kind", "mobile"}, {"source", "dialpad"}, {"count", 3}}; }

// Waits until every queued save has run.
void flush() {
    // The empty block does no work; sync returns once it has run, after the saves queued ahead of
    // it.
    UsageProcessor::queue()->sync([] {});
}

// The name "default" gives defaultRecords.plist; a file that cannot be read counts as 0 bytes.
double fileBytes(const std::string& name) {
    auto path = platform::Files::join(platform::Files::documentsDirectory(), name + "Records.plist");
    auto data = platform::Files::readFile(path);
    return data ? static_cast<double>(data->size()) : 0;
}

void BM_Record20000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Device device;
        state.ResumeTiming();
        // i % 50 cycles through 50 paths, path_bench_0 to path_bench_49, so each gets 400 of the
        // 20,000 records.
        for (int i = 0; i < 20000; ++i)
            UsageRecorder::record("dialer_iOS", "path_bench_" + std::to_string(i % 50), sampleValues());
        // Stays inside the timed part: the burst counts as finished when its records are stored,
        // not when the last record() returns.
        flush();
        state.PauseTiming();
        state.counters["file_bytes"] = fileBytes("default");
        state.counters["records"] = static_cast<double>(UsageSettings::getInst()->getRecords("default")->size());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_Record20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One record stored on its own (its own read and rewrite) into a file of range(0) records.
void BM_StoreOneIntoFileOf(benchmark::State& state) {
    // One Device serves the whole loop, so range(0) is the number of records before the first
    // timed store, and later iterations work on what earlier ones left.
    Device device;
    for (int i = 0; i < state.range(0); ++i) UsageRecorder::record("dialer_iOS", "path_fill", sampleValues());
    // Drains the fill here, or its pending saves would be charged to the first timed iteration.
    flush();
    for (auto _ : state) {
        UsageRecorder::record("dialer_iOS", "path_bench", sampleValues());
        flush();
    }
    state.counters["file_bytes"] = fileBytes("default");
}
BENCHMARK(BM_StoreOneIntoFileOf)->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
