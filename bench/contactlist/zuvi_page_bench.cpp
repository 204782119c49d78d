// The product-user contacts page over 20,000 cached contacts (synthetic Chinese names), a
// third of them product users:
// - one whole load, from its start to the list applied on the main thread;
// - its worker step: the directory's sections read and its new-user list emptied
//   (goal under 150 ms);
// - its main-thread step: the snapshot applied, the index bar rebuilt and the visible
//   rows laid out (goal under 16 ms, one frame).
// Absolute goals: the page has no second way of building the same list to compare with.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/ContactZuviViewController.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/voip/ZuviMembersManager.h"
#include "app/voip/ZuviNumbersDBA.h"
#include "bench/support/CachedContacts.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kContacts = 20000;

// A device whose contact cache holds the synthetic people (ids 1 … n), every third one a
// product user in the directory, and the application's root navigation on a window. Made
// on first use; taken down by main before the process exits (the directory's and the
// engine's queues need their threads then).
struct Directory {
    Directory() {
        home = bench::startContactDevice("zuvi-page");
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        context.navigation = navigation;
        UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
        ZuviMembersManager::resetForTesting();
        ZuviMembersManager::init();
        std::vector<ZuviNumbersDBA::Answer> answers;
        bench::fillContactCache(kContacts, [&](int i, const auto&) {
            if (i % 3 == 0) answers.push_back({bench::personNumber(i, 0), true});
        });
        ZuviMembersManager::storeAnswers(answers);
        ZuviMembersManager::generateInitialData();
        platform::pumpUntilIdle();
    }
    void takeDown() {
        window->setRootViewController(nullptr);
        ZuviMembersManager::resetForTesting();
        bench::takeDownContactDevice(home);
    }
    std::string home;
    std::shared_ptr<platform::Window> window =
        std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    std::shared_ptr<platform::NavigationController> navigation =
        std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    FakeAppContext context;
};

std::unique_ptr<Directory>& directorySlot() {
    static std::unique_ptr<Directory> d;
    return d;
}

Directory& directory() {
    auto& d = directorySlot();
    if (!d) d = std::make_unique<Directory>();
    return *d;
}

std::shared_ptr<ContactZuviViewController> openPage() {
    auto page = std::make_shared<ContactZuviViewController>();
    page->view();
    return page;
}

void BM_WholeLoad(benchmark::State& state) {
    directory();
    auto page = openPage();
    for (auto _ : state) {
        page->getDefaultValue();
        platform::pumpUntil([&] { return !page->keyArray().empty(); });
        state.PauseTiming();
        page->applyLoad({});
        state.ResumeTiming();
    }
    state.counters["users"] = ZuviMembersManager::getZuvierArrayCount();
}
BENCHMARK(BM_WholeLoad)->Unit(benchmark::kMillisecond);

void BM_WorkerStep(benchmark::State& state) {
    directory();
    for (auto _ : state) benchmark::DoNotOptimize(ContactZuviViewController::loadSnapshot());
}
BENCHMARK(BM_WorkerStep)->Unit(benchmark::kMillisecond);

void BM_MainThreadStep(benchmark::State& state) {
    directory();
    auto page = openPage();
    const auto snapshot = ContactZuviViewController::loadSnapshot();
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = snapshot;
        state.ResumeTiming();
        page->applyLoad(std::move(copy));
        page->tableView()->layoutIfNeeded();
    }
}
BENCHMARK(BM_MainThreadStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runThenTakeDown(argc, argv, [] {
        if (auto& d = directorySlot()) d->takeDown();
    });
}
