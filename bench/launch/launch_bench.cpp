// The application's launch on a device whose address book holds 20,000 people (Chinese
// names, one or two mobile numbers each) and whose call history holds 10,000 calls (also
// 50,000 people and 100,000 calls, to show how each cost grows), on the real clock:
// - "window_ms": from the start until the first window has been rendered (the launch's
//   main-thread part, then one render of the window);
// - "data_ms": from the start until N_INITIAL_DATA_COMPLETED has been posted by the
//   start-up load thread.
// Cold: the contact tables are empty (first start); warm: they were filled by an earlier
// start. Five launches each; the counters are their medians.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/shell/ShellAppDelegate.h"
#include "app/shell/ZVUncaughtExceptionHandler.h"
#include "app/shell/ZuviApplication.h"
#include "bench/support/DialBook.h"
#include "bench/support/SyntheticBook.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

namespace {

namespace ab = platform::ab;
using Clock = std::chrono::steady_clock;

using bench::msSince;

class Device {
public:
    Device(int size, int calls) {
        home_ = bench::makeTempHome("launch");
        platform::UserDefaults::resetAll();
        DataBaseModel::resetSharedInstance();
        platform::Device::setHomeDirectory(home_);
        platform::Device::setAdvertisingIdentifier("");
        ab::AddressBookDevice::reset();
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        bench::fillOutsideBook(size, false);
        // Calls from the people's numbers, every tenth from a stranger.
        bench::insertCalls(calls, [size](int i) {
            const int person = (i * 7919) % size;
            return i % 10 == 9 ? std::make_pair(int32_t(-1), "1390000" + std::to_string(1000 + i % 9000))
                               : std::make_pair(int32_t(-1), bench::personNumber(person, 0));
        });
    }
    ~Device() {
        reset();
        platform::Files::remove(home_);
    }
    static void reset() {
        ZVUncaughtExceptionHandler::detachHandler();
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        platform::Application::sharedApplication().resetForTesting();
        ContactCacheDataManager::resetForTesting();
        ZVAddressBookWrapper::resetForTesting();
    }
    static void emptyTables() { bench::emptyContactTables(); }
    // One launch: {first window rendered, N_INITIAL_DATA_COMPLETED} in ms.
    static std::pair<double, double> launch() {
        reset();
        std::atomic<double> dataMs{-1};
        auto begin = Clock::now();
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, N_INITIAL_DATA_COMPLETED, nullptr,
            [&](const platform::Notification&) { dataMs = msSince(begin); });
        if (!ZuviApplication::start({})) std::abort();
        auto delegate =
            std::dynamic_pointer_cast<ShellAppDelegate>(platform::Application::sharedApplication().delegate());
        auto image = platform::Renderer::renderWindow(*delegate->window());
        benchmark::DoNotOptimize(image);
        const double windowMs = msSince(begin);
        platform::pumpUntil([&] { return delegate->startupLoadFinished(); }, platform::Duration(600.0),
                            platform::Duration(600.0));
        ContactCacheDataManager::instance()->waitForFollowUp();
        platform::pumpUntilIdle();
        platform::NotificationCenter::defaultCenter().removeObserverToken(token);
        return {windowMs, dataMs.load()};
    }

private:
    std::string home_;
};

void run(benchmark::State& state, bool warm) {
    Device device(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (warm) Device::launch();  // fills the tables
    std::vector<double> window, data;
    for (auto _ : state) {
        if (!warm) Device::emptyTables();
        auto [w, d] = Device::launch();
        window.push_back(w);
        data.push_back(d);
        state.SetIterationTime(d / 1000);
    }
    state.counters["window_ms"] = bench::percentile(window, 0.5);
    state.counters["data_ms"] = bench::percentile(data, 0.5);
}

void BM_LaunchCold(benchmark::State& state) { run(state, false); }
void BM_LaunchWarm(benchmark::State& state) { run(state, true); }

}  // namespace

// {people, calls}
BENCHMARK(BM_LaunchCold)
    ->Args({20000, 10000})
    ->Args({50000, 100000})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchWarm)
    ->Args({20000, 10000})
    ->Args({50000, 100000})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
