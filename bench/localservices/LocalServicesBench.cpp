// The local-services index: one filter test with every condition set (the list asks it
// for every row height; goal under 2 µs), and reading an index document of 40 sections
// holding 400 entries, each with a full filter (goal under 10 ms), also from its text.
// The home page's list over that index: a reload asks for the sections, every section's
// rows and every row's height and reuse identifier (goal under 2 ms), against the same
// answers read from a table in memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/UserDefaultsManager.h"
#include "app/localservices/IndexData.h"
#include "app/localservices/IndexFilter.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/ui/UIDataManagerTable.h"
#include "app/web/LocalStorage.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

namespace {

const char kFullFilter[] =
    R"({"os":"iOS","start":1000,"duration":4000000000,"openCities":["上海","北京","广州","深圳"],)"
    R"("closeCities":["拉萨"],"minApiLevelIOS":1,"maxApiLevelIOS":9,"minVersionIOS":5000,"maxVersionIOS":6000,)"
    R"("minZip":1,"maxZip":99})";

struct Device {
    Device() {
        char tmpl[] = "/tmp/dialer-localservices-bench-XXXXXX";
        root = mkdtemp(tmpl);
        platform::Device::setHomeDirectory(root);
        LocalStorage::setItemForKey("_city", platform::Value("北京"));
        UserDefaultsManager::setObjectForKey(platform::Value("12"), "zip_current_version");
    }
    ~Device() { std::system(("rm -rf '" + root + "'").c_str()); }
    std::string root;
};

Device& device() {
    static Device d;
    return d;
}

// 20 category sections of 10 tiles and 20 recommendation sections of two lists of 5.
std::string document() {
    std::string filter = std::string(R"("filter":)") + kFullFilter;
    std::string out = R"({"sections":[)";
    for (int s = 0; s < 40; ++s) {
        if (s) out += ",";
        std::string id = std::to_string(s);
        if (s % 2 == 0) {
            out +=
                R"({"type":"category","index":)" + id + R"(,"title":"服务","count":7,)" + filter + R"(,"categories":[)";
            for (int t = 0; t < 10; ++t)
                out += std::string(t ? "," : "") + R"({"identifier":"t)" + id + "_" + std::to_string(t) +
                       R"(","name":"家政","categoryId":"c","highlightStyle":"redpoint","highlightStart":1000,)" +
                       filter +
                       R"(,"sections":[{"type":"itemCategory","itemCategories":[{"identifier":"e","title":"保洁",)" +
                       filter + R"(,"link":{"url":"https://svc.test/x"}}]}]})";
            out += "]}";
        } else {
            out += R"({"type":"recommend","index":)" + id + "," + filter + R"(,"recommends":[)";
            for (int l = 0; l < 2; ++l) {
                out += std::string(l ? "," : "") + "[";
                for (int t = 0; t < 5; ++t)
                    out += std::string(t ? "," : "") + R"({"identifier":"r","title":"外卖","iconBgColor":"#ff8800",)" +
                           filter + R"(,"link":{"url":"https://svc.test/y"}})";
                out += "]";
            }
            out += "]}";
        }
    }
    return out + "]}";
}

void BM_FilterTest(benchmark::State& state) {
    device();
    const IndexFilter filter = IndexFilter::initWithJson(*platform::Json::parse(kFullFilter));
    if (!filter.isValid()) state.SkipWithError("the filter should pass");
    for (auto _ : state) benchmark::DoNotOptimize(filter.isValid());
}
BENCHMARK(BM_FilterTest);

// The reader, from the parsed document.
void BM_ReadIndexDocument(benchmark::State& state) {
    device();
    const platform::Value parsed = *platform::Json::parse(document());
    for (auto _ : state) {
        IndexData data = IndexData::initWithJson(parsed);
        if (data.groupArray.size() != 40) state.SkipWithError("40 groups expected");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ReadIndexDocument)->Unit(benchmark::kMillisecond);

// The same from the file's text: the JSON reader's share.
void BM_ParseAndReadIndexDocument(benchmark::State& state) {
    device();
    const std::string text = document();
    for (auto _ : state) {
        IndexData data = IndexData::initWithJson(*platform::Json::parse(text));
        if (data.groupArray.size() != 40) state.SkipWithError("40 groups expected");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ParseAndReadIndexDocument)->Unit(benchmark::kMillisecond);

// What one reload asks the data manager: sections, rows, each row's height and identifier.
void BM_ReloadListQuestions(benchmark::State& state) {
    device();
    auto& manager = UIDataManager::instance();
    manager.updateWithLocalData(
        std::make_shared<IndexData>(IndexData::initWithJson(*platform::Json::parse(document()))));
    manager.updateToUIData();
    int64_t rows = 0;
    for (auto _ : state) {
        double total = 0;
        rows = 0;
        const int sections = manager.sectionCount();
        for (int s = 0; s < sections; ++s) {
            const int n = manager.rowCountWithSectionIndex(s);
            for (int r = 0; r < n; ++r) {
                total += UIDataManagerTable::heightForRowWithIndexPath(manager, {s, r});
                benchmark::DoNotOptimize(manager.getIdentifierWithIndexPath({s, r}));
            }
            rows += n;
        }
        benchmark::DoNotOptimize(total);
    }
    if (rows < 40) state.SkipWithError("a row a section at least");
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReloadListQuestions)->Unit(benchmark::kMicrosecond);

// Baseline: the same answers from a table built once in memory.
void BM_ReloadListQuestionsFromTable(benchmark::State& state) {
    device();
    struct Section {
        std::string type;
        std::vector<double> heights;
    };
    auto& manager = UIDataManager::instance();
    manager.updateWithLocalData(
        std::make_shared<IndexData>(IndexData::initWithJson(*platform::Json::parse(document()))));
    manager.updateToUIData();
    std::vector<Section> table;
    for (int s = 0; s < manager.sectionCount(); ++s) {
        Section section{manager.getIdentifierWithIndexPath({s, 0}), {}};
        for (int r = 0; r < manager.rowCountWithSectionIndex(s); ++r)
            section.heights.push_back(UIDataManagerTable::heightForRowWithIndexPath(manager, {s, r}));
        table.push_back(std::move(section));
    }
    for (auto _ : state) {
        double total = 0;
        for (const auto& section : table)
            for (double h : section.heights) {
                total += h;
                benchmark::DoNotOptimize(section.type);
            }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReloadListQuestionsFromTable)->Unit(benchmark::kMicrosecond);

}  // namespace
