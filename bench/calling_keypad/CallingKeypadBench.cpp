// A key of the in-call keypad: from the touch-down injected on the drawn keypad to the key
// told to the delegate (the calling screen) and the display's line of typed keys laid out
// with its new text (the label's text measured, as its layout pass does). 10,000 keys over
// the twelve keys at random, on the 320 x 568 screen; a display takes 40 keys, then a new
// one is made (a long call's tones), so the line holds 1 to 40 keys. Untimed between
// samples: the touch-up and the key's fade on the fake clock. Goal: under 1 ms at the 99th
// percentile. Reported apart: drawing the flashed keypad and the line (draw_*).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/calling/ui/controls/CallKeyboardDisplay.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kKeys = 10'000;
constexpr int kKeysPerDisplay = 40;

class Screen : public CallKeyboardDelegate {
public:
    void onKeyPressed(const std::string& key) override { last = key; }
    std::string last;
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_CallKeypadKey(benchmark::State& state) {
    std::string home = "/tmp/dialer-bench-keypad-XXXXXX";
    if (!mkdtemp(home.data())) std::abort();
    platform::Device::resetToDefaults();
    platform::Device::setHomeDirectory(home);
    platform::Clock::install(std::make_shared<platform::FakeClock>());
    auto window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto screen = std::make_shared<Screen>();
    std::mt19937 rng(76);
    std::vector<double> samples;
    samples.reserve(kKeys);
    std::vector<double> drawn;
    drawn.reserve(kKeys);
    for (auto _ : state) {
        std::shared_ptr<CallKeyboardDisplay> display;
        for (int i = 0; i < kKeys; ++i) {
            if (i % kKeysPerDisplay == 0) {
                if (display) {
                    display->inputLabel()->removeFromSuperview();
                    display->keyboard()->removeFromSuperview();
                }
                display = CallKeyboardDisplay::initWithHolderViewAndDelegate(window, screen);
                display->showDisplay();
                platform::EventInjector::advanceClock(0.6);
            }
            const auto& keypad = display->keyboard();
            const int key = static_cast<int>(rng() % 12);
            const auto at = keypad->convertPointToView(keypad->keyRect(key).center(), nullptr);
            const auto t0 = std::chrono::steady_clock::now();
            const int finger = platform::EventInjector::touchDown(at);
            window->layoutIfNeeded();
            const auto& label = display->inputLabel();
            const auto fits = label->sizeThatFits(label->bounds().size);
            samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            benchmark::DoNotOptimize(fits);
            // Also timed apart: drawing the flashed keypad and the line at the screen's scale.
            const auto t1 = std::chrono::steady_clock::now();
            platform::ImageContext::begin(keypad->bounds().size, false, 2);
            keypad->drawRect(keypad->bounds());
            platform::ImageContext::end();
            platform::ImageContext::begin(label->bounds().size, false, 2);
            label->drawRect(label->bounds());
            platform::ImageContext::end();
            drawn.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count());
            if (screen->last != keypad->numbers()[static_cast<size_t>(key)] ||
                display->input().size() != static_cast<size_t>(i % kKeysPerDisplay + 1)) {
                state.SkipWithError("the key did not arrive");
                return;
            }
            platform::EventInjector::touchUp(finger);
            platform::EventInjector::advanceClock(0.25);
        }
    }
    state.counters["samples"] = static_cast<double>(samples.size());
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    state.counters["max_ms"] = percentile(samples, 1);
    state.counters["draw_median_ms"] = percentile(drawn, 0.5);
    state.counters["draw_p99_ms"] = percentile(drawn, 0.99);
    window.reset();
    platform::Clock::install(nullptr);
    platform::Files::remove(home);
}
BENCHMARK(BM_CallKeypadKey)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
