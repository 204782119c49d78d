// The recognition that the dial pad's touch-up handler runs on the main thread: a drawn
// stroke of 60 to 200 touch points matched against the stored gestures (10, 50 or 200 of
// them), as the gesture library does it (the stroke handed to the recogniser, then the
// match). Strokes and templates are seeded shapes from tools/gesturegen, drawn with 2 %
// jitter; every stroke is timed: median and 99th percentile of wall time per recognition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <vector>

#include "app/gesture/recognizer/GLGestureRecognizer.h"
#include "tools/gesturegen/StrokeGenerator.h"

namespace {

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Shapes for the templates: distinct ones are not needed for timing, so any seeded shape.
std::vector<gesturegen::Shape> shapes(size_t count) {
    std::vector<gesturegen::Shape> out;
    for (uint32_t seed = 1; out.size() < count; ++seed) out.push_back(gesturegen::randomShape(seed));
    return out;
}

void BM_Recognise(benchmark::State& state) {
    const auto library = shapes(static_cast<size_t>(state.range(0)));
    GLGestureRecognizer recognizer;
    for (const auto& s : library) {
        recognizer.resetTouches();
        recognizer.addPointList(gesturegen::draw(s, {}, 1));
        recognizer.customGesture(s.name);
    }
    std::mt19937 rng(2026);
    std::vector<GesturePoints> strokes;
    for (int i = 0; i < 500; ++i) {
        gesturegen::Drawing d;
        d.points = std::uniform_int_distribution<int>(60, 200)(rng);
        d.jitter = 0.02;
        strokes.push_back(gesturegen::draw(library[static_cast<size_t>(i) % library.size()], d, 100 + i));
    }
    std::vector<double> wall;
    for (auto _ : state) {
        for (const auto& stroke : strokes) {
            const auto t0 = std::chrono::steady_clock::now();
            recognizer.resetTouches();
            recognizer.addPointList(stroke);
            float score = std::numeric_limits<float>::infinity();
            benchmark::DoNotOptimize(recognizer.findBestMatchCenterAngleScore(nullptr, nullptr, &score));
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    state.counters["strokes"] = static_cast<double>(wall.size());
    state.counters["wall_median_ms"] = percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = percentile(wall, 0.99);
}
BENCHMARK(BM_Recognise)->Arg(10)->Arg(50)->Arg(200)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
