// The service-account store with 100 accounts of 1,000 messages each: the unread total that
// the entry button reads at every redraw, the account list, and a 20-message thread page.
// Each baseline gives the same answer from the same rows held in memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/SetUp.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "bench/support/AnswerCheck.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"

namespace {

// Fills a database and an in-memory copy with the same generated rows, then times store reads
// against plain loops over the copy. main sets up the home folder and the user name, calls fill
// once, and only then runs the benchmarks, since both sides read what fill left behind. The store
// benchmarks go through PublicNumberProvider, while the baselines walk the vectors and indexes in
// data(). Before a baseline is timed, checkBaselines compares both sides, so the timings stand for
// equal answers.
constexpr int kAccounts = 100;
constexpr int kMessages = 1000;
const std::string kUser = "13800000001";

struct Account {
    std::string sendId;
    int available;
    int newMsgCount;
    int64_t newMsgTime;
};
// prev holds the id of the account's next older message and is empty for the oldest, which ends
// the chain.
struct Message {
    std::string id, sendId, prev;
    int64_t createTime;
    int status;
};

// The same rows as the database holds, in memory.
struct Data {
    std::vector<Account> accounts;
    std::vector<Message> messages;
    // Both indexes hold positions in messages rather than pointers, because the vector may move
    // its elements as it grows.
    std::unordered_map<std::string, size_t> byId;
    std::unordered_map<std::string, std::vector<size_t>> bySendId;  // each account's messages
};
// The one shared copy, built on first use. The baselines return pointers into it, so nothing may
// be added after fill, and a second fill would append every row again.
Data& data() {
    static Data d;
    return d;
}

std::string accountId(int a) { return "service-" + std::to_string(a); }
std::string messageId(int a, int m) { return "msg-" + std::to_string(a) + "-" + std::to_string(m); }

// Every account of the user (every tenth not available, a third with unread messages);
// each account's messages chained oldest to newest, every 50th deleted.
void fill() {
    Data& d = data();
    for (int a = 0; a < kAccounts; ++a) {
        // Account 9, for example, is not available, has 9 % 7 + 1 = 3 unread messages and the time
        // 1,420,090,999. That time equals the createTime of its last message, number 999. Accounts
        // lie 10,000 seconds apart and span only 1,000, so no two share a time.
        d.accounts.push_back({accountId(a), a % 10 == 9 ? 0 : 1, a % 3 == 0 ? a % 7 + 1 : 0,
                              1'420'000'000 + a * 10'000 + kMessages - 1});
        // Messages are appended account by account, so message m of account a lands at position a
        // * 1,000 + m.
        for (int m = 0; m < kMessages; ++m)
            d.messages.push_back({messageId(a, m), accountId(a), m ? messageId(a, m - 1) : "",
                                  1'420'000'000 + a * 10'000 + m, m % 50 == 7 ? 0 : 1});
    }
    // Indexed only once the vector is complete. Positions are added in rising order, so each
    // account's list also runs from oldest to newest.
    for (size_t i = 0; i < d.messages.size(); ++i) {
        d.byId[d.messages[i].id] = i;
        d.bySendId[d.messages[i].sendId].push_back(i);
    }
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            // One transaction around all the inserts. Without it SQLite would commit each of the
            // 100,000 message rows separately, which would make the set-up far slower.
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db,
                               "insert into public_number_info (user_phone, send_id, name, data, menus, error_url, "
                               "icon_link, logo_link, company_name, desc, available, new_msg_time, new_msg_count, "
                               "new_msg_desc) values (?, ?, ?, '', '[]', '', ?, '', '', '', ?, ?, ?, '{}')",
                               -1, &s, nullptr);
            for (const auto& a : d.accounts) {
                sqlite3_bind_text(s, 1, kUser.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, a.sendId.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 3, a.sendId.c_str(), -1, SQLITE_TRANSIENT);
                const std::string icon = "https://img.test/" + a.sendId;
                sqlite3_bind_text(s, 4, icon.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(s, 5, a.available);
                sqlite3_bind_int64(s, 6, a.newMsgTime);
                sqlite3_bind_int(s, 7, a.newMsgCount);
                sqlite3_step(s);
                // A stepped statement must be reset before it can be bound and run again for the
                // next account.
                sqlite3_reset(s);
                sqlite3_stmt* icons = nullptr;
                // The second row is the same on every pass; "or ignore" skips a row that would
                // break a uniqueness constraint instead of failing the statement.
                sqlite3_prepare_v2(db, "insert or ignore into public_number_icons (link) values (?), ('')", -1, &icons,
                                   nullptr);
                sqlite3_bind_text(icons, 1, icon.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(icons);
                sqlite3_finalize(icons);
            }
            // Finalized here because the same variable takes the message statement next.
            sqlite3_finalize(s);
            // No column list is given, so the values must follow the table's own column order. A
            // change to the schema has to be mirrored here and in the bind numbers below.
            sqlite3_prepare_v2(
                db,
                "insert into public_number_message values (?, ?, 'text', '', 'title', '{\"value\":\"d\"}', "
                "'', '', '', ?, ?, ?, ?, '', ?, '')",
                -1, &s, nullptr);
            for (const auto& m : d.messages) {
                sqlite3_bind_text(s, 1, m.id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, kUser.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 3, m.sendId.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(s, 4, m.createTime);
                sqlite3_bind_int64(s, 5, m.createTime);
                sqlite3_bind_int(s, 6, m.status);
                sqlite3_bind_text(s, 7, m.prev.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        },
        DataBaseModel::kBackgroundDatabase);
}

void BM_NewMsgCount(benchmark::State& state) {
    int32_t total = 0;
    // DoNotOptimize keeps the result in use, so the compiler can't drop the call from the timed
    // loop.
    for (auto _ : state) benchmark::DoNotOptimize(total = PublicNumberProvider::getNewMsgCount());
    state.counters["total"] = total;
}
BENCHMARK(BM_NewMsgCount)->Unit(benchmark::kMicrosecond);

// The baselines' answers, from the rows in memory.
int32_t newMsgCountBaseline() {
    int32_t total = 0;
    // Unread messages of unavailable accounts don't count. Accounts 9, 39, 69 and 99 hold 3, 5, 7
    // and 2 of them, so the total is 118 instead of 135.
    for (const auto& a : data().accounts)
        if (a.available) total += a.newMsgCount;
    return total;
}

// Available accounts with a shown message, newest batch first.
std::vector<const Account*> publicNumberInfosBaseline() {
    const Data& d = data();
    std::vector<const Account*> list;
    for (const auto& a : d.accounts) {
        if (!a.available) continue;
        const auto& own = d.bySendId.at(a.sendId);
        // Stops at the first shown message. Message 0 of each account is shown (0 % 50 is not 7),
        // so with these rows one look per account is enough.
        if (std::any_of(own.begin(), own.end(), [&](size_t i) { return d.messages[i].status == 1; }))
            list.push_back(&a);
    }
    // The times all differ, so the order is fully determined and can be compared entry by entry.
    // Account 98 comes first, as 99 is not available.
    std::sort(list.begin(), list.end(), [](auto* x, auto* y) { return x->newMsgTime > y->newMsgTime; });
    return list;
}

// From the account's newest message along the links, 20 shown ones.
std::vector<const Message*> threadPageBaseline(const std::string& sendId) {
    const Data& d = data();
    const Message* newest = nullptr;
    // Looks at all of the account's messages instead of relying on their order. An unknown sendId
    // makes at() throw.
    for (size_t i : d.bySendId.at(sendId))
        if (!newest || d.messages[i].createTime > newest->createTime) newest = &d.messages[i];
    std::vector<const Message*> list;
    for (const Message* m = newest; m && list.size() < 20;) {
        // Deleted messages don't count towards the 20, but their links are still followed.
        // Inserting at the front turns the newest-to-oldest walk into an oldest-to-newest page:
        // here messages 980 to 999.
        if (m->status == 1) list.insert(list.begin(), m);
        // An empty link or one to an unknown id ends the walk, so a short thread gives a short
        // page.
        auto it = m->prev.empty() ? d.byId.end() : d.byId.find(m->prev);
        m = it == d.byId.end() ? nullptr : &d.messages[it->second];
    }
    return list;
}

// Each baseline's answer against the store's, once before the first baseline is timed.
void checkBaselines() {
    // The library may call a benchmark function several times while it settles the iteration
    // count; the flag keeps the comparison to a single pass.
    static bool checked = false;
    if (checked) return;
    checked = true;
    bench::checkSameAnswer(newMsgCountBaseline(), PublicNumberProvider::getNewMsgCount(), "the unread total");
    std::vector<PublicNumberModel> infos;
    mustSucceed(PublicNumberProvider::getPublicNumberInfos(infos), "reading the account list");
    // Only the ids and their order are compared, not the other fields.
    std::vector<std::string> stored, expected;
    for (const auto& i : infos) stored.push_back(i.sendId);
    for (const Account* a : publicNumberInfosBaseline()) expected.push_back(a->sendId);
    bench::checkSameAnswer(expected, stored, "the account list");
    // Every seventh account, 15 in all from 0 to 98. Account 49 is among them, so a thread of an
    // unavailable account is checked too.
    for (int a = 0; a < kAccounts; a += 7) {
        std::vector<PublicNumberMessage> page;
        mustSucceed(
            PublicNumberProvider::getPublicNumberMsgsWithSendIdCountFromMsgId(page, accountId(a), 20, std::nullopt),
            "reading an account's messages");
        std::vector<std::string> pageIds, baselineIds;
        for (const auto& m : page) pageIds.push_back(m.msgId);
        for (const Message* m : threadPageBaseline(accountId(a))) baselineIds.push_back(m->id);
        bench::checkSameAnswer(baselineIds, pageIds, "the thread page of " + accountId(a));
    }
}

void BM_NewMsgCountBaseline(benchmark::State& state) {
    // Called ahead of the timed loop, so the comparison adds nothing to the measured time.
    checkBaselines();
    int32_t total = 0;
    for (auto _ : state) benchmark::DoNotOptimize(total = newMsgCountBaseline());
    state.counters["total"] = total;
}
BENCHMARK(BM_NewMsgCountBaseline)->Unit(benchmark::kMicrosecond);

void BM_PublicNumberInfos(benchmark::State& state) {
    size_t n = 0;
    for (auto _ : state) {
        std::vector<PublicNumberModel> infos;
        if (!PublicNumberProvider::getPublicNumberInfos(infos)) state.SkipWithError("the accounts could not be read");
        n = infos.size();
        benchmark::DoNotOptimize(infos.data());
    }
    state.counters["accounts"] = static_cast<double>(n);
}
BENCHMARK(BM_PublicNumberInfos)->Unit(benchmark::kMillisecond);

void BM_PublicNumberInfosBaseline(benchmark::State& state) {
    checkBaselines();
    size_t n = 0;
    for (auto _ : state) {
        auto list = publicNumberInfosBaseline();
        n = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["accounts"] = static_cast<double>(n);
}
BENCHMARK(BM_PublicNumberInfosBaseline)->Unit(benchmark::kMillisecond);

void BM_ThreadPage(benchmark::State& state) {
    size_t n = 0;
    int a = 0;
    for (auto _ : state) {
        std::vector<PublicNumberMessage> list;
        // Moves on to the next account at each iteration and wraps after 100, so the figure is an
        // average over threads. Building the id string is timed here and in the baseline alike.
        if (!PublicNumberProvider::getPublicNumberMsgsWithSendIdCountFromMsgId(list, accountId(a++ % kAccounts), 20,
                                                                               std::nullopt))
            state.SkipWithError("a thread could not be read");
        n = list.size();
    }
    state.counters["messages"] = static_cast<double>(n);
}
BENCHMARK(BM_ThreadPage)->Unit(benchmark::kMillisecond);

void BM_ThreadPageBaseline(benchmark::State& state) {
    checkBaselines();
    size_t n = 0;
    int a = 0;
    for (auto _ : state) {
        auto list = threadPageBaseline(accountId(a++ % kAccounts));
        n = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["messages"] = static_cast<double>(n);
}
BENCHMARK(BM_ThreadPageBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

// The run uses a device folder of its own, removed afterwards.
int main(int argc, char** argv) {
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/dialer-bench-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    // The home folder is set before the defaults and the database are first used, so that the
    // run's data goes there.
    platform::Device::setHomeDirectory(home);
    // The same number that fill writes into the rows as their user.
    UserDefaultsManager::setObjectForKey(platform::Value(kUser), "VOIP_REGISTER_ACCOUNT_NAME");
    fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shared database object is reset before the folder that holds its files is removed.
    DataBaseModel::resetSharedInstance();
    platform::Files::remove(home);
    return 0;
}
