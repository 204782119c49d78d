// The after-call page: from the call record to the page's first laid-out frame, with an
// advertisement ready (its picture downloaded): the content chosen (error texts, the
// first-call flag, the advertisement's readiness check), the page made and pushed without
// animation, laid out and drawn into the window's picture at scale 2 on the 320 x 568
// screen. Untimed between samples: the page closed and popped. 300 pages; goal: under
// 16 ms at the 99th percentile (one frame).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/calling/HangupCommercialManager.h"
#include "app/calling/testing/ScopedHangupCommercialSeams.h"
#include "app/calling/ui/hangup/HangupController.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kPages = 300;

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

HangupCommercialModel sponsor() {
    HangupCommercialModel m;
    m.adId = "plain_bench";
    m.src = "brand";
    m.title = "Offer";
    m.curl = "https://ads.example.com/click";
    m.edurl = "https://ads.example.com/show?id=1";
    m.material = "https://ads.example.com/pic.png";
    m.reserved = R"({"icon":"立即查看"})";
    return m;
}

void BM_HangupPageFirstFrame(benchmark::State& state) {
    std::string home = "/tmp/dialer-bench-hangup-XXXXXX";
    if (!mkdtemp(home.data())) std::abort();
    platform::Device::resetToDefaults();
    platform::Device::setHomeDirectory(home);
    platform::Device::setScreen({320, 568, 2});
    platform::Clock::install(std::make_shared<platform::FakeClock>());
    auto window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto root = std::make_shared<platform::ViewController>();
    auto navigation = std::make_shared<platform::NavigationController>(root);
    window->setRootViewController(navigation);
    FakeAppContext context;
    context.navigation = navigation;
    UserDefaultsManager::setBoolValueForKey(true, "HANGUP_SPIT_GUIDE");
    // The picture as the download leaves it: a decoded 720 x 1280 image.
    auto picture = platform::Image::blank(720, 1280, 2);
    ScopedHangupPictureFetcher pictures([picture](const std::string&) { return picture; });
    ScopedHangupVisitor visits([](const std::string&) {});
    HangupModel call;
    call.callDur = 95;
    call.remainMinute = 386;
    call.number = "13800138000";

    std::vector<double> samples;
    samples.reserve(kPages);
    for (auto _ : state) {
        for (int i = 0; i < kPages; ++i) {
            HangupCommercialManager::instance().setCommercialModel(sponsor());
            platform::pumpUntilIdle();
            const auto t0 = std::chrono::steady_clock::now();
            auto page = HangupController::initWithHanupModel(call);
            navigation->pushViewController(page, false);
            window->layoutIfNeeded();
            auto frame = platform::Renderer::renderWindow(*window, 2);
            samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            benchmark::DoNotOptimize(frame);
            if (!page->backgroundView()) {
                state.SkipWithError("the advertisement did not show");
                return;
            }
            page->close(false);
        }
    }
    state.counters["p50_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    state.counters["max_ms"] = percentile(samples, 1.0);
    platform::Application::sharedApplication().setDelegate(nullptr);
    window->setRootViewController(nullptr);
    platform::Clock::install(nullptr);
}

BENCHMARK(BM_HangupPageFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
