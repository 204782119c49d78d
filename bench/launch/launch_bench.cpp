// The application's launch as a person meets it: every launch is a fresh process (this
// program started again in its child mode), on a device whose address book holds 20,000
// people (Chinese names, one or two mobile numbers each) and whose call history holds
// 10,000 calls (also 50,000 people and 100,000 calls, to show how each cost grows), on the
// real clock. Timed from just before the process is started:
// - "window_ms": until the first window has been rendered (the launch's main-thread part,
//   then one render of the window);
// - "found_ms": until a dial-pad search finds the book's last person: the T9 digits of
//   their name are set as the dial pad's input (again whenever an answer comes without
//   them) and the answer must list them; "found_cpu_ms" is the process's CPU time by then;
// - "index_ms": until the number attribution's whole index is in place: mapped at launch
//   from the index file the build writes beside the data, with the data's opening in the
//   start-up load. -1 when it is not within 2 s of the search's answer (a package without
//   a usable index file: the index is then built only once 2,048 of its small pieces
//   (kAttributionBucketsBeforeIndex) have been made for numbers asked, which a launch does
//   not reach);
// - "main_ms": until this program's main() begins (the system loading the program and
//   its shared libraries), the part of each figure above that precedes the application.
// BM_SimulatorLaunch times the same launches through the phone simulator as a person meets
// it at its prompt or browser page: the simulator started on the device (its fake clock
// moving with real time, commands not waiting for the start-up load), then the same search,
// the main thread served by the live turns of the simulator's prompt.
// Its "found_ms" is to be within 0.1 s of BM_FreshLaunch's.
// First start: the device as it was before the application ever ran (contact tables
// empty); later start: the same device after a first start and its follow-up work. Seven
// of each, taking turns, each on a copy of the device; medians, and the least ("_min").

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/dialer/PhonePadModel.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/shell/ShellAppDelegate.h"
#include "app/shell/ZuviApplication.h"
#include "bench/support/DialBook.h"
#include "bench/support/SyntheticBook.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "tallis/number/NumberAttribution.h"
#include "tools/phonesim/Simulator.h"

extern char** environ;

namespace {

namespace ab = platform::ab;
using Clock = std::chrono::steady_clock;

std::string gSelf;         // this program's path
long long gMainTicks = 0;  // the clock reading when main() began

double msSinceTicks(long long startTicks) {
    const auto now = Clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(now - Clock::duration(startTicks)).count();
}

double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
           (static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

void setUpDevice(const std::string& home) {
    platform::Device::setHomeDirectory(home);
    platform::Device::setAdvertisingIdentifier("");
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
}

// Child: a device in `home` with `size` people and `calls` calls, none from the last
// person (so only the contact search can list them). Prints the last person's record id.
int prepareChild(const std::string& home, int size, int calls) {
    setUpDevice(home);
    bench::fillOutsideBook(size, false);
    // Calls from the people's numbers, every tenth from a stranger.
    bench::insertCalls(calls, [size](int i) {
        const int person = (i * 7919) % (size - 1);
        return i % 10 == 9 ? std::make_pair(int32_t(-1), "1390000" + std::to_string(1000 + i % 9000))
                           : std::make_pair(int32_t(-1), bench::personNumber(person, 0));
    });
    ab::RecordID last = 0;
    for (const auto& p : ab::AddressBookDevice::outsideBook()->allPeople()) last = std::max(last, p->recordID());
    std::printf("%d\n", static_cast<int>(last));
    std::fflush(stdout);
    std::_Exit(0);
}

bool lists(const SearchResultModel& list, int32_t personID) {
    for (const auto& row : list.resultsOf<SearchItemModel>())
        if (row->personID == personID) return true;
    return false;
}

// Types the digits of the book's last person's name on the dial pad (again whenever an
// answer comes without them) until the answer lists that person; `eachTurn` runs first at
// every turn of the loop, and `runUntil(condition)` serves the main thread until the
// condition holds. False when not found within two minutes.
template <typename EachTurn, typename RunUntil>
bool searchUntilListed(int size, int32_t lastID, EachTurn&& eachTurn, RunUntil&& runUntil) {
    const std::string keyword = bench::digitsOfName(bench::personName(size - 1));
    auto model = PhonePadModel::getSharedPhonePadModel();
    std::shared_ptr<SearchResultModel> before;  // the list when the keyword was last set
    bool asked = false;
    return runUntil([&] {
        eachTurn();
        if (!model->searchEngine()) return false;
        const auto& list = model->calllog_list();
        if (asked && list == before) return false;  // no answer yet
        if (asked && list && list->searchKey == keyword && lists(*list, lastID)) return true;
        before = list;
        model->setInputNumber(keyword);
        asked = true;
        return false;
    });
}

// The application's own main loop, as the launch runs it.
bool pumpUntilListed(const std::function<bool()>& condition) {
    return platform::pumpUntil(condition, platform::Duration(120.0), platform::Duration(120.0));
}

// Child: one launch on `home`, timed from `startTicks` (the parent's clock reading just
// before it started this process). Prints window ms, found ms, CPU ms at found, index ms,
// main ms.
int launchChild(const std::string& home, int size, int32_t lastID, long long startTicks) {
    setUpDevice(home);
    if (!ZuviApplication::start({})) return 1;
    auto delegate = std::dynamic_pointer_cast<ShellAppDelegate>(platform::Application::sharedApplication().delegate());
    auto image = platform::Renderer::renderWindow(*delegate->window());
    benchmark::DoNotOptimize(image);
    const double windowMs = msSinceTicks(startTicks);

    double indexMs = -1;
    auto seeIndex = [&] {
        if (indexMs < 0 && tallis::isAttributionIndexBuilt()) indexMs = msSinceTicks(startTicks);
    };
    const bool found = searchUntilListed(size, lastID, seeIndex, pumpUntilListed);
    const double foundMs = msSinceTicks(startTicks);
    const double cpuMs = processCpuMs();
    if (!found) return 1;
    // Without its file, the index is built on a background queue that does not wake the main
    // loop: looked at every 0.1 ms, for at most 2 s (-1: not in place by then; see "index_ms"
    // above).
    for (int i = 0; i < 20'000 && indexMs < 0; ++i) {
        seeIndex();
        if (indexMs < 0) usleep(100);
    }
    // The rest of the launch (a first start fills the contact tables) before the process ends.
    platform::pumpUntil([&] { return delegate->startupLoadFinished(); }, platform::Duration(600.0),
                        platform::Duration(600.0));
    ContactCacheDataManager::instance()->waitForFollowUp();
    platform::pumpUntilIdle();
    const double mainMs =
        std::chrono::duration<double, std::milli>(Clock::duration(gMainTicks) - Clock::duration(startTicks)).count();
    std::printf("%f %f %f %f %f\n", windowMs, foundMs, cpuMs, indexMs, mainMs);
    std::fflush(stdout);
    std::_Exit(0);
}

// Child: one launch on `home` through the simulator, timed and printed as launchChild does.
int simulateChild(const std::string& home, int size, int32_t lastID, long long startTicks) {
    phonesim::Simulator sim;
    sim.setLive(true);
    phonesim::SimulatorOptions options;
    options.deviceDirectory = home;
    std::string why;
    if (!sim.start(options, &why)) return 1;
    auto delegate = std::dynamic_pointer_cast<ShellAppDelegate>(platform::Application::sharedApplication().delegate());
    auto image = platform::Renderer::renderWindow(*delegate->window());
    benchmark::DoNotOptimize(image);
    const double windowMs = msSinceTicks(startTicks);
    // The simulator's prompt serves the main thread by its live turns (the clock following
    // real time).
    const auto limit = Clock::now() + std::chrono::minutes(2);
    const bool found = searchUntilListed(
        size, lastID, [] {},
        [&](const std::function<bool()>& condition) {
            while (!condition()) {
                if (Clock::now() > limit) return false;
                sim.liveTurn();
            }
            return true;
        });
    const double foundMs = msSinceTicks(startTicks);
    const double cpuMs = processCpuMs();
    if (!found) return 1;
    sim.keepFolder();
    sim.stop();
    const double mainMs =
        std::chrono::duration<double, std::milli>(Clock::duration(gMainTicks) - Clock::duration(startTicks)).count();
    std::printf("%f %f %f %f %f\n", windowMs, foundMs, cpuMs, -1.0, mainMs);
    std::fflush(stdout);
    std::_Exit(0);
}

// Starts this program with `args` and reads the numbers it prints; the clock reading
// just before the start goes as the last argument when `timed`.
std::vector<double> runChild(std::vector<std::string> args, bool timed) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), gSelf);
    if (timed) args.push_back(std::to_string(Clock::now().time_since_epoch().count()));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, gSelf.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::vector<double> values;
    if (rc == 0) {
        FILE* in = fdopen(out[0], "r");
        double v;
        while (std::fscanf(in, "%lf", &v) == 1) values.push_back(v);
        std::fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) values.clear();
    } else {
        close(out[0]);
    }
    return values;
}

void launches(benchmark::State& state, const char* mode);

void BM_FreshLaunch(benchmark::State& state) { launches(state, "--launch"); }
void BM_SimulatorLaunch(benchmark::State& state) { launches(state, "--simulate"); }

void launches(benchmark::State& state, const char* mode) {
    const std::string size = std::to_string(state.range(0));
    const std::string calls = std::to_string(state.range(1));
    const std::string device = bench::makeTempHome("launch");
    const auto prepared = runChild({"--prepare", device, size, calls}, false);
    if (prepared.size() != 1) {
        state.SkipWithError("the device could not be prepared");
        return;
    }
    const std::string lastID = std::to_string(static_cast<int>(prepared[0]));
    std::vector<double> window[2], found[2], cpu[2], index[2], mainAt[2];
    for (auto _ : state) {
        for (int sample = 0; sample < 7; ++sample) {
            const std::string home = bench::makeTempHome("launch-sample");
            std::filesystem::copy(device, home, std::filesystem::copy_options::recursive);
            for (int later = 0; later < 2; ++later) {
                const auto v = runChild({mode, home, size, lastID}, true);
                if (v.size() != 5) {
                    state.SkipWithError("a launch failed");
                    return;
                }
                window[later].push_back(v[0]);
                found[later].push_back(v[1]);
                cpu[later].push_back(v[2]);
                index[later].push_back(v[3]);
                mainAt[later].push_back(v[4]);
            }
            platform::Files::remove(home);
        }
    }
    platform::Files::remove(device);
    const char* names[2] = {"first", "later"};
    for (int later = 0; later < 2; ++later) {
        const std::string n = names[later];
        state.counters[n + "_window_ms"] = bench::percentile(window[later], 0.5);
        state.counters[n + "_found_ms"] = bench::percentile(found[later], 0.5);
        state.counters[n + "_found_min_ms"] = bench::percentile(found[later], 0);
        state.counters[n + "_found_cpu_ms"] = bench::percentile(cpu[later], 0.5);
        state.counters[n + "_index_ms"] = bench::percentile(index[later], 0.5);
        if (bench::percentile(index[later], 0.5) < 0)
            state.SetLabel("index_ms -1: the attribution index was not in place (no usable index file)");
        state.counters[n + "_main_ms"] = bench::percentile(mainAt[later], 0.5);
    }
}

}  // namespace

// {people, calls}
BENCHMARK(BM_FreshLaunch)->Args({20000, 10000})->Args({50000, 100000})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulatorLaunch)->Args({20000, 10000})->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    gMainTicks = Clock::now().time_since_epoch().count();
    gSelf = std::filesystem::canonical("/proc/self/exe").string();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--prepare" && argc == 5) return prepareChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "--launch" && argc == 6)
        return launchChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoll(argv[5]));
    if (mode == "--simulate" && argc == 6)
        return simulateChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoll(argv[5]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
