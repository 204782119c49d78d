// The multi-select contact picker over 20,000 cached contacts (synthetic Chinese names):
// - the delete picker without a node: the page made and loaded, its sections built
//   (goal under 200 ms);
// - one tick with the list's reload (goal under 5 ms) and one "select all" (under 20 ms);
// - taking a 200-hit search result with a group set, the group's members read once
//   (goal under 5 ms).
// Absolute goals: there is no second way of building the same page to compare with.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/SelectModel.h"
#include "app/contactlist/ui/SelectView.h"
#include "app/contactlist/ui/SelectViewController.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "bench/support/CachedContacts.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/TextField.h"

namespace {

constexpr int kContacts = 20000;

// A device whose contact cache holds the synthetic people (ids 1 … n). Made on first use;
// taken down by main before the process exits.
struct Cache {
    Cache() {
        home = bench::startContactDevice("picker");
        bench::fillContactCache(kContacts, [&](int, const auto& record) { all.push_back(record); });
    }
    std::string home;
    SelectView::Contacts all;
};

std::unique_ptr<Cache>& cacheSlot() {
    static std::unique_ptr<Cache> c;
    return c;
}

Cache& cache() {
    auto& c = cacheSlot();
    if (!c) c = std::make_unique<Cache>();
    return *c;
}

std::shared_ptr<SelectViewController> openPicker(int viewType) {
    auto page = std::make_shared<SelectViewController>();
    page->setDataList(cache().all);
    page->setViewType(viewType);
    page->setCommandName(std::string("Delete contacts"));
    page->setAutoDismiss(false);
    page->view();
    platform::pumpUntil([&] { return !page->select_view()->keys_arr().empty(); });
    return page;
}

void BM_DeletePickerOpen(benchmark::State& state) {
    cache();
    for (auto _ : state) {
        auto page = openPicker(1);
        benchmark::DoNotOptimize(page->select_view()->checkRecordCount());
    }
}
BENCHMARK(BM_DeletePickerOpen)->Unit(benchmark::kMillisecond);

void BM_TickWithReload(benchmark::State& state) {
    auto page = openPicker(1);
    auto view = page->select_view();
    bool on = true;
    for (auto _ : state) {
        view->selectItem(SelectModel(kContacts / 2, on));
        on = !on;
    }
}
BENCHMARK(BM_TickWithReload)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State& state) {
    auto page = openPicker(1);
    auto view = page->select_view();
    for (auto _ : state) view->selectAll();
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_ResultWithGroup(benchmark::State& state) {
    auto page = openPicker(1);
    auto view = page->select_view();
    view->setGroupId(1);
    view->search_bar()->textField()->setText("w");
    auto result = std::make_shared<SearchResultModel>();
    result->searchKey = "w";
    result->searchType = 3;
    for (int i = 0; i < 200; ++i) {
        auto hit = std::make_shared<SearchItemModel>();
        hit->personID = i * 97 + 1;
        hit->name = bench::personName(i * 97);
        hit->hitNameInfo = {0, 1};
        result->searchResults.emplace_back(hit);
    }
    for (auto _ : state) view->searchDidFinish(result);
}
BENCHMARK(BM_ResultWithGroup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runThenTakeDown(argc, argv, [] {
        if (auto& c = cacheSlot()) bench::takeDownContactDevice(c->home);
    });
}
