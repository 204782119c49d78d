// A 10,000-row table scrolled end to end by injected pans on the fake clock: the cells its
// data source makes (goal: a screenful plus two) and the time of one scroll step, a finger
// moving 8 points with the cells laid out again (goal under 2 ms); the same step with an
// interposer between the table and its source (goal within 10 % of the plain step).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableInterposer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {

using namespace platform;

class Rows : public TableViewDataSource {
public:
    int made = 0;
    int numberOfRowsInSection(TableView&, int) override { return 10000; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, std::string("row"));
            ++made;
        }
        cell->textLabel()->setText("Contact " + std::to_string(ip.row));
        return cell;
    }
};

struct Scene {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    // The long-press mode's kind of interposer: it claims row selection and hands on the rest.
    class Interposer : public TableInterposer {
    protected:
        bool handles(TableOptional m) const override { return m == TableOptional::WillSelectRow; }
    };
    std::shared_ptr<Interposer> interposer;
    explicit Scene(bool interposed = false) {
        Clock::install(clock);
        Device::resetToDefaults();
        window = std::make_shared<Window>(Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        table = std::make_shared<TableView>(window->bounds(), TableViewStyle::Plain);
        table->setDataSource(rows);
        window->addSubview(table);
        if (interposed) {
            interposer = std::make_shared<Interposer>();
            TableInterposer::interpose(interposer, table);
        }
        table->reloadData();
    }
    ~Scene() {
        EventInjector::advanceClock(10);
        table.reset();
        window.reset();
        Clock::install(nullptr);
    }
};

// Finger moves of 8 points; a finger that reaches the top lifts after a rest (no glide) and
// goes down again at the bottom; at the end of the rows the table goes back to the top.
void BM_TableScrollStep(benchmark::State& state, bool interposed) {
    Scene scene(interposed);
    double y = 500;
    int finger = EventInjector::touchDown({160, y});
    for (auto _ : state) {
        y -= 8;
        EventInjector::touchMove(finger, {160, y});
        if (y < 100) {
            state.PauseTiming();
            EventInjector::advanceClock(0.2);
            EventInjector::touchUp(finger);
            EventInjector::advanceClock(1);
            if (scene.table->contentOffset().y >= scene.table->maximumContentOffset().y)
                scene.table->setContentOffset({0, 0});
            y = 500;
            finger = EventInjector::touchDown({160, y});
            state.ResumeTiming();
        } else {
            EventInjector::advanceClock(1.0 / 60);
        }
    }
    EventInjector::touchUp(finger);
    state.counters["cells_made"] = scene.rows->made;
}
BENCHMARK_CAPTURE(BM_TableScrollStep, plain, false);
BENCHMARK_CAPTURE(BM_TableScrollStep, interposed, true);

// The whole list, top to bottom, in quick pans with their glides.
void BM_TableScrollEndToEnd(benchmark::State& state) {
    Scene scene;
    int pans = 0;
    for (auto _ : state) {
        scene.table->setContentOffset({0, 0});
        while (scene.table->contentOffset().y < scene.table->maximumContentOffset().y) {
            EventInjector::pan({160, 500}, {160, 100}, 0.2, 12);
            EventInjector::advanceClock(2.5);
            ++pans;
        }
    }
    state.counters["cells_made"] = scene.rows->made;
    state.counters["screenful"] = 568 / TableView::kDefaultRowHeight;
    state.counters["pans"] = benchmark::Counter(pans, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TableScrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
