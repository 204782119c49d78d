// Typing on the dial-pad page over a book of 20,000 contacts with 10,000 calls: names are
// typed digit by digit by taps injected on the rendered T9 pad. A sample runs from the
// key's touch-up to the end of the result list's layout pass for that keyword. The clock
// is a fake one, so the search thread's deliberate delay for short keywords is skipped
// (it is (5 - length) x 50 ms, reported apart). Also timed: the touch-up alone, the tap's
// main-thread time. Median and 99th percentile per keyword length.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/dialer/ui/DialerViewController.h"
#include "app/dialer/ui/KeypadView.h"
#include "app/dialer/PhonePadModel.h"
#include "app/dialer/ui/SuperKey.h"
#include "app/numbers/SearchResultModel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "bench/support/DialBook.h"
#include "tools/numberkeys/NumberKeysWriter.h"

namespace {

constexpr int kContacts = 20'000;
constexpr int kCalls = 10'000;
constexpr int kNamesTyped = 200;

struct Fixture {
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
    std::unique_ptr<FakeAppContext> context;  // the application's root navigation, under the page
    std::shared_ptr<DialerViewController> page;
    std::vector<std::string> typed;
};

Fixture& fixture() {
    // Made whole before it is kept, so that it is taken down at exit before the singletons
    // its making started.
    static Fixture f = [] {
        Fixture fx;
        bench::startDialDevice("dialpad-typing", [](const std::string& home) {
            platform::Files::createDirectories(home + "/package");
            platform::Device::setPackageDataDirectory(home + "/package");
            platform::ReachabilitySource::inject(platform::NetworkState::none());
            // The keypad file the package carries, as the generator writes it.
            if (!platform::PropertyList::writeFile(home + "/package/NumberKeys.plist",
                                                   numberkeys::keypadFile(numberkeys::keys())))
                std::abort();
            platform::Clock::install(std::make_shared<platform::FakeClock>());
        });
        int32_t phoneID = 0;
        for (int i = 0; i < kContacts; ++i) {
            const std::string name = bench::personName(i);
            bench::addDialContact(i + 1, name, {bench::personNumber(i, 0)}, phoneID, false);
            if (i % (kContacts / kNamesTyped) == 0) fx.typed.push_back(bench::digitsOfName(name));
        }
        std::mt19937 rng(41);
        bench::insertCalls(kCalls, [&](int i) {
            const int person = static_cast<int>(rng() % (kContacts / 10));
            const bool stranger = i % 5 == 0;
            const std::string number =
                stranger ? "0" + std::to_string(20'000'000 + rng() % 79'999'999) : bench::personNumber(person, 0);
            return std::pair<int32_t, std::string>{stranger ? -1 : person + 1, number};
        });
        PhonePadModel::getSharedPhonePadModel()->loadInitialData();
        fx.window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        fx.window->makeKeyAndVisible();
        fx.navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        fx.window->setRootViewController(fx.navigation);
        fx.context = std::make_unique<FakeAppContext>();
        fx.context->navigation = fx.navigation;
        fx.page = std::make_shared<DialerViewController>();
        auto view = fx.page->view();
        auto frame = view->frame();
        frame.origin.x = 0;
        view->setFrame(frame);
        fx.window->addSubview(view);
        platform::pumpUntil([&] { return !fx.page->hasInitialDataSearch(); });
        return fx;
    }();
    return f;
}

std::shared_ptr<SuperKey> keyOf(const std::shared_ptr<platform::View>& root, const std::string& text) {
    for (const auto& v : root->subviews()) {
        if (auto k = std::dynamic_pointer_cast<SuperKey>(v); k && k->str_number == text) return k;
        if (auto k = keyOf(v, text)) return k;
    }
    return nullptr;
}

// One keyword length per run: every typed name of at least that length is typed from the
// empty pad; the presses of the run's length are timed.
void BM_DialPadTyping(benchmark::State& state) {
    Fixture& fx = fixture();
    auto model = PhonePadModel::getSharedPhonePadModel();
    const size_t length = static_cast<size_t>(state.range(0));
    std::vector<double> toLayout, tap;
    for (auto _ : state) {
        for (const auto& typed : fx.typed) {
            if (typed.size() < length) continue;
            for (size_t n = 0; n < length; ++n) {
                auto key = keyOf(fx.page->T9_phonePad(), std::string(1, typed[n]));
                if (!key) {
                    state.SkipWithError("no key on the pad");
                    return;
                }
                const auto centre = key->convertPointToView(key->bounds().center(), nullptr);
                const int finger = platform::EventInjector::touchDown(centre);
                const std::string keyword = typed.substr(0, n + 1);
                const auto t0 = std::chrono::steady_clock::now();
                platform::EventInjector::touchUp(finger);
                const double tapMs = bench::msSince(t0);
                platform::pumpUntil([&] {
                    const auto& list = model->calllog_list();
                    return list && list->searchKey.value_or("") == keyword && !fx.page->resultView()->isHidden();
                });
                fx.page->resultTable()->layoutIfNeeded();
                if (n + 1 == length) {
                    toLayout.push_back(bench::msSince(t0));
                    tap.push_back(tapMs);
                }
            }
            fx.page->deleteAllInputNumber();
            platform::pumpUntil([&] {
                const auto& list = model->calllog_list();
                return list && list->searchKey.value_or("x").empty();
            });
        }
    }
    state.counters["samples"] = static_cast<double>(toLayout.size());
    state.counters["median_ms"] = bench::percentile(toLayout, 0.5);
    state.counters["p99_ms"] = bench::percentile(toLayout, 0.99);
    state.counters["tap_median_ms"] = bench::percentile(tap, 0.5);
    state.counters["tap_p99_ms"] = bench::percentile(tap, 0.99);
    state.counters["skipped_delay_ms"] = length < 5 ? static_cast<double>(5 - length) * 50 : 0;
}
BENCHMARK(BM_DialPadTyping)->DenseRange(1, 11)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
