// The repair code per packet, with the heap watched: encoding (k voice packets, then the
// n - k repair packets) and decoding a group that lost two voice packets, for (7,5) and
// (10,8). After the first group warmed the encoder and decoder up, nothing is allocated:
// "allocs_per_packet" counts every operator new between then and the end.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/sip/Fec.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every plain form of new and delete is replaced, so that no block is taken by one allocator
// and given back to another (the sanitizer's runtime brings forms of its own).
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(size_t size) {
    if (void* p = operator new(size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

std::string voicePacket(uint16_t seq) {
    std::string p = {char(0x80), char(18), char(seq >> 8), char(seq & 0xff),
                     0,          0,        char(seq >> 8), char(seq),
                     0x12,       0x34,     0x56,           0x78};
    for (int i = 0; i < 20; ++i) p += char((seq * 31 + i * 7) & 0xff);
    return p;
}

// A run of voice packets, made before timing.
std::vector<std::string> voiceRun(size_t count) {
    std::vector<std::string> v;
    for (size_t i = 0; i < count; ++i) v.push_back(voicePacket(uint16_t(i)));
    return v;
}

void BM_FecEncodePerPacket(benchmark::State& state) {
    const int n = int(state.range(0)), k = int(state.range(1));
    const auto packets = voiceRun(size_t(k) * 2000);
    size_t repairBytes = 0;
    auto encoder = platform::FecEncoder::create(n, k, [&](std::string_view r) { repairBytes += r.size(); });
    for (int i = 0; i < k; ++i) encoder->put(packets[size_t(i)]);  // warm up
    long allocations = 0;
    size_t at = size_t(k), count = 0;
    for (auto _ : state) {
        long before = g_allocations.load(std::memory_order_relaxed);
        encoder->put(packets[at]);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        if (++at == packets.size()) at = 0;
        ++count;
    }
    state.counters["allocs_per_packet"] = double(allocations) / double(count);
    benchmark::DoNotOptimize(repairBytes);
    state.SetLabel("(" + std::to_string(n) + "," + std::to_string(k) + ")");
}
BENCHMARK(BM_FecEncodePerPacket)->Args({7, 5})->Args({10, 8});

// Groups whose first and third voice packets are lost, repaired from both repair
// packets; time per packet put (voice and repair).
void BM_FecTwoLossDecodePerPacket(benchmark::State& state) {
    const int n = int(state.range(0)), k = int(state.range(1));
    const int groups = 2000;
    const auto packets = voiceRun(size_t(k) * groups);
    // What arrives: per group the voice packets but two, then its repair packets.
    std::vector<std::pair<bool, std::string>> arrivals;
    auto encoder = platform::FecEncoder::create(n, k, [&](std::string_view r) { arrivals.emplace_back(true, r); });
    for (int g = 0; g < groups; ++g)
        for (int i = 0; i < k; ++i) {
            const auto& p = packets[size_t(g * k + i)];
            if (i != 0 && i != 2) arrivals.emplace_back(false, p);
            encoder->put(p);
        }
    long rebuilt = 0;
    auto decoder = platform::FecDecoder::create(n, k, [&](std::string_view) { ++rebuilt; });
    const size_t perGroup = size_t(n - 2);
    for (size_t i = 0; i < perGroup * 2; ++i)  // warm up: two groups
        arrivals[i].first ? decoder->putRepair(arrivals[i].second) : decoder->putSource(arrivals[i].second);
    // Only the decoder's own calls are watched (the benchmark's pauses allocate).
    long allocations = 0;
    size_t at = perGroup * 2, count = 0, groupsSeen = 2;
    for (auto _ : state) {
        const auto& [repair, p] = arrivals[at];
        long before = g_allocations.load(std::memory_order_relaxed);
        repair ? decoder->putRepair(p) : decoder->putSource(p);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        if (++at % perGroup == 0) ++groupsSeen;
        if (at == arrivals.size()) {
            state.PauseTiming();
            decoder = platform::FecDecoder::create(n, k, [&](std::string_view) { ++rebuilt; });
            for (at = 0; at < perGroup * 2; ++at)
                arrivals[at].first ? decoder->putRepair(arrivals[at].second) : decoder->putSource(arrivals[at].second);
            groupsSeen += 2;
            state.ResumeTiming();
        }
        ++count;
    }
    state.counters["allocs_per_packet"] = double(allocations) / double(count);
    // The last groups of each run wait for packets that never come: slightly under 2.
    state.counters["rebuilt_per_group"] = double(rebuilt) / double(groupsSeen);
    state.SetLabel("(" + std::to_string(n) + "," + std::to_string(k) + "), 2 of " + std::to_string(k) + " lost");
}
BENCHMARK(BM_FecTwoLossDecodePerPacket)->Args({7, 5})->Args({10, 8});

}  // namespace
