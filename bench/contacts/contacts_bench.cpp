// The contact cache on synthetic address books of 5,000 and 20,000 people (Chinese
// names, one or two mobile numbers each):
// - cold start (empty tables) and warm start (tables filled): time until the cache is
//   readable (the load returned) and until N_ENGINE_INIT has been posted on the main
//   thread ("engine_ms");
// - the merge of 2,000 people changed outside the application, and how long its table
//   transaction holds the database's write lock ("lock_ms");
// - the property cache's fill, and one update of one person;
// - queryContactIDByNumber answered by the number map, and by the engine (a number the
//   map does not hold, matched on its last nine digits).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/support/SetUp.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/contacts/testing/FakeContactStartupClient.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "bench/support/SyntheticBook.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

namespace ab = platform::ab;
using Clock = std::chrono::steady_clock;

using bench::msSince;
using bench::personName;
using bench::personNumber;

// A device with a book of `size` people and an empty database, made anew for each size.
class Device {
public:
    explicit Device(int size) : size_(size) {
        home_ = bench::makeTempHome("contacts");
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::resetSharedInstance();
        ZVAddressBookWrapper::resetForTesting();
        ab::AddressBookDevice::reset();
        platform::UserDefaults::resetAll();
        platform::Device::setHomeDirectory(home_);
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        UserDefaultsManager::setObjectForKey(platform::Value(true), "CONTACT_ACCESSIBILITY");
        // The number layer asks the contact layer, as in the application.
        static ContactNumbersLink contactNumbers;
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        SmartDailerSettingModel::waitForRenormalisation();
        bench::fillOutsideBook(size, true);
        ids_.clear();
        for (const auto& p : ab::AddressBookDevice::outsideBook()->allPeople()) ids_.push_back(p->recordID());
        DataBaseModel::instance();
    }
    ~Device() {
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::resetSharedInstance();
        ZVAddressBookWrapper::resetForTesting();
        platform::Files::remove(home_);
    }
    const std::vector<ab::RecordID>& ids() const { return ids_; }

    static void emptyTables() { bench::emptyContactTables(); }

    // One start: {cache readable, N_ENGINE_INIT} in ms; the follow-up work is waited for
    // afterwards, untimed.
    static std::pair<double, double> start() {
        ContactCacheDataManager::resetForTesting();
        // Without the free-call layer: its start-up steps do nothing here.
        static FakeContactStartupClient freeCallLayer;
        bool inited = false;
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, N_ENGINE_INIT, nullptr, [&](const platform::Notification&) { inited = true; });
        auto begin = Clock::now();
        auto cache = ContactCacheDataManager::instance();
        cache->loadInitialData();
        double readable = msSince(begin);
        platform::pumpUntil([&] { return inited; }, platform::Duration(600.0), platform::Duration(600.0));
        double engine = msSince(begin);
        platform::NotificationCenter::defaultCenter().removeObserverToken(token);
        cache->waitForFollowUp();
        platform::pumpUntilIdle();
        return {readable, engine};
    }

private:
    int size_;
    std::string home_;
    std::vector<ab::RecordID> ids_;
};

void BM_ColdStart(benchmark::State& state) {
    Device device(static_cast<int>(state.range(0)));
    double readable = 0, engine = 0;
    for (auto _ : state) {
        Device::emptyTables();
        auto [r, e] = Device::start();
        readable += r;
        engine += e;
        state.SetIterationTime(e / 1000);
    }
    state.counters["readable_ms"] = readable / state.iterations();
    state.counters["engine_ms"] = engine / state.iterations();
}

void BM_WarmStart(benchmark::State& state) {
    Device device(static_cast<int>(state.range(0)));
    Device::emptyTables();
    Device::start();  // fills the tables
    double readable = 0, engine = 0;
    for (auto _ : state) {
        auto [r, e] = Device::start();
        readable += r;
        engine += e;
        state.SetIterationTime(e / 1000);
    }
    state.counters["readable_ms"] = readable / state.iterations();
    state.counters["engine_ms"] = engine / state.iterations();
}

// 2,000 of 20,000 people renamed outside: one synchronisation run, and the span of its
// table transaction (the write lock), timed on the batch alone.
void BM_Merge2000Changed(benchmark::State& state) {
    auto clock = std::make_shared<platform::FakeClock>(static_cast<double>(std::time(nullptr)));
    platform::Clock::install(clock);
    Device device(20000);
    Device::emptyTables();
    Device::start();
    double lock = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clock->advance(platform::Duration(10.0));
        auto book = ab::AddressBookDevice::outsideBook();
        for (int i = 0; i < 2000; ++i)
            book->personWithRecordID(device.ids()[i * 10])
                ->setText(ab::kPersonFirstNameProperty, personName(i) + std::to_string(round));
        mustSucceed(book->save(), "saving the address book");
        platform::pumpUntilIdle();
        ++round;
        auto cache = ContactCacheDataManager::instance();
        auto commands = SyncContactWhenAppEnterForground::mergeConactsABAddressBookToDBCache(
            cache->getAllCacheContact().value_or(ContactCacheDataManager::Contacts{}),
            PersonDBA::getAsyncAllContactWhenAddressBookChanged(
                ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread()));
        state.ResumeTiming();
        auto begin = Clock::now();
        mustSucceed(ContactCacheChangeCommandManager::executeChangeModels(commands), "committing the cache changes");
        lock += msSince(begin);
        state.counters["commands"] = static_cast<double>(commands.size());
    }
    state.counters["lock_ms"] = lock / state.iterations();
    platform::pumpUntilIdle();
    platform::Clock::install(nullptr);
}

void BM_MergeRun2000Changed(benchmark::State& state) {
    auto clock = std::make_shared<platform::FakeClock>(static_cast<double>(std::time(nullptr)));
    platform::Clock::install(clock);
    Device device(20000);
    Device::emptyTables();
    Device::start();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clock->advance(platform::Duration(10.0));
        auto book = ab::AddressBookDevice::outsideBook();
        for (int i = 0; i < 2000; ++i)
            book->personWithRecordID(device.ids()[i * 10])
                ->setText(ab::kPersonFirstNameProperty, personName(i) + "x" + std::to_string(round));
        mustSucceed(book->save(), "saving the address book");
        platform::pumpUntilIdle();
        ++round;
        state.ResumeTiming();
        SyncContactWhenAppEnterForground::SyncDBAndABAdressBookConsistency();
    }
    platform::pumpUntilIdle();
    platform::Clock::install(nullptr);
}

// One person of 20,000 renamed outside, after an earlier outside edit of another: the read of
// the book a synchronisation run makes against the cache. The people kept as cached, all but
// the renamed one and the one of the cache's newest second, are not read again.
void BM_MergeReadOneChanged(benchmark::State& state) {
    auto clock = std::make_shared<platform::FakeClock>(static_cast<double>(std::time(nullptr)));
    platform::Clock::install(clock);
    Device device(20000);
    Device::emptyTables();
    Device::start();
    auto rename = [&](ab::RecordID id, const std::string& name) {
        clock->advance(platform::Duration(10.0));
        auto book = ab::AddressBookDevice::outsideBook();
        book->personWithRecordID(id)->setText(ab::kPersonFirstNameProperty, name);
        mustSucceed(book->save(), "saving the address book");
        platform::pumpUntilIdle();
    };
    rename(device.ids()[1], "Earlier");
    SyncContactWhenAppEnterForground::SyncDBAndABAdressBookConsistency();
    platform::pumpUntilIdle();
    const auto cached =
        ContactCacheDataManager::instance()->getAllCacheContact().value_or(ContactCacheDataManager::Contacts{});
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rename(device.ids()[0], personName(0) + std::to_string(round++));
        state.ResumeTiming();
        auto current = PersonDBA::getAsyncAllContactWhenAddressBookChanged(
            ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread(), cached);
        benchmark::DoNotOptimize(current);
    }
    platform::pumpUntilIdle();
    platform::Clock::install(nullptr);
}

void BM_PropertyFill(benchmark::State& state) {
    Device device(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto m = std::make_shared<ContactPropertyCacheManager>();
        m->initWithAllSearchAttrInPersons();
        m->waitForFill();
    }
    platform::pumpUntilIdle();
}

void BM_PropertyUpdateOne(benchmark::State& state) {
    Device device(static_cast<int>(state.range(0)));
    auto m = std::make_shared<ContactPropertyCacheManager>();
    m->initWithAllSearchAttrInPersons();
    m->waitForFill();
    size_t i = 0;
    for (auto _ : state) m->updateSearchCache(device.ids()[(i++ * 7919) % device.ids().size()], 2);
    platform::pumpUntilIdle();
}

void BM_QueryByMap(benchmark::State& state) {
    Device device(20000);
    Device::emptyTables();
    Device::start();
    int i = 0;
    for (auto _ : state) {
        int32_t id = NumberPersonMappingModel::queryContactIDByNumber(personNumber((i++ * 7919) % 20000, 0));
        if (id <= 0) state.SkipWithError("not found");
        benchmark::DoNotOptimize(id);
    }
}

// A Hong Kong form of a stored mobile number: not in the map, found by its last digits.
void BM_QueryByEngine(benchmark::State& state) {
    Device device(20000);
    Device::emptyTables();
    Device::start();
    int i = 0;
    for (auto _ : state) {
        int32_t id = NumberPersonMappingModel::queryContactIDByNumber("+852" + personNumber((i++ * 7919) % 20000, 0));
        if (id <= 0) state.SkipWithError("not found");
        benchmark::DoNotOptimize(id);
    }
}

BENCHMARK(BM_ColdStart)->Arg(5000)->Arg(20000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStart)->Arg(5000)->Arg(20000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge2000Changed)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeRun2000Changed)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeReadOneChanged)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyFill)->Arg(5000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyUpdateOne)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryByMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryByEngine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
