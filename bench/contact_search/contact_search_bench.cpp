// Contact search on synthetic address books of 1,000, 5,000 and 20,000
// contacts (Chinese names with polyphonic characters, Latin names, mixed; one
// to three numbers each): load time and memory (in bulk and contact by contact;
// the sets the application makes ahead after a load counted apart, with their
// own time and memory), and the latency of one key press's name and number query
// (median and 99th percentile, thread CPU time) with those sets made. Name keywords
// are names typed digit by digit, whole or by syllable prefixes, cut at each length
// from 1 to 11. The name query is set beside the scan of every key spelled once and
// held flat (NameScan: the engine's matching and ranking, the same answers, compared
// on every keyword); numbers beside a plain scan of every number. The ratios x_...
// are the baseline's time over the engine's. As a person meets the engine, in fresh
// processes: BM_FreshLoad (the application's launch load and the sets it makes ahead,
// beside the contact-by-contact load and sets it made before) and BM_FirstAsking (names
// typed key by key, each keyword's first asking beside later presses of it; also with the
// contact list's letter searches between the names, the answers checked on every press).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "bench/support/AnswerCheck.h"
#include "platform/base/HeapPages.h"
#include "tallis/search/CharTables.h"
#include "tallis/search/ContactEngine.h"
#include "tallis/search/tests/NameScan.h"

// Heap accounting for the load's memory figures: bytes in use and their peak.
namespace {
bool gCountHeap = false;  // only while a load is measured
size_t gHeapInUse = 0;
size_t gHeapPeak = 0;
}  // namespace

// A fresh-process child's engine, kept until the process ends (its teardown is not what is
// timed); held here, it is not a leak.
tallis::ContactEngine* gKeptEngine = nullptr;

// Every plain form of new and delete is replaced, so that no block is taken by one allocator
// and given back to another (the sanitizer's runtime brings forms of its own).
static void* takeBlock(size_t size) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p && gCountHeap) {
        gHeapInUse += malloc_usable_size(p);
        gHeapPeak = std::max(gHeapPeak, gHeapInUse);
    }
    return p;
}
static void releaseBlock(void* p) noexcept {
    if (!p) return;
    if (gCountHeap) gHeapInUse -= std::min(gHeapInUse, malloc_usable_size(p));
    std::free(p);
}
void* operator new(size_t size) {
    void* p = takeBlock(size);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return takeBlock(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return takeBlock(size); }
void operator delete(void* p) noexcept { releaseBlock(p); }
void operator delete(void* p, size_t) noexcept { releaseBlock(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { releaseBlock(p); }
void operator delete[](void* p) noexcept { releaseBlock(p); }
void operator delete[](void* p, size_t) noexcept { releaseBlock(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { releaseBlock(p); }

namespace {

using tallis::ContactEngine;

const char16_t kSurnames[] = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗曾单解乐重长朝仇区查朴翟尉";
const char16_t kGiven[] =
    u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰行乐长重朝解单和发文辉力永健世广志义兴良海山仁波宁贵福生龙元"
    u"全国胜学祥才"
    u"亮新飞彬富顺信子杰涛昌成康星光天达安岩中茂进林有坚清飘雪雨春秋冬梅兰竹菊晓晨思";
const char* kSyllables[] = {"ka",  "ri",   "mo",  "len", "sa",  "tor", "vi",  "an", "de", "lu",
                            "mar", "ste",  "fan", "jo",  "el",  "no",  "ber", "ta", "gu", "ron",
                            "li",  "chel", "pa",  "dri", "son", "wen", "ha",  "zel"};
const char* kLatinFirst[] = {"James", "Mary", "John", "Linda",  "David", "Susan",  "Michael", "Karen", "Peter", "Anna",
                             "Lucas", "Emma", "Noah", "Olivia", "Liam",  "Sophie", "Ethan",   "Chloe", "Mason", "Zoe"};

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A number source that knows no number. The application's engine has one (the number
// core's); with it, the numbers a load adds wait to be looked up until the city groups
// are first asked for, and what they hold while waiting is counted as the application's.
class NoAttribution : public tallis::ICityNumberSource {
public:
    std::unique_ptr<tallis::ICityNumber> newPhoneNumber(const std::string&, int) override { return nullptr; }
    bool queryNumberAttribution(const std::string&, std::string&, std::string&) override { return false; }
    std::string simCountryCode() override { return "CN"; }
    std::string callingCodeOfCountry(const std::string&) override { return "86"; }
};

// The engine as the application makes it, with a number source (its yellow-page search,
// empty until pages are added, is left out).
std::unique_ptr<ContactEngine> newEngine() {
    return std::make_unique<ContactEngine>(0, std::make_shared<NoAttribution>());
}

struct Contact {
    int32_t id;
    std::u16string name;
    std::vector<std::u16string> numbers;
};

struct Book {
    std::vector<Contact> contacts;
    std::vector<std::vector<std::u16string>> nameKeywords;    // by length 1 to 11
    std::vector<std::vector<std::u16string>> numberKeywords;  // by length 1 to 11
    // Names as typed in the contact list's search: a name's spelling in letters, its words'
    // initials, or the name as written, in turns.
    std::vector<std::u16string> letterNames;
};

// withKeywords false: the contacts alone (a fresh process's load touches nothing else first).
const Book& book(size_t size, bool withKeywords = true) {
    static std::map<size_t, Book> books;
    auto it = books.find(size);
    if (it != books.end() && (!withKeywords || !it->second.nameKeywords.empty())) return it->second;
    if (it != books.end()) books.erase(it);
    Book& b = books[size];
    std::mt19937 rng(static_cast<uint32_t>(size));
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    const size_t surnames = std::char_traits<char16_t>::length(kSurnames);
    const size_t given = std::char_traits<char16_t>::length(kGiven);
    for (size_t i = 0; i < size; ++i) {
        Contact c;
        c.id = static_cast<int32_t>(i + 1);
        switch (i % 3) {
        case 0:  // Chinese
            c.name = std::u16string(1, kSurnames[pick(surnames)]) + kGiven[pick(given)];
            if (rng() % 2) c.name += kGiven[pick(given)];
            break;
        case 1: {  // Latin
            std::string first = kLatinFirst[pick(20)];
            std::string last;
            for (size_t k = 0, parts = 2 + pick(2); k < parts; ++k) last += kSyllables[pick(28)];
            last[0] = static_cast<char>(last[0] - 0x20);
            c.name = u16(first + " " + last);
            break;
        }
        default:  // mixed
            c.name = u16(std::string(kLatinFirst[pick(20)]) + " ") + kSurnames[pick(surnames)];
            break;
        }
        size_t numbers = 1 + pick(3);
        for (size_t k = 0; k < numbers; ++k) {
            // Two mobiles (1xx xxxxxxxx) and a landline (0xx xxxxxxxx).
            std::string n(1, k == 2 ? '0' : '1');
            n += std::to_string(k == 2 ? 10 + pick(89) : 30 + pick(60));
            n += std::to_string(10000000 + pick(89999999));
            c.numbers.push_back(u16(n));
        }
        b.contacts.push_back(std::move(c));
    }
    if (!withKeywords) return b;
    b.nameKeywords.resize(12);
    b.numberKeywords.resize(12);
    std::vector<std::u16string> digits;
    for (size_t len = 1; len <= 11; ++len) {
        for (int k = 0; k < 200; ++k) {
            const Contact& c = b.contacts[pick(b.contacts.size())];
            // A name as typed on the keypad: its whole spelling, or each syllable
            // by a prefix of two letters or more (one in three).
            std::u16string kw;
            for (int tries = 0; kw.size() < len && tries < 100; ++tries) {
                const Contact& named = tries == 0 ? c : b.contacts[pick(b.contacts.size())];
                tallis::ContactIndexRecord record(named.id, named.name, 0, 0, true, true);
                record.buildCharIndexes();
                record.renderTokens(1, tallis::kPrimaryReadings, digits);
                kw.clear();
                for (const auto& d : digits) kw += k % 3 == 2 && d.size() > 2 ? d.substr(0, 2 + pick(d.size() - 1)) : d;
            }
            kw.resize(len, u'2');
            b.nameKeywords[len].push_back(kw);
            const std::u16string& number = c.numbers[pick(c.numbers.size())];
            b.numberKeywords[len].push_back(k % 2 == 0 ? number.substr(number.size() - std::min(len, number.size()))
                                                       : number.substr(0, std::min(len, number.size())));
        }
    }
    std::mt19937 letterRng(static_cast<uint32_t>(size) + 1);  // apart: the keywords above stay as they were
    std::vector<std::u16string> letters;
    for (int k = 0; k < 300; ++k) {
        const Contact& c = b.contacts[letterRng() % b.contacts.size()];
        tallis::ContactIndexRecord record(c.id, c.name, 0, 0, true, true);
        record.buildCharIndexes();
        record.renderTokens(0, tallis::kPrimaryReadings, letters);
        std::u16string name;
        if (k % 3 == 2)
            name = c.name;
        else
            for (const auto& token : letters)
                if (!token.empty()) name += k % 3 == 0 ? token : token.substr(0, 1);
        for (auto& unit : name) unit = tallis::toLowerCase(unit);  // as the application folds a typed keyword
        b.letterNames.push_back(name);
    }
    return b;
}

void load(ContactEngine& engine, const Book& b) {
    long phoneId = 2;
    for (const Contact& c : b.contacts) engine.insertContact(c.id, c.name, 0, 0, true, !c.numbers.empty());
    engine.buildKeys(2);
    engine.buildKeys(1);
    for (const Contact& c : b.contacts)
        for (const auto& n : c.numbers) engine.addNumber(phoneId++, c.id, n);
}

// The application's load at launch: every contact's keys at once, as one by one adds them.
void loadAtLaunch(ContactEngine& engine, const Book& b) {
    long phoneId = 2;
    for (const Contact& c : b.contacts) engine.insertContact(c.id, c.name, 0, 0, true, !c.numbers.empty());
    engine.addKeysOfInserted();
    for (const Contact& c : b.contacts)
        for (const auto& n : c.numbers) engine.addNumber(phoneId++, c.id, n);
}

void loadOneByOne(ContactEngine& engine, const Book& b) {
    long phoneId = 2;
    for (const Contact& c : b.contacts) engine.addContact(c.id, c.name, 0, 0, true, !c.numbers.empty());
    for (const Contact& c : b.contacts)
        for (const auto& n : c.numbers) engine.addNumber(phoneId++, c.id, n);
}

constexpr size_t kMakeAheadFrom = tallis::IndexTable::kMakeAheadFrom;  // as the application's

// The sets the application makes ahead once a load is done: each keyword of one digit,
// queried as the dial pad queries it, into the values the dial pad's queries list into
// (the application keeps one such list for both).
void makeAhead(ContactEngine& engine, tallis::SearchResultValues& values) {
    for (const auto& keyword : engine.indexTable().keywordsToMakeAhead(kMakeAheadFrom, 1))
        engine.queryContactValues(keyword, values, true, true);
}

// What the application makes after a dial-pad query, before the next key press: the sets
// of the keywords one digit further that keys fit, into the dial pad's values as above.
void makeFurther(ContactEngine& engine, const std::u16string& keyword, tallis::SearchResultValues& values) {
    for (const auto& next : engine.indexTable().keywordsOneKeyFurther(keyword, tallis::IndexTable::kMakeFurtherFrom))
        engine.queryContactValues(next, values, true, true);
}

// Every set that typing can make ahead: the keywords of three digits with many keys, then
// the wider keywords of each that many keys go on with (the state after much typing).
void makeEveryAhead(ContactEngine& engine) {
    tallis::SearchResultValues values;
    std::vector<std::u16string> keywords = engine.indexTable().keywordsToMakeAhead(kMakeAheadFrom);
    for (size_t k = 0; k < keywords.size(); ++k) {
        const std::u16string keyword = keywords[k];
        engine.queryContactValues(keyword, values, true, true);
        if (keyword.size() >= 3) engine.indexTable().widerKeywords(keyword, u"0123456789", kMakeAheadFrom, keywords);
    }
}

// Thread CPU time: the machine is shared, and wall time would count the
// moments this thread is not running.
double cpuMicros() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Page faults of this thread so far (the kernel's share of a load's time).
double pageFaults() {
    rusage usage;
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

// A load (range 1: 0 in bulk, 1 contact by contact) timed in thread CPU with its heap
// at the end and at its peak and the page faults it took; then, apart, the sets made
// ahead (time, heap they add, entries they keep against their caps).
void BM_Load(benchmark::State& state) {
    const Book& b = book(static_cast<size_t>(state.range(0)));
    const bool oneByOne = state.range(1) != 0;
    std::vector<double> loadMs, aheadMs, loadFaults;
    size_t heap = 0, peak = 0, aheadHeap = 0;
    size_t shortEntries = 0, longSets = 0, longEntries = 0;
    for (auto _ : state) {
        gHeapInUse = gHeapPeak = 0;
        gCountHeap = true;
        const double faults = pageFaults();
        double t0 = cpuMicros();
        auto engine = newEngine();
        if (oneByOne)
            loadOneByOne(*engine, b);
        else
            load(*engine, b);
        loadMs.push_back((cpuMicros() - t0) / 1e3);
        loadFaults.push_back(pageFaults() - faults);
        heap = gHeapInUse;
        peak = gHeapPeak;
        t0 = cpuMicros();
        {
            tallis::SearchResultValues values;
            makeAhead(*engine, values);
        }
        aheadMs.push_back((cpuMicros() - t0) / 1e3);
        gCountHeap = false;
        aheadHeap = gHeapInUse - std::min(gHeapInUse, heap);
        shortEntries = engine->indexTable().keptShortEntries();
        longSets = engine->indexTable().keptLongSets();
        longEntries = engine->indexTable().keptLongEntries();
        benchmark::DoNotOptimize(engine.get());
    }
    std::sort(loadMs.begin(), loadMs.end());
    std::sort(aheadMs.begin(), aheadMs.end());
    state.SetLabel(oneByOne ? "one by one" : "bulk");
    std::sort(loadFaults.begin(), loadFaults.end());
    state.counters["load_ms"] = loadMs[loadMs.size() / 2];
    state.counters["load_page_faults"] = loadFaults[loadFaults.size() / 2];
    state.counters["heap_MB"] = static_cast<double>(heap) / 1048576.0;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1048576.0;
    state.counters["ahead_ms"] = aheadMs[aheadMs.size() / 2];
    state.counters["ahead_heap_MB"] = static_cast<double>(aheadHeap) / 1048576.0;
    state.counters["ahead_short_entries"] = static_cast<double>(shortEntries);
    state.counters["ahead_long_sets"] = static_cast<double>(longSets);
    state.counters["ahead_long_entries"] = static_cast<double>(longEntries);
}

// The numbers of a load alone, in bulk as `load` adds them, into an engine without
// names: thread CPU time, heap at the end and at its peak. The number index's and the
// city groups' share of a bulk load.
void BM_LoadNumbers(benchmark::State& state) {
    const Book& b = book(static_cast<size_t>(state.range(0)));
    std::vector<double> loadMs;
    size_t heap = 0, peak = 0;
    for (auto _ : state) {
        auto engine = newEngine();
        gHeapInUse = gHeapPeak = 0;
        gCountHeap = true;
        const double t0 = cpuMicros();
        long phoneId = 2;
        for (const Contact& c : b.contacts)
            for (const auto& n : c.numbers) engine->addNumber(phoneId++, c.id, n);
        loadMs.push_back((cpuMicros() - t0) / 1e3);
        gCountHeap = false;
        heap = gHeapInUse;
        peak = gHeapPeak;
        benchmark::DoNotOptimize(engine.get());
    }
    std::sort(loadMs.begin(), loadMs.end());
    state.counters["load_ms"] = loadMs[loadMs.size() / 2];
    state.counters["heap_MB"] = static_cast<double>(heap) / 1048576.0;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1048576.0;
}

template <typename Fn>
void latencies(benchmark::State& state, const std::vector<std::u16string>& keywords, Fn&& run) {
    std::vector<double> us;
    for (auto _ : state) {
        for (const auto& kw : keywords) {
            double t0 = cpuMicros();
            run(kw);
            us.push_back(cpuMicros() - t0);
        }
    }
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.SetItemsProcessed(static_cast<int64_t>(us.size()));
}

ContactEngine& loadedEngine(size_t size) {
    static std::map<size_t, std::unique_ptr<ContactEngine>> engines;
    auto& e = engines[size];
    if (!e) {
        e = newEngine();
        load(*e, book(size));
        makeEveryAhead(*e);
    }
    return *e;
}

void BM_NameQuery(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    ContactEngine& engine = loadedEngine(size);
    tallis::SearchResultValues values;
    latencies(state, book(size).nameKeywords[static_cast<size_t>(state.range(1))], [&](const std::u16string& kw) {
        engine.queryContactValues(kw, values, true, false);
        benchmark::DoNotOptimize(values.order.data());
    });
}

void BM_NumberQuery(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    ContactEngine& engine = loadedEngine(size);
    latencies(state, book(size).numberKeywords[static_cast<size_t>(state.range(1))], [&](const std::u16string& kw) {
        std::vector<long> ids;
        engine.queryNumber(kw, 7, ids);
        benchmark::DoNotOptimize(ids.data());
    });
}

// Baseline for numbers: every number held as a plain string and compared one by one.
const std::vector<std::u16string>& numberList(size_t size) {
    static std::map<size_t, std::vector<std::u16string>> lists;
    auto& list = lists[size];
    if (list.empty())
        for (const Contact& c : book(size).contacts)
            for (const auto& n : c.numbers) list.push_back(n);
    return list;
}

tallis::NameScan& nameScan(size_t size) {
    static std::map<size_t, std::unique_ptr<tallis::NameScan>> scans;
    auto& scan = scans[size];
    if (!scan) {
        std::vector<std::pair<int32_t, std::u16string>> contacts;
        for (const Contact& c : book(size).contacts) contacts.emplace_back(c.id, c.name);
        scan = std::make_unique<tallis::NameScan>(contacts);
    }
    return *scan;
}

struct Answer {
    int64_t id;
    int32_t kind;
    int32_t score;
    std::vector<int16_t> hits;
    bool operator==(const Answer& o) const {
        return id == o.id && kind == o.kind && score == o.score && hits == o.hits;
    }
};

std::vector<Answer> answersOf(const tallis::SearchResultValues& values) {
    std::vector<Answer> out;
    for (uint32_t at : values.order) {
        const tallis::SearchResult& r = values.values[at];
        out.push_back({r.getId(), r.getKeyKind(), r.score(), r.getHits()});
    }
    return out;
}

double percentile(std::vector<double> us, size_t perHundred) {
    std::sort(us.begin(), us.end());
    return us[std::min(us.size() - 1, us.size() * perHundred / 100)];
}

// The name query beside the scan, on the same keywords in one run: the scan
// once over the keywords, then the engine five times over them (one keyword
// after another, as key presses come); answers compared on every keyword. Both
// list into values kept between queries, as the application's dial pad queries.
void BM_NameQueryVsScan(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    ContactEngine& engine = loadedEngine(size);
    tallis::NameScan& scan = nameScan(size);
    const auto& keywords = book(size).nameKeywords[static_cast<size_t>(state.range(1))];
    std::vector<double> engineUs, scanUs;
    size_t found = 0;
    tallis::SearchResultValues values;
    for (auto _ : state) {
        std::vector<std::vector<Answer>> expected;
        for (const auto& kw : keywords) {
            const double t0 = cpuMicros();
            scan.queryValues(kw, values);
            scanUs.push_back(cpuMicros() - t0);
            expected.push_back(answersOf(values));
        }
        for (int pass = 0; pass < 5; ++pass) {
            for (size_t k = 0; k < keywords.size(); ++k) {
                const double t0 = cpuMicros();
                engine.queryContactValues(keywords[k], values, true, false);
                engineUs.push_back(cpuMicros() - t0);
                if (pass == 0) {
                    auto got = answersOf(values);
                    found += got.empty() ? 0 : 1;
                    bench::checkSameAnswer(std::move(got), expected[k],
                                           "the engine and the scan, keyword " + std::to_string(k));
                }
            }
        }
    }
    state.counters["engine_p50_us"] = percentile(engineUs, 50);
    state.counters["engine_p99_us"] = percentile(engineUs, 99);
    state.counters["scan_p50_us"] = percentile(scanUs, 50);
    state.counters["scan_p99_us"] = percentile(scanUs, 99);
    state.counters["x_p50"] = percentile(scanUs, 50) / percentile(engineUs, 50);
    state.counters["x_p99"] = percentile(scanUs, 99) / percentile(engineUs, 99);
    state.counters["answered"] = static_cast<double>(found);
}

void BM_LinearNumberScan(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    const auto& numbers = numberList(size);
    latencies(state, book(size).numberKeywords[static_cast<size_t>(state.range(1))], [&](const std::u16string& kw) {
        size_t found = 0;
        for (const auto& n : numbers) {
            if (kw.size() >= 7 ? n.size() >= kw.size() && n.compare(n.size() - kw.size(), kw.size(), kw) == 0 : n == kw)
                ++found;
        }
        benchmark::DoNotOptimize(found);
    });
}

void bookSizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {1000, 5000, 20000})
        for (int64_t len = 1; len <= 11; ++len) b->Args({size, len});
}

// ---- fresh processes ----
// A person meets the engine as a fresh process loads it: each sample below is a child
// process (this program, started again with the arguments main reads) that loads the
// book once and reports on its standard output.

std::string gSelf;  // this program's path

// Runs this program with the arguments and reads the numbers the child prints. A child
// whose answer check failed stops this process too.
std::vector<double> runChild(const std::string& args) {
    std::vector<double> out;
    FILE* child = popen(("'" + gSelf + "' " + args).c_str(), "r");
    if (!child) return out;
    double v;
    while (std::fscanf(child, "%lf", &v) == 1) out.push_back(v);
    const int status = pclose(child);
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == bench::kAnswersDiffer)
        bench::answersDiffer("in a child process (" + args + ")");
    return out;
}

int freshLoad(const Book& b, int path);
int freshType(const Book& b, bool letters);

// Runs fn on a thread of its own, as the application fills its engine on the engine
// queue's thread (whose heap is all taken after the start, in large pages).
template <typename Fn>
int onEngineThread(Fn&& fn) {
    int rc = 0;
    std::thread([&] { rc = fn(); }).join();
    return rc;
}

// Child: the first load of a fresh process (path 0: the application's load at launch,
// 1: contact by contact with the heap in small pages, as the application loaded before),
// then the sets made ahead (path 1: every set typing can reach, as made before).
// Prints load ms, ahead ms (thread CPU), peak heap MiB, heap MiB at the end, page faults.
int freshLoadChild(size_t size, int path) {
    const Book& b = book(size, false);
    return onEngineThread([&] { return freshLoad(b, path); });
}

int freshLoad(const Book& b, int path) {
    gHeapInUse = gHeapPeak = 0;
    gCountHeap = true;
    const double faults = pageFaults();
    const double t0 = cpuMicros();
    auto* engine = gKeptEngine = newEngine().release();
    if (path == 0)
        loadAtLaunch(*engine, b);
    else
        loadOneByOne(*engine, b);
    const double t1 = cpuMicros();
    if (path == 0) {
        tallis::SearchResultValues values;
        makeAhead(*engine, values);
    } else {
        makeEveryAhead(*engine);  // as the application made them ahead before
    }
    const double t2 = cpuMicros();
    gCountHeap = false;
    std::printf("%f %f %f %f %f\n", (t1 - t0) / 1e3, (t2 - t1) / 1e3, static_cast<double>(gHeapPeak) / 1048576.0,
                static_cast<double>(gHeapInUse) / 1048576.0, pageFaults() - faults);
    return 0;
}

// The load in fresh processes, the application's launch load and the old contact-by-
// contact load taking turns (seven each); medians of time (and the least and most: the
// machine may be shared), the largest peak heap.
// x_total: the old load's total (load + sets made ahead) over the launch load's.
void BM_FreshLoad(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<double> load[2], ahead[2], total[2], faults[2];
    double peak[2] = {0, 0}, heap[2] = {0, 0};
    for (auto _ : state) {
        for (int sample = 0; sample < 7; ++sample)
            for (int path = 0; path < 2; ++path) {
                const auto v = runChild("--fresh-load " + std::to_string(size) + " " + std::to_string(path));
                if (v.size() != 5) {
                    state.SkipWithError("a child failed");
                    return;
                }
                load[path].push_back(v[0]);
                ahead[path].push_back(v[1]);
                total[path].push_back(v[0] + v[1]);
                peak[path] = std::max(peak[path], v[2]);
                heap[path] = std::max(heap[path], v[3]);
                faults[path].push_back(v[4]);
            }
    }
    const char* names[2] = {"launch", "onebyone"};
    for (int path = 0; path < 2; ++path) {
        const std::string n = names[path];
        state.counters[n + "_load_ms"] = percentile(load[path], 50);
        state.counters[n + "_ahead_ms"] = percentile(ahead[path], 50);
        state.counters[n + "_total_ms"] = percentile(total[path], 50);
        state.counters[n + "_total_min_ms"] = percentile(total[path], 0);
        state.counters[n + "_total_max_ms"] = percentile(total[path], 100);
        state.counters[n + "_peak_heap_MB"] = peak[path];
        state.counters[n + "_heap_MB"] = heap[path];
        state.counters[n + "_page_faults"] = percentile(faults[path], 50);
    }
    state.counters["x_total"] = percentile(total[1], 50) / percentile(total[0], 50);
}

// Child: after the application's load and the sets made ahead in a fresh process, names
// typed key by key as the dial pad asks (each press a query of the digits so far), twice
// over. Prints per press: the keyword's length, 1 when the keyword is asked for the first
// time in the process (else 0), its µs, and the µs of a steady press's reference: the same
// again, or, with letters, the same press in an engine loaded alike that meets no letter
// searches. With letters the contact list's search is used too: names searched as typed
// there, each of 300 first, then one again before each name typed on the dial pad; each
// press's answers are checked against the other engine's.
int freshTypeChild(size_t size, bool letters) {
    const Book& b = book(size);
    return onEngineThread([&] { return freshType(b, letters); });
}

// A name searched in the contact list, letter by letter as it is typed (contacts with or
// without numbers), into the values the dial pad's queries list into (the application
// keeps one such list for both).
void searchLetters(ContactEngine& engine, const std::u16string& name, tallis::SearchResultValues& values) {
    for (size_t length = 1; length <= name.size(); ++length)
        engine.queryContactValues(name.substr(0, length), values, true, false);
}

int freshType(const Book& b, bool letters) {
    auto* engine = gKeptEngine = newEngine().release();
    loadAtLaunch(*engine, b);
    tallis::SearchResultValues values;  // the dial pad's, kept as the application keeps it
    makeAhead(*engine, values);
    std::unique_ptr<ContactEngine> plain;  // the answers' reference: no letter searches
    tallis::SearchResultValues plainValues;
    size_t searched = 0;
    if (letters) {
        plain = newEngine();
        loadAtLaunch(*plain, b);
        makeAhead(*plain, plainValues);
        for (; searched < b.letterNames.size(); ++searched) searchLetters(*engine, b.letterNames[searched], values);
    }
    std::set<std::u16string> asked;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& name : b.nameKeywords[11]) {
            if (letters) searchLetters(*engine, b.letterNames[searched++ % b.letterNames.size()], values);
            for (size_t length = 1; length <= name.size(); ++length) {
                const std::u16string keyword = name.substr(0, length);
                const double t0 = cpuMicros();
                engine->queryContactValues(keyword, values, true, true);  // as the dial pad asks
                const double us = cpuMicros() - t0;
                benchmark::DoNotOptimize(values.order.data());
                double plainUs = us;
                if (plain) {  // the answers listed, before the sets made further list theirs
                    const double p0 = cpuMicros();
                    plain->queryContactValues(keyword, plainValues, true, true);
                    plainUs = cpuMicros() - p0;
                    bench::checkSameAnswer(answersOf(values), answersOf(plainValues),
                                           "the dial pad amid letter searches and without, keyword " +
                                               std::string(keyword.begin(), keyword.end()));
                    makeFurther(*plain, keyword, plainValues);
                }
                std::printf("%zu %d %f %f\n", length, asked.insert(keyword).second ? 1 : 0, us, plainUs);
                makeFurther(*engine, keyword, values);  // between key presses, as the application does
            }
        }
    std::fflush(stdout);
    return 0;
}

// The first asking of each keyword against later (steady) presses of it, by length: five
// fresh processes, each typing the same 200 names key by key twice (range 1: 1 with the
// contact list's letter searches between the names, as freshType makes them: then the steady
// presses are those of the engine that meets no letter searches, so that letter searches
// that slow every press show). x_p50_N and x_p99_N:
// the first asking's time over a steady press's at N keys. Every process types the same
// presses in the same order, so the least time of each press over the processes strips
// what the shared machine adds now and then (the _least counters, from those least times).
void BM_FirstAsking(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const bool letters = state.range(1) != 0;
    if (letters) state.SetLabel("letter searches between");
    constexpr int kChildren = 5;
    std::vector<double> first[12], steady[12], firstLeast[12], steadyLeast[12];
    for (auto _ : state) {
        std::vector<double> least;  // per press, in typing order: its own time, or the steady reference's
        std::vector<std::pair<size_t, bool>> presses;
        for (int child = 0; child < kChildren; ++child) {
            const auto v = runChild("--fresh-type " + std::to_string(size) + (letters ? " 1" : " 0"));
            if (child == 0) least.assign(v.size() / 4, 1e300);
            if (v.size() / 4 != least.size() || v.size() % 4 != 0) {
                state.SkipWithError("a child failed");
                return;
            }
            for (size_t i = 0; i + 3 < v.size(); i += 4) {
                const auto length = static_cast<size_t>(v[i]);
                const bool isFirst = v[i + 1] != 0;
                const double us = isFirst ? v[i + 2] : v[i + 3];
                if (child == 0) presses.emplace_back(length, isFirst);
                least[i / 4] = std::min(least[i / 4], us);
                if (length >= 1 && length <= 11) (isFirst ? first : steady)[length].push_back(us);
            }
        }
        for (size_t k = 0; k < presses.size(); ++k) {
            const auto [length, isFirst] = presses[k];
            if (length >= 1 && length <= 11) (isFirst ? firstLeast : steadyLeast)[length].push_back(least[k]);
        }
    }
    for (size_t length = 1; length <= 11; ++length) {
        if (first[length].empty() || steady[length].empty()) {
            state.SkipWithError("a child failed");
            return;
        }
        const std::string n = std::to_string(length);
        state.counters["first_p50_us_" + n] = percentile(first[length], 50);
        state.counters["first_p99_us_" + n] = percentile(first[length], 99);
        state.counters["steady_p50_us_" + n] = percentile(steady[length], 50);
        state.counters["steady_p99_us_" + n] = percentile(steady[length], 99);
        state.counters["x_p50_" + n] = percentile(first[length], 50) / percentile(steady[length], 50);
        state.counters["x_p99_" + n] = percentile(first[length], 99) / percentile(steady[length], 99);
        state.counters["x_p50_least_" + n] = percentile(firstLeast[length], 50) / percentile(steadyLeast[length], 50);
        state.counters["x_p99_least_" + n] = percentile(firstLeast[length], 99) / percentile(steadyLeast[length], 99);
    }
}

}  // namespace

BENCHMARK(BM_FreshLoad)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstAsking)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Load)->ArgsProduct({{1000, 5000, 20000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadNumbers)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_NameQuery)->Apply(bookSizes)->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_NameQueryVsScan)
    ->ArgsProduct({{20000}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_NumberQuery)->Apply(bookSizes)->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_LinearNumberScan)->Apply(bookSizes)->Unit(benchmark::kMicrosecond)->Iterations(5);

int main(int argc, char** argv) {
    // As the application does when it starts; not for the load as the application made it
    // before (contact by contact, the heap in small pages), the fresh load's baseline.
    if (!(argc == 4 && std::string(argv[1]) == "--fresh-load" && std::atoi(argv[3]) == 1))
        platform::useLargeHeapPages();
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    gSelf = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv[0]);
    if (argc == 4 && std::string(argv[1]) == "--fresh-load")
        return freshLoadChild(std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--fresh-type")
        return freshTypeChild(std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]) != 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
