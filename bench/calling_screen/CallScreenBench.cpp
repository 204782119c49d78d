// The calling screen. (1) One hour of a connected free call to a non-user: 36,000 ticker
// steps of 0.1 s with the real displays, each step timed as the main thread runs it (the
// screen's step and the display animations due by then; no frame drawn). Goal: p99 under
// 100 µs a step. (2) From VOIPCall::makeCall to the screen's first frame: the screen made,
// pushed without animation, laid out and drawn at scale 2 on the 320 x 568 screen, with
// the engine's call asked. Untimed between samples: the screen hung up and popped. 200
// calls; goal: under 16 ms at the 99th percentile (one frame).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/calling/ui/hangup/CallViewController.h"
#include "app/calling/ui/hangup/testing/ScopedCallScreenEngine.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/voip/VOIPCall.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Both benchmarks build a Device, which sets up a fake clock, a window with a navigation
// controller and a silent engine, and then drive real CallViewController objects on it. Simulated
// time moves only through the event injector, while the samples are taken with the steady clock,
// so an hour of call time costs only the work done in it. Each benchmark checks the state of the
// screen before it reports, so that a call that never ran is not taken for a fast one. This helper
// sorts its own copy of the samples and leaves the caller's order alone.
double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The cap makes q = 1 return the largest sample: with 200 samples the product is 200, but the
    // last index is 199.
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Counts the calls asked of the engine over the whole program, so readers compare it with an
// earlier value and not with a fixed number.
int g_engineCalls = 0;

CallViewController::Engine quietEngine() {
    // Each request is answered with the next number, 1, 2, 3 and so on, and so leaves a trace that
    // BM_MakeCallToFirstFrame can check.
    return CallViewController::Engine::silent([] { return static_cast<uint64_t>(++g_engineCalls); }, 0);
}

struct Device {
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
    FakeAppContext context;
    FakeActivationClient activation;  // the server's requests go nowhere: activations are refused
    // Optional so that it can be created last in the constructor and dropped at a chosen point in
    // the destructor.
    std::optional<ScopedCallScreenEngine> engine;
    Device() {
        std::string home = "/tmp/dialer-bench-callscreen-XXXXXX";
        if (!mkdtemp(home.data())) std::abort();
        // Resets first, because the home directory, screen and time zone set below would otherwise
        // be lost.
        platform::Device::resetToDefaults();
        platform::Device::setHomeDirectory(home);
        platform::Device::setScreen({320, 568, 2});
        platform::Device::setTimeZoneName("Asia/Shanghai");
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        window->setRootViewController(navigation);
        // The context gets the same controller as the window, so a screen pushed through it is the
        // one laid out and drawn.
        context.navigation = navigation;
        engine.emplace(quietEngine());
    }
    ~Device() {
        // The screens are popped and the pending work is run while the silent engine and the fake
        // clock are still installed; only then are they taken away.
        navigation->popToRootViewController(false);
        platform::pumpUntilIdle();
        engine.reset();
        window->setRootViewController(nullptr);
        platform::Clock::install(nullptr);
    }
};

void BM_ConnectedCallHourOfTickerSteps(benchmark::State& state) {
    Device device;
    FakeFreeCallScreensClient screens;  // the hang-up tells nobody
    std::vector<double> samples;
    samples.reserve(36000);
    for (auto _ : state) {
        auto screen = CallViewController::instanceWithNumberAndCallMode("13800138000", VOIPCall::kModeOutgoing);
        device.navigation->pushViewController(screen, false);
        platform::pumpUntilIdle();
        // The balance is in seconds: 36,000 make 600 minutes, which is where the check after the
        // loop starts from.
        screen->onCallStateInfo(
            std::map<std::string, std::string>{{"ratio", "-1"}, {"balance", "36000"}, {"registered", "false"}});
        screen->onConnected();
        for (int step = 0; step < 36000; ++step) {
            const auto t0 = std::chrono::steady_clock::now();
            // Moves the fake clock by a tenth of a second and runs what falls due; 36,000 such
            // steps make 3,600 seconds.
            platform::EventInjector::advanceClock(0.1);
            samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        // An hour off the 600 minutes must leave exactly 540, while the tick count may end up to
        // 10 short of 3,600. On a mismatch the function returns before the counters are set.
        if (screen->tick() < 3590 || screen->remainingMinutes() != 540) {
            state.SkipWithError("the call did not count an hour");
            return;
        }
        screen->onHangupButtonPressed();
    }
    state.counters["p50_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = percentile(samples, 0.99);
    state.counters["max_us"] = percentile(samples, 1.0);
}

void BM_MakeCallToFirstFrame(benchmark::State& state) {
    Device device;
    FakeFreeCallScreensClient screens;
    // Supplies the real calling screen when a call is made, so the timed part includes its
    // construction.
    screens.callScreen = [](const std::string& number, int mode) -> std::shared_ptr<platform::ViewController> {
        return CallViewController::instanceWithNumberAndCallMode(number, mode);
    };
    constexpr int kCalls = 200;
    std::vector<double> samples;
    samples.reserve(kCalls);
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            const int before = g_engineCalls;
            // The sample covers making the call, the layout and the drawing. No pump runs in
            // between, so the screen must already be on the stack when makeCall returns.
            const auto t0 = std::chrono::steady_clock::now();
            VOIPCall::makeCall("13800138000");
            device.window->layoutIfNeeded();
            auto frame = platform::Renderer::renderWindow(*device.window, 2);
            samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            benchmark::DoNotOptimize(frame);
            auto screen = std::dynamic_pointer_cast<CallViewController>(device.navigation->topViewController());
            // One call must put a calling screen on top and ask the engine exactly once: if the
            // count was 7 before, it must be 8 now.
            if (!screen || g_engineCalls != before + 1) {
                state.SkipWithError("the call did not reach the screen and the engine");
                return;
            }
            // Hanging up, popping and letting the fake time pass bring the stack back to its root,
            // so the next call starts from the same state and these steps stay out of its sample.
            screen->onHangupButtonPressed();
            device.navigation->popToRootViewController(false);
            platform::EventInjector::advanceClock(11);  // the after-call page closes
        }
    }
    state.counters["p50_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    state.counters["max_ms"] = percentile(samples, 1.0);
}

// One iteration is enough, since each function collects its own samples inside. The time the
// library prints is for the whole run; the figures to compare with the goals are the counters.
BENCHMARK(BM_ConnectedCallHourOfTickerSteps)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeCallToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
