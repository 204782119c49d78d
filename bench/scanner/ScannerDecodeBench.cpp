// The code scanner's decode of one 640 x 480 camera frame with all 13 code types it looks
// for (goal under 50 ms a frame): a frame with a QR code, one with an EAN-13 bar code, and
// one with no code at all (every reader runs to the end).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/media/Camera.h"

namespace {

void decode(benchmark::State& state, const platform::CameraFrame& frame, size_t expected) {
    const auto types = platform::CaptureMetadataOutput::availableMetadataObjectTypes();
    for (auto _ : state) {
        auto found = platform::CodeReader::read(frame, types);
        if (found.size() != expected) state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(found);
    }
}

void BM_DecodeQrFrame(benchmark::State& state) {
    decode(state, platform::CodeWriter::frameWithCode("QRCode", "https://svc.example.cn/coupon?id=20141214"), 1);
}

void BM_DecodeEan13Frame(benchmark::State& state) {
    decode(state, platform::CodeWriter::frameWithCode("EAN13", "6901234567892"), 1);
}

void BM_DecodeEmptyFrame(benchmark::State& state) {
    // A grey picture with soft noise, as a camera sees a blank wall.
    platform::CameraFrame frame{640, 480, {}};
    frame.argb.resize(640 * 480);
    uint32_t seed = 12345;
    for (auto& p : frame.argb) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t v = 150 + ((seed >> 16) % 24);
        p = 0xFF000000u | (v << 16) | (v << 8) | v;
    }
    decode(state, frame, 0);
}

}  // namespace

BENCHMARK(BM_DecodeQrFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEan13Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
