// The dial pad's search on a book of 20,000 contacts (Chinese names with polyphonic
// characters, Latin and mixed names, one to three numbers each) loaded into the contact
// cache and the engine, with 10,000 calls in the call history (some from numbers of no
// contact) and the weights they give.
//
// Names of the book are typed into ZVDailerSearch key by key from an empty pad, as the
// keypad digits of the full reading and, for some, of the initials, up to 11 digits. A
// key press's latency is what the search thread spends from taking the keyword to its
// wrapped result being ready for hand-over (the deliberate delay of short keywords left
// out): wall time and thread CPU time, median and 99th percentile, per keyword length.
//
// Each length runs three ways:
//   front end     ZVDailerSearch as the dial pad runs it;
//   from scratch  the same searchers reading the call history, the address book and
//                 every phone again for each key press (what the front end did before
//                 it kept them between key presses); kept to test the front end's answers
//                 against its sources, not as a baseline;
//   linear scan   the baseline: names and numbers already in memory, nothing read from a
//                 store in the timed press. Names by the scan of every key spelled once
//                 (NameScan: the engine's matching and ranking, same answers), completed
//                 with a number as the front end does from its kept call history and main
//                 phones; numbers by a walk of every phone held flat (the display form and
//                 the digit form); calls of no contact by the front end's own walk of the
//                 kept numbers (a scan already).
// Every answer of the other two is compared with the front end's (persons, names,
// numbers, highlights, order); the first press whose answers differ stops the run.
// Neither may differ anywhere: the scan lists the keys in the order the engine's store
// holds them (each contact's keys as it was added), so among keys of equal score it cuts
// where the engine cuts. x_cpu_p50 and x_cpu_p99 set the scan's figures beside the front
// end's of the same length (filled in once both ran).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <random>
#include <typeinfo>
#include <string>
#include <vector>

#include "app/calllog/CallLogDBA.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/CallCountModel.h"
#include "app/search/TallisEngine.h"
#include "app/dialer/search/ContractResultModel.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "app/search/SearchItemModel.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/dialer/search/SearchDataCache.h"
#include "platform/addressbook/ABPerson.h"
#include "tallis/number/SearchPhoneNumber.h"
#include "tallis/search/CharTables.h"
#include "tallis/search/SearchResult.h"
#include "tallis/search/tests/NameScan.h"
#include "bench/support/AnswerCheck.h"
#include "bench/support/DialBook.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"

namespace {

constexpr int kContacts = 20'000;
constexpr int kCalls = 10'000;

// Characters with their reading; the polyphonic ones with the reading the keywords use.
struct Syllable {
    const char* text;
    const char* reading;
};
const Syllable kSurnames[] = {{"王", "wang"}, {"李", "li"},    {"张", "zhang"}, {"刘", "liu"},   {"陈", "chen"},
                              {"杨", "yang"}, {"黄", "huang"}, {"赵", "zhao"},  {"吴", "wu"},    {"周", "zhou"},
                              {"曾", "zeng"}, {"单", "shan"},  {"长", "zhang"}, {"重", "chong"}, {"欧阳", "ouyang"}};
const Syllable kGiven[] = {{"伟", "wei"},  {"芳", "fang"},  {"娜", "na"},    {"敏", "min"},  {"静", "jing"},
                           {"丽", "li"},   {"强", "qiang"}, {"磊", "lei"},   {"军", "jun"},  {"洋", "yang"},
                           {"勇", "yong"}, {"艳", "yan"},   {"杰", "jie"},   {"娟", "juan"}, {"涛", "tao"},
                           {"小", "xiao"}, {"明", "ming"},  {"长", "chang"}, {"乐", "le"},   {"行", "xing"}};
const char* kLatin[] = {"John",  "Mary",  "Peter", "Alice", "David", "Linda", "James", "Susan", "Tom",   "Grace",
                        "Kevin", "Laura", "Brian", "Emma",  "Frank", "Helen", "Oscar", "Nancy", "Henry", "Irene"};

char keypad(char c) {
    static const char* keys[] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int k = 0; k < 8; ++k)
        if (std::string_view(keys[k]).find(c) != std::string_view::npos) return static_cast<char>('2' + k);
    return 0;
}

std::string digitsOf(const std::vector<std::string>& words, bool initials) {
    std::string out;
    for (const auto& w : words) {
        for (char c : w) {
            if (char d = keypad(c)) out.push_back(d);
            if (initials) break;
        }
    }
    return out.substr(0, 11);
}

struct Book {
    std::vector<std::string> keywords;  // whole typed sequences
    std::vector<std::pair<int32_t, std::u16string>> names;
    std::map<int32_t, int32_t> weights;
};

std::string home;

Book& environment() {
    static Book book = [] {
        home = bench::startDialDevice(
            "dialsearch", [](const std::string& h) { platform::Device::setPackageDataDirectory(h + "/package"); });
        Book b;
        std::mt19937 rng(2024);
        auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        auto engine = TallisEngine::instance();
        std::vector<std::string> allNumbers;
        std::vector<int32_t> owners;
        int32_t phoneID = 0;
        for (int id = 1; id <= kContacts; ++id) {
            std::string name;
            std::vector<std::string> reading;
            const int kind = static_cast<int>(rng() % 10);
            if (kind < 7) {  // Chinese
                const auto& s = kSurnames[pick(std::size(kSurnames))];
                name += s.text;
                reading.push_back(s.reading);
                for (size_t g = 0, n = 1 + pick(2); g < n; ++g) {
                    const auto& given = kGiven[pick(std::size(kGiven))];
                    name += given.text;
                    reading.push_back(given.reading);
                }
            } else if (kind < 9) {  // Latin
                std::string first = kLatin[pick(std::size(kLatin))];
                std::string last = kLatin[pick(std::size(kLatin))];
                name = first + " " + last;
                reading = {first, last};
            } else {  // mixed
                std::string first = kLatin[pick(std::size(kLatin))];
                const auto& s = kSurnames[pick(std::size(kSurnames))];
                name = first + " " + s.text;
                reading = {first, s.reading};
            }
            std::vector<std::string> own;
            const size_t numbers = 1 + pick(3);
            for (size_t n = 0; n < numbers; ++n) {
                own.push_back("1" + std::to_string(30 + pick(60)) + std::to_string(10'000'000 + pick(89'999'999)));
                allNumbers.push_back(own.back());
                owners.push_back(id);
            }
            bench::addDialContact(id, name, own, phoneID, true);
            b.names.emplace_back(id, platform::text::toUtf16(name));
            if (id % 40 == 0) b.keywords.push_back(digitsOf(reading, false));
            if (id % 120 == 0 && reading.size() > 1) b.keywords.push_back(digitsOf(reading, true));
        }
        // The call history: 10,000 calls, one in five from a number of no contact.
        std::map<int32_t, std::shared_ptr<CallCountModel>> counts;
        bench::insertCalls(kCalls, [&](int i) {
            int32_t person = 0;
            std::string number;
            if (i % 5 == 0) {
                number = "0" + std::to_string(2000'0000 + pick(7999'9999));
            } else {
                const size_t k = pick(allNumbers.size() / 10);  // calls cluster on a few contacts
                number = allNumbers[k];
                person = owners[k];
            }
            if (person > 0) {
                auto& c = counts[person];
                if (!c) {
                    c = std::make_shared<CallCountModel>();
                    c->personID = person;
                }
                ++c->callCount;
                c->callTime = std::max(c->callTime, 1'700'000'000 + i * 60);
            }
            return std::pair<int32_t, std::string>{person, number};
        });
        std::vector<std::shared_ptr<CallCountModel>> weights;
        for (auto& [id, c] : counts) {
            weights.push_back(c);
            b.weights[id] = engine->calcuWeight(c);
        }
        engine->updateContactsWeights(weights);
        // As at the end of the launch's load: the engine makes its short keywords' sets;
        // and as the dial pad's search thread does before its first keyword.
        engine->keepShortKeywords();
        engine->waitForKeywordsAhead();
        ZVDailerSearch(0, 0).prepare();
        platform::pumpUntilIdle();
        return b;
    }();
    return book;
}

class Newest : public ZVSearchDataSource {
public:
    std::optional<std::string> lastestQueryContent() const override { return keyword; }
    std::string keyword;
};

double threadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

tallis::NameScan& nameScan() {
    static tallis::NameScan scan = [] {
        Book& book = environment();
        return tallis::NameScan(
            book.names,
            [&book](int32_t id) {
                auto it = book.weights.find(id);
                return it == book.weights.end() ? 0 : it->second;
            },
            tallis::NameScan::Loading::kOneByOne);
    }();
    return scan;
}

// The dial pad's name query answered by the scan, as TallisEngine::queryByContractNameHasNumber answers it.
ZVDefaultSearch::Hits scannedNames(const std::string& keyword) {
    std::u16string key = platform::text::toUtf16(keyword);
    for (auto& c : key) c = tallis::toLowerCase(c);
    std::vector<tallis::ISearchResult*> results;
    nameScan().query(key, results, true);
    ZVDefaultSearch::Hits items;
    for (auto* result : results) {
        auto item = std::make_shared<SearchItemModel>();
        item->personID = static_cast<int32_t>(result->getId());
        item->name = platform::text::fromUtf16(result->getName());
        for (int16_t value : result->getHits()) item->hitNameInfo.push_back(value);
        items.push_back(std::move(item));
        delete result;
    }
    return items;
}

// Every phone of the contact cache held flat, in the cache's order: what the scan of
// numbers walks.
struct FlatPhone {
    std::shared_ptr<ContactCacheDataModel> contact;
    std::string shown;
    std::string digits;
};

std::string digitForm(std::string_view s) {
    std::string out;
    for (char c : s)
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') out.push_back(c);
    return out;
}

const std::vector<FlatPhone>& flatPhones() {
    static const std::vector<FlatPhone> phones = [] {
        std::vector<FlatPhone> out;
        if (auto contacts = ContactCacheDataManager::instance()->getAllCacheContact())
            for (const auto& record : *contacts)
                for (const auto& phone : record->phones)
                    out.push_back({record, phone->displayNumber(), std::string(phone->digitNumber())});
        return out;
    }();
    return phones;
}

// The typed digits inside the contacts' numbers, as ZVNumberSearch answers, by walking
// every phone: a phone is a hit when its digit form holds the typed digits and they lie
// in its display form as typed; each display form once per contact.
ZVDefaultSearch::Hits scannedNumbers(const std::string& keyword) {
    ZVDefaultSearch::Hits hits;
    const size_t k = platform::text::utf16Length(keyword);
    const std::string typed = digitForm(keyword);
    if (typed.size() != k || k == 0) return hits;
    const ContactCacheDataModel* contact = nullptr;
    std::vector<const std::string*> shownHit;
    for (const FlatPhone& phone : flatPhones()) {
        if (phone.contact.get() != contact) shownHit.clear();
        contact = phone.contact.get();
        if (phone.digits.find(typed) == std::string::npos) continue;
        if (std::find_if(shownHit.begin(), shownHit.end(), [&](const std::string* s) { return *s == phone.shown; }) !=
            shownHit.end())
            continue;
        const auto r = tallis::SearchPhoneNumber::rangeOfStringInNumbersDigitNumber(phone.shown, typed, phone.digits);
        if (r.location == platform::text::kNotFound || r.length < k) continue;
        if (digitForm(platform::text::substring(phone.shown, r.location, r.length)).size() != k) continue;
        auto hit = std::make_shared<SearchItemModel>();
        hit->personID = contact->personID;
        hit->name = contact->fullName.value_or("");
        hit->number = phone.shown;
        hit->hitNumberInfo = r;
        hit->attributeID = platform::ab::kPersonPhoneProperty;
        hits.push_back(std::move(hit));
        shownHit.push_back(&phone.shown);
    }
    return hits;
}

// The baseline's press: the dial pad's searchers in its order over what is in memory.
ZVDefaultSearch::Hits leanScan(const std::string& keyword) {
    SearchDataCache::OneLook oneLook;
    ZVDefaultSearch::Hits hits;
    ZVT9NameSearch names;
    ZVNumberSearch numbers;
    ZVCalllogSearch calls;
    if (names.isExcuteQuery(keyword, 0))
        ZVDefaultSearch::insertObjectsFromArray(hits, names.completeQuery(scannedNames(keyword)));
    if (numbers.isExcuteQuery(keyword, static_cast<int32_t>(hits.size())))
        ZVDefaultSearch::insertObjectsFromArray(hits, scannedNumbers(keyword));
    ZVDefaultSearch::insertObjectsFromArray(hits, calls.query(keyword));
    return ZVDefaultSearch().removeRepeatRecord(hits);
}

// The dial pad's searchers in its order, each reading its sources anew.
ZVDefaultSearch::Hits fromScratch(const std::string& keyword) {
    ZVDefaultSearch::Hits hits;
    ZVT9NameSearch names;
    ZVNumberSearch numbers;
    if (names.isExcuteQuery(keyword, 0))
        ZVDefaultSearch::insertObjectsFromArray(
            hits, ZVNameSearch::completeQueryScan(
                      TallisEngine::instance()->queryByContractNameHasNumber(keyword, names.isOnlyNumberContact())));
    if (numbers.isExcuteQuery(keyword, static_cast<int32_t>(hits.size())))
        ZVDefaultSearch::insertObjectsFromArray(hits, ZVNumberSearch::queryScan(keyword));
    ZVDefaultSearch::insertObjectsFromArray(hits, ZVCalllogSearch::queryScan(keyword));
    return ZVDefaultSearch().removeRepeatRecord(hits);
}

bool sameRow(const SearchResultModel::Row& a, const SearchResultModel::Row& b) {
    if (a.index() != b.index()) return false;
    const auto* px = std::get_if<std::shared_ptr<SearchItemModel>>(&a);
    const auto* py = std::get_if<std::shared_ptr<SearchItemModel>>(&b);
    // The other kinds (a call record for the empty keyword, a dial rule) are the same row only
    // as the same object.
    if (!px || !py) return a == b;
    if (!*px || !*py) return *px == *py;
    const SearchItemModel* x = px->get();
    const SearchItemModel* y = py->get();
    return typeid(*x) == typeid(*y) && x->personID == y->personID && x->name == y->name && x->number == y->number &&
           x->hitNameInfo == y->hitNameInfo && x->hitNumberInfo == y->hitNumberInfo && x->attributeID == y->attributeID;
}

bool sameAnswer(const SearchResultModel::Entries& a, const SearchResultModel::Entries& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameRow(a[i], b[i])) return false;
    return true;
}

enum Way { kFrontEnd, kFromScratch, kLinearScan };

// One keyword length and way per run: every book keyword of at least that length, typed
// key by key from the empty pad, each press searched as the dial pad searches it; the
// presses of the run's length are timed.
void BM_DialPadKeyPress(benchmark::State& state) {
    Book& book = environment();
    const size_t length = static_cast<size_t>(state.range(0));
    const auto way = static_cast<Way>(state.range(1));
    if (way == kLinearScan) {
        nameScan();
        flatPhones();
    }
    ZVDailerSearch front(0, 0);
    Newest source;
    front.setDataSource(&source);
    std::vector<double> wall, cpu;
    size_t rows = 0;
    for (auto _ : state) {
        for (const auto& typed : book.keywords) {
            if (typed.size() < length) continue;
            // The presses before this one, as the pad makes them (the front end keeps what it read).
            for (size_t n = 1; way == kFrontEnd && n < length; ++n) {
                source.keyword = typed.substr(0, n);
                benchmark::DoNotOptimize(front.search(source.keyword));
            }
            source.keyword = typed.substr(0, length);
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = threadCpu();
            SearchResultModel::Entries answer;
            if (way == kFrontEnd)
                answer = front.search(source.keyword).value_or(SearchResultModel::Entries{});
            else
                answer = ZVDefaultSearch::entries(way == kLinearScan ? leanScan(source.keyword)
                                                                     : fromScratch(source.keyword));
            // The search thread hands its answer over; the others keep theirs to compare.
            auto wrapped = way == kFrontEnd ? front.wrapResults(std::move(answer), source.keyword)
                                            : front.wrapResults(answer, source.keyword);
            cpu.push_back((threadCpu() - c0) * 1e3);
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            rows += wrapped->searchResults.size();
            benchmark::DoNotOptimize(wrapped);
            if (way != kFrontEnd)
                bench::checkSameAnswer(answer, front.search(source.keyword).value_or(SearchResultModel::Entries{}),
                                       sameAnswer,
                                       std::string(way == kLinearScan ? "the scan" : "the search from scratch") +
                                           " and the dial pad at \"" + source.keyword + "\"");
        }
    }
    front.setDataSource(nullptr);
    state.SetLabel(way == kFrontEnd ? "front end" : way == kFromScratch ? "from scratch" : "linear scan");
    state.counters["presses"] = static_cast<double>(wall.size());
    state.counters["wall_median_ms"] = bench::percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = bench::percentile(wall, 0.99);
    state.counters["cpu_median_ms"] = bench::percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = bench::percentile(cpu, 0.99);
    state.counters["rows_per_press"] = wall.empty() ? 0 : static_cast<double>(rows) / static_cast<double>(wall.size());
    // The scan's figures beside the front end's of the same length.
    static std::map<size_t, std::pair<double, double>> frontCpu;
    if (way == kFrontEnd) frontCpu[length] = {bench::percentile(cpu, 0.5), bench::percentile(cpu, 0.99)};
    if (way == kLinearScan && frontCpu.count(length)) {
        state.counters["x_cpu_p50"] = bench::percentile(cpu, 0.5) / frontCpu[length].first;
        state.counters["x_cpu_p99"] = bench::percentile(cpu, 0.99) / frontCpu[length].second;
    }
}
BENCHMARK(BM_DialPadKeyPress)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 11, 1), {kFrontEnd, kFromScratch, kLinearScan}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Where a front-end key press spends its time: the same presses as the front end's run,
// each step timed alone (thread CPU, 99th percentile and median per step, and of their
// sum per press). look is the press's one question whether the database changed (the
// cache's first read); complete then fills in the numbers. <step>_rows_p50 is the median
// number of rows after the step, <step>_in_slowest its mean time over the slowest 1 % of
// presses (by their sum). engine_again is the same name query asked once more at
// once (not in the sum): the press's cost of walking the keyword's candidate set, without
// making it.
// Run after the front end's run, the engine finds the sets that run made and kept, and
// its engine figures are those of a keyword typed again; run alone (its own process,
// --benchmark_filter=BM_DialPadStages), each keyword is new to it, as to the pad.
void BM_DialPadStages(benchmark::State& state) {
    Book& book = environment();
    const size_t length = static_cast<size_t>(state.range(0));
    ZVDailerSearch front(0, 0);
    Newest source;
    front.setDataSource(&source);
    ZVT9NameSearch names;
    ZVNumberSearch numbers;
    ZVCalllogSearch calls;
    enum { kEngine, kLook, kComplete, kNumbers, kCalls, kRepeats, kWrap, kSteps };
    const char* stepNames[kSteps] = {"engine", "look", "complete", "numbers", "calls", "repeats", "wrap"};
    std::vector<double> rowsOf[kSteps];
    std::vector<double> cpu[kSteps];
    std::vector<double> engineAgain;
    std::vector<double> total;
    for (auto _ : state) {
        for (const auto& typed : book.keywords) {
            if (typed.size() < length) continue;
            for (size_t n = 1; n < length; ++n) {
                source.keyword = typed.substr(0, n);
                benchmark::DoNotOptimize(front.search(source.keyword));
            }
            const std::string keyword = typed.substr(0, length);
            source.keyword = keyword;
            // As the front end's press: the cache asks once whether the database changed.
            SearchDataCache::OneLook oneLook;
            double c = threadCpu();
            auto lap = [&](int step) {
                const double now = threadCpu();
                cpu[step].push_back((now - c) * 1e3);
                c = now;
            };
            ZVDefaultSearch::Hits hits;
            auto found = TallisEngine::instance()->queryByContractNameHasNumber(keyword, names.isOnlyNumberContact());
            lap(kEngine);
            rowsOf[kEngine].push_back(static_cast<double>(found.size()));
            benchmark::DoNotOptimize(SearchDataCache::shared().personCallNumbers());
            lap(kLook);
            ZVNameSearch::completeNumbers(found);
            ZVDefaultSearch::insertObjectsFromArray(hits, std::move(found));
            lap(kComplete);
            rowsOf[kComplete].push_back(static_cast<double>(hits.size()));
            if (numbers.isExcuteQuery(keyword, static_cast<int32_t>(hits.size())))
                ZVDefaultSearch::insertObjectsFromArray(hits, numbers.query(keyword));
            lap(kNumbers);
            rowsOf[kNumbers].push_back(static_cast<double>(hits.size()));
            ZVDefaultSearch::insertObjectsFromArray(hits, calls.query(keyword));
            lap(kCalls);
            rowsOf[kCalls].push_back(static_cast<double>(hits.size()));
            hits = front.removeRepeatRecord(std::move(hits));
            lap(kRepeats);
            rowsOf[kRepeats].push_back(static_cast<double>(hits.size()));
            // Handed over as the front end's run hands it: let go after the press.
            auto wrapped = front.wrapResults(ZVDefaultSearch::entries(std::move(hits)), keyword);
            lap(kWrap);
            benchmark::DoNotOptimize(wrapped);
            double sum = 0;
            for (int step = 0; step < kSteps; ++step) sum += cpu[step].back();
            total.push_back(sum);
            const double again = threadCpu();
            benchmark::DoNotOptimize(
                TallisEngine::instance()->queryByContractNameHasNumber(keyword, names.isOnlyNumberContact()));
            engineAgain.push_back((threadCpu() - again) * 1e3);
        }
    }
    front.setDataSource(nullptr);
    for (int step = 0; step < kSteps; ++step) {
        state.counters[std::string(stepNames[step]) + "_p50"] = bench::percentile(cpu[step], 0.5);
        state.counters[std::string(stepNames[step]) + "_p99"] = bench::percentile(cpu[step], 0.99);
        if (!rowsOf[step].empty())
            state.counters[std::string(stepNames[step]) + "_rows_p50"] = bench::percentile(rowsOf[step], 0.5);
    }
    // Which steps make the slowest presses slow: each step's mean over the presses whose
    // sum reaches the sum's 99th percentile.
    const double slow = bench::percentile(total, 0.99);
    for (int step = 0; step < kSteps; ++step) {
        double sum = 0;
        size_t n = 0;
        for (size_t i = 0; i < total.size(); ++i)
            if (total[i] >= slow) {
                sum += cpu[step][i];
                ++n;
            }
        state.counters[std::string(stepNames[step]) + "_in_slowest"] = n ? sum / static_cast<double>(n) : 0;
    }
    state.counters["engine_again_p50"] = bench::percentile(engineAgain, 0.5);
    state.counters["engine_again_p99"] = bench::percentile(engineAgain, 0.99);
    state.counters["total_p50"] = bench::percentile(total, 0.5);
    state.counters["total_p99"] = bench::percentile(total, 0.99);
}
BENCHMARK(BM_DialPadStages)->DenseRange(1, 11, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::pumpUntilIdle();
    DataBaseModel::resetSharedInstance();
    if (!home.empty()) platform::Files::remove(home);
    return 0;
}
