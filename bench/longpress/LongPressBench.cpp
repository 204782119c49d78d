// The long-press mode over a call history of 100,000 calls (1,000 callers, a third of them
// without a contact): the call summary of one number and of one contact, each beside a
// lean baseline of one aggregate statement that gives the same answers on these data, and
// a long press on a call-log row up to its strip laid out (goal under 16 ms; the strip's
// choice of commands reads the summary of the row).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/ui/operation/LongGestureOperationView.h"
#include "app/dialer/ui/operation/RemoveCallsCommand.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/uikit/rows/LongGestureCellDelegate.h"
#include "bench/support/AnswerCheck.h"
#include "bench/support/CallRows.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kCalls = 100'000;
const int kUnknownCaller = 3;  // caller 3 has no contact: 100 calls
const int kContactCaller = 4;  // caller 4 is contact 4: 100 calls

// Process-wide set-up shared by the benchmarks below: a temporary home directory and a call log
// filled with the generated calls. It is built at the first get(), which each benchmark calls
// before its timed loop.
class Environment {
public:
    static Environment& get() {
        static Environment env;
        return env;
    }

private:
    Environment() {
        char tmpl[] = "/tmp/dialer-bench-longpress-XXXXXX";
        const std::string home = mkdtemp(tmpl);
        // The directories are set and the package directory created before the first database call
        // below, so the database work starts with them in place.
        platform::Device::setHomeDirectory(home);
        platform::Device::setPackageDataDirectory(home + "/package");
        platform::Files::createDirectories(home + "/package");
        DataBaseModel::executeInDatabase(
            [](sqlite3* db) {
                // Clears the table first, so that the counts come from the generated calls alone.
                sqlite3_exec(db, "DELETE FROM calllog", nullptr, nullptr, nullptr);
                bench::writeCalls(db, kCalls, 1);
            },
            DataBaseModel::kForegroundDatabase);
    }
};

// Newest, oldest and count by one statement.
std::array<int32_t, 3> baseline(const char* sql, const std::string& value) {
    // Stays all zeros if no row comes back. An aggregate without GROUP BY still gives one row when
    // nothing matches: count is 0 and max and min are NULL, which sqlite3_column_int reads as 0.
    std::array<int32_t, 3> out{};
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            // A contact id arrives as text too; SQLite converts it for the comparison when the
            // column has integer affinity, so "4" matches 4.
            sqlite3_bind_text(st, 1, value.c_str(), -1, SQLITE_TRANSIENT);
            // The columns must come as newest, oldest, count, the order of the summary this array
            // is compared with.
            if (sqlite3_step(st) == SQLITE_ROW)
                out = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2)};
            // The statement is prepared and finalized in every call, so the baseline's time
            // includes compiling the SQL.
            sqlite3_finalize(st);
        },
        DataBaseModel::kForegroundDatabase);
    return out;
}

// Person id -1 stands for a caller without a contact, so the number alone selects the calls.
void BM_SummaryOfNumber(benchmark::State& state) {
    Environment::get();
    const std::string number = bench::callerNumber(kUnknownCaller);
    for (auto _ : state)
        benchmark::DoNotOptimize(RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(-1, number));
    // Element 2 is the count. Reported from one more call outside the timed loop, it should read
    // 100: 100,000 calls over 1,000 callers.
    state.counters["calls"] = (*RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(-1, number))[2];
}
BENCHMARK(BM_SummaryOfNumber)->Unit(benchmark::kMillisecond);

void BM_SummaryOfNumberBaseline(benchmark::State& state) {
    Environment::get();
    const std::string number = bench::callerNumber(kUnknownCaller);
    const char* sql =
        "select max(callTime), min(callTime), count(*) from calllog where personID = -1 and phoneNumber = ?";
    // Compared before timing, since the two times mean something only if both ways give the same
    // answer.
    bench::checkSameAnswer(baseline(sql, number),
                           *RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(-1, number),
                           "the summary of a number");
    for (auto _ : state) benchmark::DoNotOptimize(baseline(sql, number));
    state.counters["calls"] = baseline(sql, number)[2];
}
BENCHMARK(BM_SummaryOfNumberBaseline)->Unit(benchmark::kMillisecond);

// Here the contact id selects the calls and no number is given. The caller's index serves directly
// as the person id because caller 4 is contact 4.
void BM_SummaryOfContact(benchmark::State& state) {
    Environment::get();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(kContactCaller, std::nullopt));
}
BENCHMARK(BM_SummaryOfContact)->Unit(benchmark::kMillisecond);

void BM_SummaryOfContactBaseline(benchmark::State& state) {
    Environment::get();
    const char* sql = "select max(callTime), min(callTime), count(*) from calllog where personID = ?";
    bench::checkSameAnswer(
        baseline(sql, std::to_string(kContactCaller)),
        *RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(kContactCaller, std::nullopt),
        "the summary of a contact");
    for (auto _ : state) benchmark::DoNotOptimize(baseline(sql, std::to_string(kContactCaller)));
}
BENCHMARK(BM_SummaryOfContactBaseline)->Unit(benchmark::kMillisecond);

// The least cell the long-press mode can work with: it supports the mode, ignores being switched
// into it, and hands out its row's record through currentData.
class Row : public platform::TableViewCell, public LongGestureCellDelegate {
public:
    // The reuse identifier must equal the one cellForRowAtIndexPath dequeues with, or no cell
    // would be reused.
    Row() : platform::TableViewCell(platform::TableViewCellStyle::Default, std::string("row")) {}
    const std::any& currentData() const override { return data; }
    void setLongGestureMode(bool) override {}
    bool supportLongGestureMode() const override { return true; }
    bool colorfulOperationStrip() const override { return false; }
    std::any data;
};

// Call-log rows of unknown numbers, 56 points high, the open row's strip placed under it.
class Rows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    // Null until the benchmark has built the table and the controller, hence the checks before
    // each use.
    std::shared_ptr<LongGestureController> controller;
    bool implements(platform::TableOptional m) const override { return m == platform::TableOptional::HeightForRow; }
    int numberOfRowsInSection(platform::TableView&, int) override { return 100; }
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override {
        // The open row grows by 60 points, from 56 to 116, which makes room for the strip below
        // the row's own content.
        return controller && controller->currentSelectIndexPath() == ip ? 116 : 56;
    }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& t,
                                                                   platform::IndexPath ip) override {
        // The cast yields null both when nothing can be reused and when the cell is of another
        // type; a new Row is made in either case.
        auto cell = std::dynamic_pointer_cast<Row>(t.dequeueReusableCellWithIdentifier("row"));
        if (!cell) cell = std::make_shared<Row>();
        auto record = std::make_shared<CallLogDataModel>();
        record->personID = -1;
        // Steps by three to stay on callers without a contact: row 0 is caller 3, row 1 caller 6,
        // row 99 caller 300, well inside the 1,000 callers.
        record->number = bench::callerNumber(kUnknownCaller + 3 * ip.row);
        cell->data = record;
        // The controller owns one strip; adding it here places it in the open row's cell whenever
        // the table asks for that cell again.
        if (controller && controller->currentSelectIndexPath() == ip && controller->operView())
            cell->contentView()->addSubview(controller->operView()->bottomView());
        return cell;
    }
};

void BM_LongPressToStrip(benchmark::State& state) {
    Environment::get();
    auto clock = std::make_shared<platform::FakeClock>();
    // Installed before the window, table and controller exist, so that the press runs on fake
    // time. The 0.7 seconds of holding cost no real time, and only the work done is measured.
    platform::Clock::install(clock);
    auto window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto table = std::make_shared<platform::TableView>(window->bounds(), platform::TableViewStyle::Plain);
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    window->addSubview(table);
    rows->controller =
        LongGestureController::initWithViewControllerTableViewDelegateSupportedType(nullptr, table, {}, 0);
    // Reloaded and laid out once the controller is set, so the rows are on screen before the first
    // touch and their first creation is not timed.
    table->reloadData();
    window->layoutIfNeeded();
    int strips = 0;
    for (auto _ : state) {
        // With rows 56 points high, row 1 spans 56 to 112, and y = 84 is its middle.
        const int finger = platform::EventInjector::touchDown({160, 84});
        platform::EventInjector::advanceClock(0.7);  // the press is recognised: the strip opens
        window->layoutIfNeeded();
        // The timed part ends with the strip laid out; closing it is left out.
        state.PauseTiming();
        strips += rows->controller->inLongGestureMode() ? 1 : 0;
        platform::EventInjector::touchUp(finger);
        // The mode must be left before the next pass, so that each press starts from a closed
        // table; the fake second after it lets work scheduled by the exit run.
        rows->controller->exitLongGestureMode();
        platform::EventInjector::advanceClock(1);
        state.ResumeTiming();
    }
    // Averaged over the passes: 1 means every press opened a strip, and anything lower means some
    // timed passes measured a press without one.
    state.counters["strips"] = benchmark::Counter(strips, benchmark::Counter::kAvgIterations);
    // The controller is torn down while its table still exists, and the fake clock is uninstalled
    // last, after this function has let go of the table and window.
    rows->controller->tearDown();
    table.reset();
    window.reset();
    platform::Clock::install(nullptr);
}
BENCHMARK(BM_LongPressToStrip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
