// The free-call chooser made for one call over a book of 20,000 contacts: the name from the
// number mapping and the contact cache, the caller identity without a cloud query, the
// product-user state and the board's layout; plus the framing of the advertisement request
// for the call. Goal: under 5 ms, on top of the 0.2-s wait for the advertisement.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/calling/CommercialFrame.h"
#include "app/calling/ui/popups/VoipCallPopUpView.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/search/TallisEngine.h"
#include "bench/support/DialBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

constexpr int kContacts = 20000;

std::string numberOf(int i) { return "139" + std::to_string(10000000 + i); }

void BM_ChooserForACall(benchmark::State& state) {
    platform::Clock::install(std::make_shared<platform::FakeClock>());
    const std::string home = bench::startDialDevice("chooser");
    int32_t phoneID = 0;
    for (int i = 0; i < kContacts; ++i)
        bench::addDialContact(i + 1, bench::personName(i), {numberOf(i)}, phoneID, true);
    // The engine's queue has taken in the book before anything is timed (and long before the
    // process exits: its worker must not outlive the search tables).
    TallisEngine::instance()->excuteQueryEngine([] {});
    {
        // The name must come from the book, or the figure measures a miss.
        auto record = std::make_shared<CallLogDataModel>();
        record->number = numberOf(4242);
        auto chooser = std::make_shared<VoipCallPopUpView>(platform::Screen::mainScreen().bounds(), record, 0);
        chooser->show();
        if (chooser->nameLabel()->text() != bench::personName(4242))
            state.SkipWithError("the contact's name was not found");
    }
    int i = 0;
    for (auto _ : state) {
        const std::string number = numberOf((i++ * 7919) % kContacts);
        auto record = std::make_shared<CallLogDataModel>();
        record->number = number;
        auto chooser = std::make_shared<VoipCallPopUpView>(platform::Screen::mainScreen().bounds(), record, 0);
        chooser->show();
        commercial::RequestFields fields;
        fields.channel = "zuvi_dialer_iphone";
        fields.timeMs = 1700000000000;
        fields.networkType = 5;
        fields.otherPhone = "+86" + number;
        auto frame = commercial::frameMessage(commercial::makeRequest(fields));
        benchmark::DoNotOptimize(frame);
        benchmark::DoNotOptimize(chooser);
    }
    platform::Files::remove(home);
    platform::Clock::install(nullptr);
}
BENCHMARK(BM_ChooserForACall)->Unit(benchmark::kMillisecond);

}  // namespace
