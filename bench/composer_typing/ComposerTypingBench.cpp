// Typing a long text message key by key into the composer's body, as a person does: each
// character through the keyboard, the visible screen rendered every few keys. The cost of
// a key must not grow with the text already typed. Reported: the mean cost of a key over
// the 500 keys that end at 1,000, 5,000 and 20,000 characters (us_per_key_at_N). The
// baseline does per key what the text view did before it kept its lines: the whole text
// converted to UTF-16 and back and measured, and drawn whole at each render.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/base/Utf.h"
#include "platform/dispatch/Clock.h"
#include "platform/kits/MessageComposers.h"
#include "platform/messageui/MessageComposeViewController.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRenderEvery = 10;
constexpr int kWindow = 500;
const int kMarks[] = {1000, 5000, 20000};

// The keys typed: words, Chinese, emoji, and a line break now and then. Each element is a key.
std::vector<std::string> keys(size_t n) {
    const std::u16string sentence = u"Meet me at the station at seven 我们明天早上八点见面 😀 ";
    std::vector<std::string> out;
    for (size_t i = 0; out.size() < n; ++i) {
        for (size_t k = 0; k < sentence.size() && out.size() < n; ++k) {
            size_t len = sentence[k] >= 0xD800 && sentence[k] <= 0xDBFF ? 2 : 1;
            out.push_back(platform::text::fromUtf16(sentence.substr(k, len)));
            k += len - 1;
        }
        if (i % 6 == 5 && out.size() < n) out.push_back("\n");
    }
    return out;
}

std::shared_ptr<platform::TextView> findTextView(const std::shared_ptr<platform::View>& v) {
    if (auto tv = std::dynamic_pointer_cast<platform::TextView>(v)) return tv;
    for (const auto& s : v->subviews())
        if (auto tv = findTextView(s)) return tv;
    return nullptr;
}

void report(benchmark::State& state, const std::vector<double>& perKey) {
    for (int mark : kMarks) {
        if (static_cast<size_t>(mark) > perKey.size()) continue;
        double sum = 0;
        for (int i = mark - kWindow; i < mark; ++i) sum += perKey[static_cast<size_t>(i)];
        state.counters["us_per_key_at_" + std::to_string(mark)] = sum / kWindow * 1e6;
    }
}

// The composer shown on a window, its body tapped so that the keyboard types into it.
void BM_ComposerTyping(benchmark::State& state) {
    const auto typed = keys(static_cast<size_t>(state.range(0)));
    platform::Clock::install(std::make_shared<platform::FakeClock>());
    platform::MessageComposer::resetForTesting();
    platform::MessageComposeViewController::install();
    for (auto _ : state) {
        auto window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        auto root = std::make_shared<platform::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        auto composer = std::make_shared<platform::MessageComposer>();
        composer->setRecipients(std::vector<std::string>{"13800138000"});
        composer->presentOver(root, false);
        platform::EventInjector::advanceClock(1);
        auto page = platform::MessageComposeViewController::shown();
        auto body = page ? findTextView(page->view()) : nullptr;
        if (!body) return state.SkipWithError("the composer shows no body");
        platform::Rect f = body->convertRectToView(body->bounds(), nullptr);
        platform::EventInjector::tap({f.origin.x + 20, f.origin.y + 20});
        std::vector<double> perKey;
        std::string expected;
        for (size_t i = 0; i < typed.size(); ++i) {
            auto t0 = Clock::now();
            platform::EventInjector::typeText(typed[i]);
            if (i % kRenderEvery == kRenderEvery - 1) benchmark::DoNotOptimize(platform::Renderer::renderScreen(2));
            perKey.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            expected += typed[i];
        }
        double w = body->bounds().size.width - 2 * platform::TextView::kInset;
        platform::TextStyle st;
        st.font = body->font();
        double whole = platform::TextMeasurer::shared().sizeOfText(expected, st, w).height;
        if (page->text() != expected || body->contentSize().height != whole + 2 * platform::TextView::kInset) {
            std::fprintf(stderr, "typed text or its height differs from the whole text's\n");
            std::exit(1);
        }
        report(state, perKey);
        composer->dismiss(false);
        platform::EventInjector::advanceClock(1);
    }
    platform::MessageComposer::resetForTesting();
    platform::Clock::install(nullptr);
}

// Before: per key, the whole text in UTF-16 and back and measured; every few keys, drawn whole.
void BM_WholeTextPerKeyBaseline(benchmark::State& state) {
    const auto typed = keys(static_cast<size_t>(state.range(0)));
    platform::TextStyle st;
    st.font = platform::Font::systemFont(16);
    const double w = platform::Screen::mainScreen().bounds().size.width - 20 - 2 * platform::TextView::kInset;
    for (auto _ : state) {
        std::vector<double> perKey;
        std::string text;
        // Up to the first window the text is given at once: typing all of it costs the square.
        size_t start = 0;
        for (int mark : kMarks)
            if (static_cast<size_t>(mark) <= typed.size()) start = static_cast<size_t>(mark - kWindow);
        for (size_t i = 0; i < typed.size(); ++i) {
            bool timed = false;
            for (int mark : kMarks) timed |= i + kWindow >= static_cast<size_t>(mark) && i < static_cast<size_t>(mark);
            if (!timed && i < start) {
                text += typed[i];
                perKey.push_back(0);
                continue;
            }
            auto t0 = Clock::now();
            std::u16string units = platform::text::toUtf16(text);
            units += platform::text::toUtf16(typed[i]);
            text = platform::text::fromUtf16(units);
            double h = platform::TextMeasurer::shared().sizeOfText(text, st, w).height;
            if (i % kRenderEvery == kRenderEvery - 1) {
                platform::ImageContext::begin({w + 16, 160}, false, 2);
                platform::TextMeasurer::shared().drawText(*platform::GraphicsContext::current(), text, st,
                                                          {8, 8, w, h});
                benchmark::DoNotOptimize(platform::ImageContext::imageFromCurrentContext());
                platform::ImageContext::end();
            }
            perKey.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        report(state, perKey);
    }
}

BENCHMARK(BM_ComposerTyping)->Arg(1000)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WholeTextPerKeyBaseline)->Arg(1000)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
