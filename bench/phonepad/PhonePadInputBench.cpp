// The main-thread part of a key press in the dial-pad model (setInputNumber): the length
// check, the attribution, the contact test by the last 7 digits, the hand-offs to the
// search thread and the caller lookup, and the broadcasts. The book holds 20,000 contacts
// with one to three numbers each in the contact cache and the engine, and the call history
// 10,000 calls; the dial search thread runs as in the application, and the caller lookup
// worker is given a lookup that does nothing, so only the hand-off is measured.
//
// Numbers are typed key by key from an empty pad, half of them numbers of the book and
// half unknown numbers; a run times every press of one input length: median and 99th
// percentile of wall time per press.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "app/callerid/testing/FakeCallerIdCloudClient.h"
#include "app/dialer/PhonePadModel.h"
#include "app/dialer/testing/ScopedCallerLookup.h"
#include "app/foundation/database/DataBaseModel.h"
#include "bench/support/DialBook.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"

namespace {

constexpr int kContacts = 20'000;
constexpr int kCalls = 10'000;
const char* kNames[] = {"王伟", "李娜",       "张敏",       "刘静",   "陈丽",
                        "杨强", "John Smith", "Mary Jones", "欧阳明", "Alice Wu"};

std::string home;

// Numbers to type: every 40th book number and as many unknown ones.
std::vector<std::string>& environment() {
    static std::vector<std::string> typed = [] {
        home = bench::startDialDevice("phonepad");
        std::vector<std::string> out;
        std::mt19937 rng(2026);
        auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        std::vector<std::string> numbers;
        int32_t phoneID = 0;
        for (int id = 1; id <= kContacts; ++id) {
            const std::string name = std::string(kNames[pick(std::size(kNames))]) + std::to_string(id);
            std::vector<std::string> own;
            for (size_t n = 0, count = 1 + pick(3); n < count; ++n)
                own.push_back("1" + std::to_string(30 + pick(60)) + std::to_string(10'000'000 + pick(89'999'999)));
            numbers.insert(numbers.end(), own.begin(), own.end());
            bench::addDialContact(id, name, own, phoneID, true);
        }
        bench::insertCalls(kCalls, [&](int i) {
            const bool unknown = i % 5 == 0;
            const std::string number =
                unknown ? "0" + std::to_string(2000'0000 + pick(7999'9999)) : numbers[pick(numbers.size() / 10)];
            return std::pair<int32_t, std::string>{unknown ? 0 : 1, number};
        });
        for (size_t i = 0; i < numbers.size(); i += 40) {
            out.push_back(numbers[i]);
            out.push_back("1" + std::to_string(30 + pick(60)) + std::to_string(10'000'000 + pick(89'999'999)));
        }
        // The lookups answer nothing: the bench times the input, not the caller-id flow.
        static ScopedCallerLookup noLookup([](const std::string&, auto) {});
        // The caller identities of the call history are asked of the cloud as the history
        // loads: no server here, so every cloud query fails.
        static FakeCallerIdCloudClient noCloud;
        PhonePadModel::getSharedPhonePadModel()->loadInitialData();
        platform::pumpUntilIdle();
        return out;
    }();
    return typed;
}

void BM_SetInputNumber(benchmark::State& state) {
    auto& typed = environment();
    auto model = PhonePadModel::getSharedPhonePadModel();
    const size_t length = static_cast<size_t>(state.range(0));
    std::vector<double> wall;
    for (auto _ : state) {
        for (const auto& number : typed) {
            for (size_t n = 1; n < length; ++n) model->setInputNumber(number.substr(0, n));
            const std::string input = number.substr(0, length);
            const auto t0 = std::chrono::steady_clock::now();
            model->setInputNumber(input);
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            model->setInputNumber("");
            platform::pumpUntilIdle();  // the answers reach the main thread between numbers
        }
    }
    state.counters["presses"] = static_cast<double>(wall.size());
    state.counters["wall_median_ms"] = bench::percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = bench::percentile(wall, 0.99);
}
BENCHMARK(BM_SetInputNumber)->DenseRange(1, 11, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PhonePadModel::resetSharedForTesting();
    platform::pumpUntilIdle();
    DataBaseModel::resetSharedInstance();
    if (!home.empty()) platform::Files::remove(home);
    return 0;
}
