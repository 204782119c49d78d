// A dial-search row refilled and laid out as on every reuse while the result list scrolls:
// the hit with its highlighted name characters and number range, the number with its
// location, and the caller-type sticker of an identified number (goal under 0.5 ms per row).
#include <benchmark/benchmark.h>

#include <any>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/callerid/CallerIDInfoModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/dialer/SearchResultCell.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/SearchItemModel.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/telephony/Telephony.h"

namespace {

void BM_RefillAndLayOutSearchResultCell(benchmark::State& state) {
    char home[] = "/tmp/dialer-bench-search-XXXXXX";
    if (!mkdtemp(home)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    platform::Device::resetToDefaults();
    platform::Device::setHomeDirectory(home);
    platform::Device::setPackageDataDirectory(DIALER_GENERATED_DIR);
    platform::Clock::install(std::make_shared<platform::FakeClock>(1'797'156'000));
    platform::Carrier carrier;
    carrier.mobileCountryCode = "460";
    carrier.mobileNetworkCode = "00";
    platform::Telephony::setCarrier(carrier);
    PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                          false);
    AppSettingsModel::appSettings()->setDisplay_location(true);
    if (PhoneNumber::sharedInstance()
            ->getNumberAttributionWithType(std::string("13912345678"), 3)
            .value_or("")
            .empty()) {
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
    cell.reset();
    platform::Clock::install(nullptr);
    platform::Files::remove(home);
}
BENCHMARK(BM_RefillAndLayOutSearchResultCell)->Unit(benchmark::kMicrosecond);

}  // namespace
