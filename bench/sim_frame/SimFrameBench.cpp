// One frame of the simulated phone's screen showing the dial pad, as the browser page
// gets it: the application started on a fresh sample folder, the screen drawn at scale 2
// and encoded as PNG. Goal: under 50 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/support/SetUp.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "tools/phonesim/Simulator.h"

namespace {

phonesim::Simulator& simulator() {
    static phonesim::Simulator* sim = [] {
        auto* s = new phonesim::Simulator;
        std::string why;
        if (!s->start({}, &why)) {
            std::fprintf(stderr, "the simulator did not start: %s\n", why.c_str());
            std::exit(1);
        }
        // SIM_FRAME_PNG=file.png keeps one frame for a look at what is measured.
        if (const char* keep = std::getenv("SIM_FRAME_PNG"))
            mustSucceed(platform::Renderer::renderScreen(2)->writePNG(keep), "writing the frame picture");
        return s;
    }();
    return *sim;
}

void BM_DialPadFramePNG(benchmark::State& state) {
    simulator();
    size_t bytes = 0;
    for (auto _ : state) {
        auto image = platform::Renderer::renderScreen(2);
        auto png = image->pngData();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DialPadFramePNG)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    simulator().stop();
    benchmark::Shutdown();
    return 0;
}
