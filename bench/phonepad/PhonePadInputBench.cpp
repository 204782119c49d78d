// The main-thread part of a key press in the dial-pad model (setInputNumber): the length
// check, the attribution, the contact test by the last 7 digits, the hand-offs to the
// search thread and the caller lookup, and the broadcasts. The book holds 20,000 contacts
// with one to three numbers each in the contact cache and the engine, and the call history
// 10,000 calls; the dial search thread runs as in the application, and the caller lookup
// worker is given a lookup that does nothing, so only the hand-off is measured.
//
// Numbers are typed key by key from an empty pad, half of them numbers of the book and
// half unknown numbers; a run times every press of one input length: median and 99th
// percentile of wall time per press.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/calllog/CallLog.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/dialer/PhonePadModel.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/TallisEngine.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"

namespace {

constexpr int kContacts = 20'000;
constexpr int kCalls = 10'000;
const char* kNames[] = {"王伟", "李娜",       "张敏",       "刘静",   "陈丽",
                        "杨强", "John Smith", "Mary Jones", "欧阳明", "Alice Wu"};

std::string home;

// Numbers to type: every 40th book number and as many unknown ones.
std::vector<std::string>& environment() {
    static std::vector<std::string> typed = [] {
        char tmpl[] = "/tmp/dialer-bench-phonepad-XXXXXX";
        home = mkdtemp(tmpl);
        platform::Device::setHomeDirectory(home);
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        CallLog::installHooks();
        std::vector<std::string> out;
        std::mt19937 rng(2026);
        auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        auto cache = ContactCacheDataManager::instance();
        auto engine = TallisEngine::instance();
        std::vector<std::string> numbers;
        int32_t phoneID = 0;
        for (int id = 1; id <= kContacts; ++id) {
            const std::string name = std::string(kNames[pick(std::size(kNames))]) + std::to_string(id);
            ContactCacheDataModel::Phones phones;
            for (size_t n = 0, count = 1 + pick(3); n < count; ++n) {
                std::string number =
                    "1" + std::to_string(30 + pick(60)) + std::to_string(10'000'000 + pick(89'999'999));
                phones.push_back(std::make_shared<PhoneDataModel>(number));
                numbers.push_back(number);
            }
            cache->addItemByID(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, phones));
            engine->addContactToEngineFullNameHasNumber(id, name, true);
            for (const auto& p : phones) {
                engine->addNumberToContactWithNumberWithPhoneID(id, p->number(), ++phoneID);
                NumberPersonMappingModel::setPersonID(id, PhoneNumber::getNormalizedNumberOf(*p->number()));
            }
        }
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(
                    db, "INSERT INTO calllog(personID,phoneNumber,callType,duration,callTime) VALUES(?,?,?,?,?)", -1,
                    &st, nullptr);
                for (int i = 0; i < kCalls; ++i) {
                    const bool unknown = i % 5 == 0;
                    const std::string number = unknown ? "0" + std::to_string(2000'0000 + pick(7999'9999))
                                                       : numbers[pick(numbers.size() / 10)];
                    sqlite3_bind_int(st, 1, unknown ? 0 : 1);
                    sqlite3_bind_text(st, 2, number.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int(st, 3, i % 3);
                    sqlite3_bind_int(st, 4, 30);
                    sqlite3_bind_int(st, 5, 1'700'000'000 + i * 60);
                    sqlite3_step(st);
                    sqlite3_reset(st);
                }
                sqlite3_finalize(st);
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            },
            DataBaseModel::kForegroundDatabase);
        for (size_t i = 0; i < numbers.size(); i += 40) {
            out.push_back(numbers[i]);
            out.push_back("1" + std::to_string(30 + pick(60)) + std::to_string(10'000'000 + pick(89'999'999)));
        }
        PhonePadModel::setCallerLookup([](const std::string&, auto) {});
        PhonePadModel::getSharedPhonePadModel()->loadInitialData();
        platform::pumpUntilIdle();
        return out;
    }();
    return typed;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_SetInputNumber(benchmark::State& state) {
    auto& typed = environment();
    auto model = PhonePadModel::getSharedPhonePadModel();
    const size_t length = static_cast<size_t>(state.range(0));
    std::vector<double> wall;
    for (auto _ : state) {
        for (const auto& number : typed) {
            for (size_t n = 1; n < length; ++n) model->setInputNumber(number.substr(0, n));
            const std::string input = number.substr(0, length);
            const auto t0 = std::chrono::steady_clock::now();
            model->setInputNumber(input);
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            model->setInputNumber("");
            platform::pumpUntilIdle();  // the answers reach the main thread between numbers
        }
    }
    state.counters["presses"] = static_cast<double>(wall.size());
    state.counters["wall_median_ms"] = percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = percentile(wall, 0.99);
}
BENCHMARK(BM_SetInputNumber)->DenseRange(1, 11, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PhonePadModel::resetSharedForTesting();
    platform::pumpUntilIdle();
    DataBaseModel::resetSharedInstance();
    if (!home.empty()) platform::Files::remove(home);
    return 0;
}
