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
#include <random>
#include <string>
#include <vector>

#include "app/dialer/DialerViewController.h"
#include "app/dialer/KeypadView.h"
#include "app/dialer/PhonePadModel.h"
#include "app/dialer/SuperKey.h"
#include "app/numbers/SearchResultModel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "bench/support/DialBook.h"
#include "tools/numberkeys/NumberKeysWriter.h"

namespace {

constexpr int kContacts = 20'000;
constexpr int kCalls = 10'000;
constexpr int kNamesTyped = 200;

// The readings of the synthetic book's characters: names are typed as the T9 digits of
// their pinyin.
const std::map<std::string, std::string>& readings() {
    static const std::map<std::string, std::string> r = {
        {"王", "wang"},  {"李", "li"},    {"张", "zhang"}, {"刘", "liu"},  {"陈", "chen"},  {"杨", "yang"},
        {"黄", "huang"}, {"赵", "zhao"},  {"吴", "wu"},    {"周", "zhou"}, {"徐", "xu"},    {"孙", "sun"},
        {"马", "ma"},    {"朱", "zhu"},   {"胡", "hu"},    {"郭", "guo"},  {"伟", "wei"},   {"芳", "fang"},
        {"娜", "na"},    {"敏", "min"},   {"静", "jing"},  {"丽", "li"},   {"强", "qiang"}, {"磊", "lei"},
        {"军", "jun"},   {"洋", "yang"},  {"勇", "yong"},  {"艳", "yan"},  {"杰", "jie"},   {"娟", "juan"},
        {"涛", "tao"},   {"明", "ming"},  {"超", "chao"},  {"秀", "xiu"},  {"霞", "xia"},   {"平", "ping"},
        {"刚", "gang"},  {"桂", "gui"},   {"英", "ying"},  {"华", "hua"},  {"玉", "yu"},    {"兰", "lan"},
        {"乐", "le"},    {"长", "chang"}, {"重", "chong"}, {"朝", "chao"}};
    return r;
}

char keypad(char c) {
    static const char* keys[] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
    for (int k = 0; k < 8; ++k)
        if (std::string_view(keys[k]).find(c) != std::string_view::npos) return static_cast<char>('2' + k);
    return 0;
}

std::string digitsOfName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i + 3 <= name.size(); i += 3) {
        auto it = readings().find(name.substr(i, 3));
        if (it == readings().end()) continue;
        for (char c : it->second) out.push_back(keypad(c));
    }
    return out.substr(0, 11);
}

struct Fixture {
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<DialerViewController> page;
    std::vector<std::string> typed;
};

Fixture& fixture() {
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
            if (i % (kContacts / kNamesTyped) == 0) fx.typed.push_back(digitsOfName(name));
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
