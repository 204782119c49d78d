// One frame of the wallet's balance header (goal under 1 ms): both water layers take a tick
// and redraw their whole wave path and fill, at the circle sizes of the 375- and 414-point
// screens, into a bitmap of the screen's scale.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/account/ui/topsection/FlowWaterWaveView.h"
#include "platform/ui/GraphicsContext.h"

namespace {

void waveFrame(benchmark::State& state) {
    const double width = static_cast<double>(state.range(0));
    const double d = std::floor(186 * width / 375);  // the balance circle
    const platform::Rect frame{0, 0, d, d};
    const auto water = platform::Color::rgba(1, 1, 1, 0.3);
    auto wave1 = FlowWaterWaveView::initWithFrameAndColorAndYAndAAndB(frame, water, 0, 1.0f, 0);
    auto wave2 = FlowWaterWaveView::initWithFrameAndColorAndYAndAAndB(frame, water, 0, 2.5f, 2.467401f);
    wave1->setCurrentLinePointY(static_cast<float>(d * 0.35));
    wave2->setCurrentLinePointY(static_cast<float>(d * 0.35));
    platform::ImageContext::begin({d, d}, false, width > 400 ? 3 : 2);
    for (auto _ : state) {
        wave1->animateWave();
        wave2->animateWave();
        wave1->drawRect(frame);
        wave2->drawRect(frame);
    }
    platform::ImageContext::end();
}

BENCHMARK(waveFrame)->Arg(375)->Arg(414)->Unit(benchmark::kMicrosecond);

}  // namespace
