// The page of numbers kept from IP dialling, rebuilt (prepareData: the kept numbers sorted
// under their contacts' names, and the contacts that still have a free number) over 20,000
// cached contacts of two numbers each with 50 numbers kept out. It runs on the main thread
// after every addition and removal; goal under 50 ms. An absolute goal: there is no second
// way of building the same page to compare with.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/settings/ui/assistant/ExcludedListForSmartDialViewController.h"
#include "app/calling/IPExcudeNumberModelManager.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/numbers/PhoneNumber.h"
#include "bench/support/SyntheticBook.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr int kContacts = 20000;
constexpr int kExcluded = 50;

struct Book {
    Book() {
        home = bench::makeTempHome("assistant");
        platform::UserDefaults::resetAll();
        platform::Device::setHomeDirectory(home);
        // The number layer asks the contact layer, as in the application.
        static ContactNumbersLink contactNumbers;
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        ContactCacheDataManager::resetForTesting();
        NumberPersonMappingModel::clear();
        auto cache = ContactCacheDataManager::instance();
        for (int i = 0; i < kContacts; ++i) {
            ContactCacheDataModel::Phones phones{std::make_shared<PhoneDataModel>(bench::personNumber(i, 0)),
                                                 std::make_shared<PhoneDataModel>(bench::personNumber(i, 1))};
            auto record =
                ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(i + 1, bench::personName(i), 0, phones);
            cache->addItemByID(record);
            NumberPersonMappingModel::setContactNumberMapping(*record);
        }
        // Both numbers of 25 people: those people are no longer offered.
        std::vector<std::string> kept;
        for (int i = 0; i < kExcluded / 2; ++i) {
            kept.push_back(bench::personNumber(i * 397, 0));
            kept.push_back(bench::personNumber(i * 397, 1));
        }
        UserDefaultsCatalogue::remove(IPExcudeNumberModelManager::kExcludedMembersKey);
        IPExcudeNumberModelManager::sharedManager().resetForTesting();
        IPExcudeNumberModelManager::sharedManager().addItemsToExcludedList(kept);
    }
    ~Book() {
        ContactCacheDataManager::resetForTesting();
        platform::Files::remove(home);
    }
    std::string home;
};

void BM_ExcludedListRebuild(benchmark::State& state) {
    static Book book;
    auto page = std::make_shared<ExcludedListForSmartDialViewController>();
    for (auto _ : state) {
        page->prepareData();
        benchmark::DoNotOptimize(page->personsThatIsNotInExcludedList().size());
    }
    if (page->phoneNumbers().size() != kExcluded ||
        page->personsThatIsNotInExcludedList().size() != kContacts - kExcluded / 2)
        state.SkipWithError("unexpected page data");
}
BENCHMARK(BM_ExcludedListRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
