// A dial-search row refilled and laid out as on every reuse while the result list scrolls:
// the hit with its highlighted name characters and number range, the number with its
// location, and the caller-type sticker of an identified number (goal under 0.5 ms per row).
#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/callerid/CallerIDInfoModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/dialer/ui/SearchResultCell.h"
#include "app/search/SearchItemModel.h"
#include "bench/support/RowBench.h"

namespace {

void BM_RefillAndLayOutSearchResultCell(benchmark::State& state) {
    bench::RowDevice device("search", DIALER_GENERATED_DIR);
    if (!bench::RowDevice::hasLocations()) {
        state.SkipWithError("no attribution data: build numberattr_img first");
        return;
    }

    auto cell = SearchResultCell::initWithStyle(platform::TableViewCellStyle::Default, "bench");
    cell->setFrame({0, 0, 320, 56});
    std::vector<std::shared_ptr<SearchItemModel>> hits;
    for (int i = 0; i < 16; ++i) {
        auto hit = std::make_shared<DialResultModel>();
        hit->personID = i % 4 == 0 ? 7 : -1;
        hit->number = "1391234" + std::to_string(5000 + i * 37);
        hit->setHitNumberInfo({0, 3});
        if (hit->personID > 0) {
            hit->name = "Zhang Xiaoming";
            hit->hitNameInfo = {0, 1, 6, 1};
        }
        auto id = std::make_shared<CallerIDInfoModel>();
        id->name = i % 2 ? "Express Co" : "";
        id->callerType = "fraud";
        hit->callerID = id;
        hits.push_back(hit);
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto& hit = hits[i++ % hits.size()];
        cell->setCurrentData(std::any(std::shared_ptr<SearchItemModel>(hit)));
        cell->setDataToCell();
        cell->layoutSubviews();
        benchmark::DoNotOptimize(cell->markStickerX());
    }
}
BENCHMARK(BM_RefillAndLayOutSearchResultCell)->Unit(benchmark::kMicrosecond);

}  // namespace
