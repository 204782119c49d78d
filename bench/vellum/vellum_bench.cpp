// Offline data library: open time and one attribution-style query on a file of
// 500,000 keys, and the file's size against the same records as plain text.
#include "tools/datafile_writer/DataFileWriter.h"
#include "vellum/vellum.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const int kKeys = 500000;

struct Fixture {
    std::string path = "/tmp/vellum_bench_500k.img";
    size_t fileSize = 0;
    size_t textSize = 0;
    std::vector<std::string> numbers;

    Fixture() {
        const char* provinces[] = {"北京",      "上海",      "天津",      "重庆",      "广东;广州",
                                   "广东;深圳", "浙江;杭州", "江苏;南京", "四川;成都", "湖北;武汉",
                                   "陕西;西安", "山东;济南", "河南;郑州", "福建;厦门"};
        const char* carriers[] = {"移动", "联通", "电信"};
        std::mt19937 rng(42);
        std::vector<datafile_writer::Record> records;
        records.reserve(kKeys);
        // Seven-digit number prefixes of mobile blocks, each with its place and carrier.
        for (int i = 0; records.size() < size_t(kKeys); ++i) {
            int block = 130 + i / 10000;
            std::string key = std::to_string(block) + std::to_string(10000 + i % 10000).substr(1);
            std::string value = std::string(provinces[rng() % 14]) + ";" + carriers[block % 3];
            textSize += key.size() + 1 + value.size() + 1;
            records.push_back({key, value});
            if (i % 997 == 0) numbers.push_back(key + "5678");
        }
        std::string error;
        if (!datafile_writer::writeFiles(records, {}, path, error)) std::fprintf(stderr, "%s\n", error.c_str());
        FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        fileSize = size_t(std::ftell(f));
        std::fclose(f);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

vl_data_source sourceOf(FILE* f) {
    vl_data_source s{VL_SOURCE_STREAM, 0, 0, f, nullptr, 0};
    s.length = vl_file_seek(&s, 0, 2);
    vl_file_seek(&s, 0, 0);
    return s;
}

void BM_Open(benchmark::State& state) {
    Fixture& fx = fixture();
    FILE* f = std::fopen(fx.path.c_str(), "rb");
    vl_data_source s = sourceOf(f);
    for (auto _ : state) {
        vl_handle* h = vl_open(&s, 1);
        benchmark::DoNotOptimize(h);
        vl_close(h);
    }
    state.counters["file_bytes"] = double(fx.fileSize);
    state.counters["text_bytes"] = double(fx.textSize);
    state.counters["file_to_text"] = double(fx.fileSize) / double(fx.textSize);
    std::fclose(f);
}
BENCHMARK(BM_Open);

// As the number attribution asks: every stored key that is a prefix of the number,
// through the callback, exact, two results at most, a new id per query.
// Argument 0: the file through a stream and the page cache; 1: the file read
// whole into a memory buffer, as the number attribution opens it.
void BM_AttributionQuery(benchmark::State& state) {
    Fixture& fx = fixture();
    FILE* f = std::fopen(fx.path.c_str(), "rb");
    vl_data_source s = sourceOf(f);
    void* buffer = nullptr;
    if (state.range(0) == 1) {
        buffer = vl_calloc(size_t(s.length));
        if (std::fread(buffer, 1, size_t(s.length), f) != size_t(s.length)) state.SkipWithError("short read");
        s = vl_data_source{VL_SOURCE_MEMORY, 0, s.length, buffer, nullptr, 0};
    }
    vl_handle* h = vl_open(&s, 1);
    vl_result_record records[2];
    std::memset(records, 0, sizeof(records));
    int id = 0;
    size_t found = 0;
    size_t next = 0;
    for (auto _ : state) {
        const std::string& number = fx.numbers[next++ % fx.numbers.size()];
        std::u16string key(number.begin(), number.end());
        vl_query_request q;
        std::memset(&q, 0, sizeof(q));
        q.positions = int(key.size());
        for (size_t i = 0; i < key.size(); ++i) {
            q.alternatives[i] = reinterpret_cast<const uint16_t*>(&key[i]);
            q.keys_size[i] = 1;
        }
        q.max_results = 2;
        q.exact = 1;
        q.query_id = ++id;
        q.user_data = &found;
        q.callback = [](void* user, const char*) { ++*static_cast<size_t*>(user); };
        vl_query_result result{0, records};
        vl_query(h, &q, &result);
    }
    state.counters["results_per_query"] = double(found) / double(state.iterations());
    vl_close(h);
    vl_free(buffer);
    std::fclose(f);
}
BENCHMARK(BM_AttributionQuery)->Arg(0)->Arg(1);

}  // namespace
