// A contact row refilled and drawn as on every reuse while a list scrolls: the face picture,
// a name with two highlighted hits and a number with a highlighted range, then the row drawn
// offscreen (goal under 0.5 ms per row).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/calllog/ui/BaseContactCell.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"

namespace {

std::shared_ptr<platform::Image> face() {
    platform::ImageContext::begin({40, 40}, true, 2);
    platform::GraphicsContext::current()->setFillColor(platform::Color::blueColor());
    platform::GraphicsContext::current()->fillRect({0, 0, 40, 40});
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return image;
}

void BM_RefillAndDrawContactRow(benchmark::State& state) {
    auto clock = std::make_shared<platform::FakeClock>();
    platform::Clock::install(clock);
    platform::Device::resetToDefaults();
    auto cell = BaseContactCell::initWithStyle(platform::TableViewCellStyle::Default, "contact");
    cell->setFrame({0, 0, 320, 56});
    cell->setIsHighlightedName(true);
    cell->setIsHighlightedNumber(true);
    cell->setTextNameColor(platform::Color::blackColor());
    cell->setHtNameTextColor(platform::Color::redColor());
    cell->setTextNumberColor(platform::Color::grayColor());
    cell->setHtNumberColor(platform::Color::redColor());
    auto picture = face();
    const std::vector<std::string> names = {"Zhang Xiaoming", "Li Lei", "Han Meimei", "Wang Fang"};
    int i = 0;
    for (auto _ : state) {
        const std::string& name = names[size_t(i++) % names.size()];
        cell->refill(i, picture, std::nullopt, "138" + std::to_string(10000000 + i), {0, 3}, name, {0, 1, 6, 2});
        auto image = platform::Renderer::renderView(*cell, 2);
        benchmark::DoNotOptimize(image);
    }
    platform::Clock::install(nullptr);
}
BENCHMARK(BM_RefillAndDrawContactRow)->Unit(benchmark::kMillisecond);

}  // namespace
