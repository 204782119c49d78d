// Measuring a long text wrapped at a dialog's width, as a page does with a title or a
// message that came from outside: the time must grow with the text's length, not its
// square, for text without break opportunities (digits) as for words.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/TextMeasurer.h"

namespace {

std::string digits(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + i % 10));
    return s;
}

std::string words(size_t n) {
    const std::string sentence = "Call history 通话记录 and contacts 联系人 ";
    std::string s;
    while (s.size() + sentence.size() <= n) s += sentence;
    return s;
}

void measure(benchmark::State& state, const std::string& text) {
    platform::TextStyle style;
    style.font = platform::Font::systemFont(17);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::TextMeasurer::shared().sizeOfText(text, style, 270));
    }
    state.SetComplexityN(static_cast<int64_t>(text.size()));
}

void BM_MeasureDigits(benchmark::State& state) { measure(state, digits(static_cast<size_t>(state.range(0)))); }
void BM_MeasureWords(benchmark::State& state) { measure(state, words(static_cast<size_t>(state.range(0)))); }

BENCHMARK(BM_MeasureDigits)->RangeMultiplier(4)->Range(4 << 10, 1 << 20)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_MeasureWords)->RangeMultiplier(4)->Range(4 << 10, 1 << 20)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
