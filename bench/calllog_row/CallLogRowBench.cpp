// A call-log row refilled and laid out as on every reuse while the dial pad's call list
// scrolls: edit state, record, name with missed count, number with its location, the
// caller-type sticker of an identified number, time and day (goal under 0.5 ms per row).
#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/callerid/CallerIDInfoModel.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/ui/calllog/CallLogCell.h"
#include "bench/support/RowBench.h"

namespace {

void BM_RefillAndLayOutCallLogCell(benchmark::State& state) {
    bench::RowDevice device("row", DIALER_GENERATED_DIR);
    if (!bench::RowDevice::hasLocations()) {
        state.SkipWithError("no attribution data: build numberattr_img first");
        return;
    }

    auto cell = CallLogCell::initWithStyle(platform::TableViewCellStyle::Default, "bench");
    cell->setFrame({0, 0, 320, 56});
    std::vector<std::shared_ptr<CallLogDataModel>> records;
    for (int i = 0; i < 16; ++i) {
        auto r = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(
            i % 4 == 0 ? 7 : -1, "1391234" + std::to_string(5000 + i * 37), false);
        r->callTime = 1'797'156'000 - i * 5000;
        r->callType = i % 3 == 0 ? CallLogDataModel::kMissed : CallLogDataModel::kIncoming;
        r->missedCount = i % 3 == 0 ? 3 : 0;
        r->ifVoip = i % 5 == 0;
        if (r->personID > 0) r->name = "Zhang Xiaoming";
        auto id = std::make_shared<CallerIDInfoModel>();
        id->name = i % 2 ? "Express Co" : "";
        id->callerType = "fraud";
        r->callerID = id;
        records.push_back(r);
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto& record = records[i++ % records.size()];
        cell->refreshWithEditingState(false);
        cell->setCurrentData(std::any(record));
        cell->setDataToCell();
        cell->layoutSubviews();
        benchmark::DoNotOptimize(cell->markStickerX());
    }
}
BENCHMARK(BM_RefillAndLayOutCallLogCell)->Unit(benchmark::kMicrosecond);

}  // namespace
