// The server operations against a loopback server: what each sends, what it stores and
// what it answers, including the failed and refused cases.
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/callerid/CalderExecutorHelper.h"
#include "app/calllog/tests/CallLogFixture.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "app/calllog/CloudCallLogItem.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderSetting.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/net/ServerRecords.h"
#include "app/foundation/history/ZuviHistoryManager.h"
#include "app/jobs/ops/CalderDataExecutor.h"
#include "app/web/LocalStorage.h"
#include "app/jobs/ops/RequiredCalderExecutorHelper.h"
#include "app/jobs/ops/ServerOperationClients.h"
#include "app/net/VoipAccountInfo.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "calder/Services.h"
#include "platform/base/testing/ScopedClient.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

namespace {

// The moment at which the host's clock starts. It is a whole number of seconds, so times derived
// from it can be written as exact text.
constexpr double kStart = 1'700'000'000.0;

// Reads an expected request from the test data. A file that cannot be read gives empty text, so
// the comparison in the test fails and shows the difference. Trailing newlines are dropped here
// and in trimmed(), so an editor's final newline in the data file does not matter.
std::string golden(const std::string& name) {
    auto bytes = platform::Files::readFile(std::string(DIALER_TEST_DATA_DIR) + "/" + name);
    std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // The build number is written into the golden requests where they carry it.
    const std::string mark = "@BUILD_NUMBER@";
    // The search resumes where the mark was replaced. This ends because the build number does not
    // itself contain the mark.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
        text.replace(at, mark.size(), BuildInfo::kBuildNumber);
    return text;
}

// Treats a sent body as golden() treats the expected one, so that both sides compare without
// trailing newlines.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Runs the operations against a server inside the test process. Each ScopedClient is declared
// after the object it is given, so it is destroyed first and does not outlive that object. The
// request helpers count from a baseline, since, which mark() moves forward.
class ServerOperationsTest : public CallLogTest {
protected:
    // Requests sent before a login end the session on the server.
    FakeReLoginClient reLogin_;
    // The activation and the cloud query app/shell installs (over the caller-id fixture's
    // cloud fake).
    ServerActivation activation_;
    platform::testing::ScopedClient<ActivationClient> activationIn_{activation_};
    ServerCallerIdCloud cloudQuery_;
    platform::testing::ScopedClient<CallerIdCloudClient> cloudQueryIn_{cloudQuery_};

    // The base fixture comes first, then the server. The rest clears state that is reached through
    // static functions and would otherwise carry over from an earlier test: the activation guard,
    // the reward history, the city values stored for web pages and the visit schedule.
    void SetUp() override {
        CallLogTest::SetUp();
        ASSERT_TRUE(host.start(kStart));
        CalderFeatureExecutor::resetActivationGuardForTesting();
        ZuviHistoryManager::deleteAllData();
        for (const char* key :
             {"native_param_city", "native_param_addr", "native_param_location", "native_param_city_cache_time"})
            LocalStorage::removeKey(key);
        ScheduleInternetVisit::resetForTesting();
    }
    // Undone in the reverse order of SetUp: the server stops before the base fixture is taken
    // down.
    void TearDown() override {
        host.stop();
        CallLogTest::TearDown();
    }
    // Runs the operation on the service-request queue, as callers do, pumping the main loop.
    template <class F>
    auto onQueue(F operation) {
        using R = decltype(operation());
        // An optional lets the operation return a type without a default constructor. The
        // operation has to return something, since there is no optional of void.
        std::optional<R> result;
        std::atomic<bool> done{false};
        // The block refers to the local variables of this function, so the wait below must see it
        // finish before they go away. done is set after the result is in place; being atomic, it
        // also makes the result visible to the waiting thread.
        CalderFeatureExecutor::getQueue()->async([&] {
            result.emplace(operation());
            done = true;
        });
        EXPECT_TRUE(
            platform::pumpUntil([&] { return done.load(); }, platform::Duration(3600.0), platform::Duration(60.0)));
        return *result;
    }
    size_t sent(const std::string& path) {
        size_t n = 0;
        for (const auto& r : fresh())
            if (r.target.rfind(path, 0) == 0) ++n;
        return n;
    }
    // Requests since the last mark().
    void mark() { since = server.requestCount(); }
    // Until mark() is called the baseline is 0, so this counts every request the server has
    // received in the test.
    size_t count() { return server.requestCount() - since; }
    // Works on a copy of the server's list and drops the first since entries, so fresh()[0] is the
    // first request after the mark. The min keeps the erased range inside the list should it be
    // shorter than the baseline.
    std::vector<platform::testserver::ReceivedRequest> fresh() {
        auto all = server.requests();
        all.erase(all.begin(), all.begin() + static_cast<long>(std::min(since, all.size())));
        return all;
    }
    // The state stays until another one is injected, which is why tests go offline in their last
    // steps.
    void noNetwork() { platform::ReachabilitySource::inject(platform::NetworkState::none()); }

    // Must stay ahead of clock and server, which are references to its members and are bound in
    // the order of declaration.
    LoopbackServiceHost host;
    std::shared_ptr<platform::FakeClock>& clock = host.clock;
    HttpTestServer& server = host.server;
    size_t since = 0;
};

// 0 is the code for an accepted activation. 1000, which the uploads also accept, counts as a
// failure there, as the guard test shows.
const Reply kActivated(200, R"({"error_code":0})");

// --- Activation -------------------------------------------------------------------

TEST_F(ServerOperationsTest, FreshInstallSendsOneNewActivationAndStoresTheVersion) {
    server.on("POST", "/auth/activate", kActivated);
    // activateZuvi reads the push token from the defaults while it builds the request, so the
    // token has to be stored before the activation starts.
    UserDefaultsManager::setObjectForKey(platform::Value("push-token-1"), "APPLE_PUSH_TOKEN");
    EXPECT_TRUE(onQueue([] { return CalderExecutorHelper::activateZuviForInstallation(); }));
    ASSERT_EQ(1u, count());
    // Compares the whole body, so a field that is added, dropped or renamed fails here and the
    // data file must change with it.
    EXPECT_EQ(golden("activate_new.json"), trimmed(fresh()[0].body));
    EXPECT_EQ(BuildInfo::kBuildNumber, UserDefaultsManager::stringForKey("KEY_ACTIVATED_PRODUCT_VERSION").value_or(""));
    // The token goes to the secret store only.
    EXPECT_TRUE(
        platform::UserDefaults::suite(AppConfiguration::appGroupIdentifier())->objectForKey("zuviToken").isNull());
}

// A missing version leads to a "new" activation and an older one to an "upgrade"; the same or a
// newer version sends nothing and answers NO. The fixed numbers expect a build number above 5100
// and no higher than 6000.
TEST_F(ServerOperationsTest, StoredVersionChoosesTheActivation) {
    server.on("POST", "/auth/activate", kActivated);
    struct Case {
        std::optional<std::string> stored;
        bool answer;
        const char* kind;  // nullptr: nothing sent
    } cases[] = {{std::nullopt, true, "\"new\""},
                 {"5100", true, "\"upgrade\""},
                 {BuildInfo::kBuildNumber, false, nullptr},
                 {"6000", false, nullptr}};
    for (const auto& c : cases) {
        // Without the reset, the success of one case would let the guard answer the next with YES
        // and no request.
        CalderFeatureExecutor::resetActivationGuardForTesting();
        mark();
        if (c.stored)
            UserDefaultsManager::setObjectForKey(platform::Value(*c.stored), "KEY_ACTIVATED_PRODUCT_VERSION");
        else
            UserDefaultsManager::removeObjectForKey("KEY_ACTIVATED_PRODUCT_VERSION");
        EXPECT_EQ(c.answer, onQueue([] { return CalderExecutorHelper::activateZuviForInstallation(); }))
            << c.stored.value_or("missing");
        // A fatal check, because fresh()[0] in the next step needs the request to exist.
        ASSERT_EQ(c.kind ? 1u : 0u, count()) << c.stored.value_or("missing");
        if (c.kind) EXPECT_NE(std::string::npos, fresh()[0].body.find(c.kind));
        // After an activation the stored version is this build; otherwise it is untouched. Both
        // cases that send nothing have a stored version, so the optional may be read there.
        EXPECT_EQ(c.kind ? BuildInfo::kBuildNumber : *c.stored,
                  UserDefaultsManager::stringForKey("KEY_ACTIVATED_PRODUCT_VERSION"));
    }
    // A renewal leaves the stored version alone.
    UserDefaultsManager::setObjectForKey(platform::Value("5100"), "KEY_ACTIVATED_PRODUCT_VERSION");
    // Calls the feature executor directly with type 1, since the entry used above picks the type
    // from the stored version.
    EXPECT_TRUE(onQueue([] { return CalderFeatureExecutor::activateWithType(1); }));
    EXPECT_EQ("5100", UserDefaultsManager::stringForKey("KEY_ACTIVATED_PRODUCT_VERSION"));
}

// Activates twice with a different device identifier each time and expects the identifier of the
// first activation in both. The last part checks that type 3 is turned down before a request is
// made.
TEST_F(ServerOperationsTest, InstallationIdentifierIsStoredOnceAndTypeThreeSendsNothing) {
    server.on("POST", "/auth/activate", kActivated);
    platform::Device::setIdentifier("11111111-1111-1111-1111-111111111111");
    ASSERT_TRUE(onQueue([] { return CalderFeatureExecutor::activateWithType(0); }));
    const auto first = UserDefaultsManager::stringForKey("ACTIVATE_IDENTIFIER");
    ASSERT_TRUE(first && !first->empty());
    // The device identifier and the saved unique ID are both changed, so an identifier that still
    // matches can come only from its own key.
    platform::Device::setIdentifier("22222222-2222-2222-2222-222222222222");
    UserDefaultsManager::removeObjectForKey("GLOBALLY_UNIQUE_ID");
    CalderFeatureExecutor::resetActivationGuardForTesting();
    ASSERT_TRUE(onQueue([] { return CalderFeatureExecutor::activateWithType(0); }));
    EXPECT_EQ(first, UserDefaultsManager::stringForKey("ACTIVATE_IDENTIFIER"));
    ASSERT_EQ(2u, count());
    // No mark was set after the first activation, so the second request is at index 1.
    EXPECT_NE(std::string::npos, fresh()[1].body.find("\"identifier\":\"" + *first + "\""));

    mark();
    // Takes the guard of the activation above out of play, so that the answer for type 3 does not
    // depend on it.
    CalderFeatureExecutor::resetActivationGuardForTesting();
    EXPECT_FALSE(onQueue([] { return CalderFeatureExecutor::activateWithType(3); }));
    EXPECT_EQ(0u, count());
}

// One sequence in which each step relies on the guard left by the one before: a success, time
// passing, a renewal, then failures. Moving or removing a step changes what the later counts mean.
TEST_F(ServerOperationsTest, ActivationGuard) {
    server.on("POST", "/auth/activate", kActivated);
    // Two threads at once send once.
    std::atomic<int> yes{0};
    // These two threads call the executor directly, because onQueue would run the activations one
    // after the other and they would not meet.
    std::thread a([&] { yes += CalderFeatureExecutor::activateWithType(0); });
    std::thread b([&] { yes += CalderFeatureExecutor::activateWithType(2); });
    a.join();
    b.join();
    // Both callers hear YES although one request was sent: the caller that finds the activation
    // done shares its success. The joins above make sure both have added their answer.
    EXPECT_EQ(2, yes.load());
    EXPECT_EQ(1u, count());
    // A further installation activation within the day answers YES unsent...
    clock->advance(platform::Duration(86399));
    // 86,399 s is one second short of a day, so the guard still holds.
    EXPECT_TRUE(onQueue([] { return CalderFeatureExecutor::activateWithType(0); }));
    EXPECT_EQ(1u, count());
    // ...but a renewal the server asks for is sent.
    EXPECT_TRUE(onQueue([] { return CalderFeatureExecutor::activateWithType(1); }));
    // Counted from the start of the test: one activation from the two threads and one renewal.
    EXPECT_EQ(2u, count());
    EXPECT_NE(std::string::npos, fresh()[1].body.find("\"renew\""));
    // A failed activation leaves the guard: the next one is sent.
    CalderFeatureExecutor::resetActivationGuardForTesting();
    // The guard was reset just above, so this activation really goes out and its NO comes from the
    // server's code.
    server.on("POST", "/auth/activate", Reply(200, R"({"error_code":1000})"));
    EXPECT_FALSE(onQueue([] { return CalderFeatureExecutor::activateWithType(0); }));
    // "Session missing" from the activation itself does not start another one inside it.
    mark();
    server.on("POST", "/auth/activate", Reply(200, R"({"error_code":1001})"));
    EXPECT_FALSE(onQueue([] { return CalderFeatureExecutor::activateWithType(0); }));
    // Had the 1001 started another activation inside the first, there would be two requests here.
    EXPECT_EQ(1u, count());
    // There is no reset between the failure and the next activation. That the next one is sent
    // shows that a failure does not set the guard.
    const size_t afterFailure = count();
    server.on("POST", "/auth/activate", kActivated);
    EXPECT_TRUE(onQueue([] { return CalderFeatureExecutor::activateWithType(0); }));
    EXPECT_EQ(afterFailure + 1, count());
}

// --- Account ------------------------------------------------------------------------

TEST_F(ServerOperationsTest, LoginStoresNumberAndSecretOnlyOnSuccess) {
    // 2000 is the success code of the account requests, which use result_code where activation and
    // uploads use error_code.
    server.on("POST", "/auth/login", Reply(200, R"({"result_code":2000,"result":"the-secret"})"));
    EXPECT_EQ(2000, onQueue([] { return CalderFeatureExecutor::registerWithNumber("13800138000", "1234"); }));
    // A number without a country code is sent, and stored, with +86 in front; the +4420 used
    // further down already has its plus sign.
    EXPECT_NE(std::string::npos, fresh().back().body.find("\"account_name\":\"+8613800138000\""));
    EXPECT_EQ("+8613800138000", UserDefaultsManager::stringForKey("VOIP_REGISTER_ACCOUNT_NAME"));
    EXPECT_EQ("the-secret", platform::SecretStore::get("VOIP_ACCOUNT_SECRET"));
    // The secret belongs in the secret store and must not appear in the user defaults as well.
    EXPECT_FALSE(UserDefaultsManager::stringForKey("VOIP_REGISTER_SECRET_CODE"));

    (void)platform::SecretStore::remove("VOIP_ACCOUNT_SECRET");  // absent already or not
    // Removes what the first login stored; the checks after the refused login would otherwise find
    // the old values.
    UserDefaultsManager::removeObjectForKey("VOIP_REGISTER_ACCOUNT_NAME");
    server.on("POST", "/auth/login", Reply(200, R"({"result_code":4001,"result":"other"})"));
    // The refusal also carries a result text. The caller gets the code 4001, but neither the
    // number nor that text is stored.
    EXPECT_EQ(4001, onQueue([] { return CalderFeatureExecutor::registerWithNumber("+4420", "1234"); }));
    EXPECT_FALSE(UserDefaultsManager::stringForKey("VOIP_REGISTER_ACCOUNT_NAME"));
    EXPECT_FALSE(platform::SecretStore::get("VOIP_ACCOUNT_SECRET"));
}

// Seconds are stored as whole minutes with the rest dropped: 3599 becomes 59 and 59 becomes 0. −1
// is kept as −1, where a plain division by 60 would turn it into 0.
TEST_F(ServerOperationsTest, AccountQueryKeepsMinutes) {
    struct Case {
        int seconds;
        int minutes;
    } cases[] = {{0, 0}, {-1, -1}, {59, 0}, {120, 2}, {3600, 60}};
    for (const auto& c : cases) {
        server.on("GET", "/voip/account",
                  Reply(200, R"({"result_code":2000,"result":{"balance":3599,"bonus_today":0,"temporary_time":)" +
                                 std::to_string(c.seconds) +
                                 R"(,"qualification":"passed","register_time":1,"invitation_received":"x"}})"));
        const auto answer = onQueue([] { return CalderFeatureExecutor::queryVOIPAccountInfo(); });
        EXPECT_EQ(2000, answer.resultCode);
        // The answer itself keeps the balance in seconds; the stored value alone is in minutes.
        EXPECT_EQ(3599, answer.info->balance);
        EXPECT_EQ("passed", answer.info->qualification);
        // The reply has the text "x" in this field, yet the answer is expected to leave it empty.
        EXPECT_EQ("", answer.info->invitationReceived);
        EXPECT_EQ(59, UserDefaultsManager::intValueForKey("VOIP_BALANCE"));
        EXPECT_EQ(c.minutes, UserDefaultsManager::intValueForKey("VOIP_MONTH_BALANCE")) << c.seconds;
    }
    // Offline the code is 0, and the info is still there with its default values, so callers can
    // read it without testing for null.
    noNetwork();
    const auto offline = onQueue([] { return CalderFeatureExecutor::queryVOIPAccountInfo(); });
    EXPECT_EQ(0, offline.resultCode);
    EXPECT_EQ(VoipAccountInfo{}, *offline.info);
}

TEST_F(ServerOperationsTest, UserQueryAndInvitation) {
    server.on("POST", "/voip/user_exist",
              Reply(200, R"({"result_code":2000,"result":{"sleep":30,"status":[true,false,true]}})"));
    const auto exist = onQueue([] { return CalderFeatureExecutor::queryVoipUserExist({"+861", "+862", "+863"}); });
    // The answer is one flat list: the code, the sleep value, then a status for each number in the
    // order asked. Two plus three numbers makes five.
    ASSERT_EQ(5u, exist.size());
    EXPECT_EQ(2000, exist[0].intValue());
    EXPECT_EQ(30, exist[1].intValue());
    EXPECT_TRUE(exist[2].boolValue());
    EXPECT_FALSE(exist[3].boolValue());

    // With 2003 the code and the server's message come through, but the reward is −1 and not the 5
    // in the reply.
    server.on("POST", "/auth/invitation", Reply(200, R"({"result_code":2003,"result":{"reward":5,"msg":"used"}})"));
    auto invite = onQueue([] { return CalderFeatureExecutor::useInvitationCode("ABC"); });
    ASSERT_EQ(3u, invite.size());
    EXPECT_EQ(2003, invite[0].intValue());
    EXPECT_EQ(-1, invite[1].intValue());
    EXPECT_EQ("used", invite[2].stringValue());
    // With 4010 nothing of the reply is passed on: the code becomes −1 and the server's "no" is
    // replaced by the app's own localized text.
    server.on("POST", "/auth/invitation", Reply(200, R"({"result_code":4010,"result":{"reward":5,"msg":"no"}})"));
    invite = onQueue([] { return CalderFeatureExecutor::useInvitationCode("ABC"); });
    EXPECT_EQ(-1, invite[0].intValue());
    EXPECT_EQ(-1, invite[1].intValue());
    EXPECT_EQ(platform::Localization::localizedString("voip_network_register_error_and_retry", ""),
              invite[2].stringValue());
}

// --- Rewards ------------------------------------------------------------------------

std::string historyPage(int count, int firstSecond, int type = 1) {
    // Builds a reply with count entries named e0, e1 and so on, one second apart. A count of 0
    // gives a valid reply with an empty history.
    std::string items;
    for (int i = 0; i < count; ++i) {
        if (i) items += ",";
        // The extra 999 ms shows that times are cut to seconds and not rounded. With firstSecond
        // 100000, entry 99 is sent as 100099999 ms and has to become 100099 s.
        items += R"({"event_name":"e)" + std::to_string(i) + R"(","bonus":1,"bonus_type":)" + std::to_string(type) +
                 R"(,"datetime":)" + std::to_string((firstSecond + i) * 1000LL + 999) + R"(,"pop":false,"msg":""})";
    }
    return R"({"result_code":2000,"result":{"history":[)" + items + "]}}";
}

TEST_F(ServerOperationsTest, HistoryPagesUntilTheNewestTimeStopsMoving) {
    // The newest stored time decides where the first request starts: 86400 s here, sent as
    // 86400000 ms.
    EXPECT_TRUE(ZuviHistoryManager::insertHistory(C2CHistoryInfo{"old", 1, 1, 86400, false, ""}));
    // The first reply is a full page of 100, so a second request follows. The second holds 99
    // entries and ends the paging.
    server.onSequence("POST", "/voip/voip_history",
                      {Reply(200, historyPage(100, 100000)), Reply(200, historyPage(99, 200000))});
    const auto all = onQueue([] { return CalderFeatureExecutor::getHistory(1); });
    const auto requests = fresh();
    ASSERT_EQ(2u, requests.size());
    EXPECT_NE(std::string::npos, requests[0].body.find("\"start_time\":86400000"));
    EXPECT_NE(std::string::npos, requests[0].body.find("\"max_number\":100"));
    // The newest entry of page one, 100000 + 99 = 100099 s, times 1000. The 999 ms of the reply
    // are gone because the time went through the store in seconds.
    EXPECT_NE(std::string::npos, requests[1].body.find("\"start_time\":100099000"));
    ASSERT_EQ(199u, all.size());
    // First page first, each page in reverse; times in seconds.
    EXPECT_EQ("e99", all[0].eventName);
    EXPECT_EQ(100099, all[0].datetime);
    // Index 99 is the last entry of page one. Index 100 starts page two, whose 99 entries run from
    // e0 to e98 and are reversed, so e98 comes first.
    EXPECT_EQ("e0", all[99].eventName);
    EXPECT_EQ("e98", all[100].eventName);

    // A full page of another type inserts nothing, so the newest time stays: one request.
    mark();
    server.onSequence("POST", "/voip/voip_history", {Reply(200, historyPage(100, 300000, 2))});
    // The entries are still returned to the caller although none of them is inserted.
    EXPECT_EQ(100u, onQueue([] { return CalderFeatureExecutor::getHistory(1); }).size());
    EXPECT_EQ(1u, count());
    // Still the newest time of the second page, 200000 + 98, as the entries of type 2 changed
    // neither type.
    EXPECT_EQ(200098, ZuviHistoryManager::getLatestDatetime(1));
    EXPECT_EQ(0, ZuviHistoryManager::getLatestDatetime(2));
}

// Covers a claimed bonus, a refusal and a missing network. In each case exactly one of the two
// blocks reports, on the main thread, after the request has left the service queue.
TEST_F(ServerOperationsTest, TaskBonusBlocksRunOnTheMainLoop) {
    struct Case {
        Reply reply;
        bool network;
        int failedCode;      // -1: the success block runs
        int64_t storedTime;  // 0: none stored
    } cases[] = {
        {Reply(200, R"({"result_code":2000,"result":{"bonus":3,"today_finish":true,"finish":true,"timestamp":77}})"),
         true, -1, 77},
        // A time past 2038 is kept whole.
        {Reply(200, R"({"result_code":4323,"result":{"bonus":0,"today_finish":true,"timestamp":4102444800}})"), true,
         4323, 4102444800},
        {Reply(200, "{}"), false, 0, 0},
    };
    // A claimed bonus asks for a fresh reward history.
    UserDefaultsManager::setBoolValueForKey(true, "CALL_FLOW_BUSINESS_KNOWN");
    // The history request that follows a claimed bonus needs a valid reply; an empty page is
    // enough and ends the paging at once.
    server.on("POST", "/voip/voip_history", Reply(200, historyPage(0, 0)));
    for (const auto& c : cases) {
        // Each case starts without a stored time, so a time left by the case before cannot pass
        // for its own. A missing value reads as 0, which is what the offline case expects.
        UserDefaultsManager::removeObjectForKey("TASK_BONUS_TIME_7");
        // Set for every case, so each one states its own network and does not depend on the order
        // of the table.
        platform::ReachabilitySource::inject(c.network ? platform::NetworkState::wifi()
                                                       : platform::NetworkState::none());
        server.on("GET", "/voip/task_bonus", c.reply);
        std::atomic<bool> onMain{false};
        // −1 means that the block has not run; the offline case reports the code 0, so 0 could not
        // serve as the mark.
        int gotSuccess = -1, gotFailure = -1;
        onQueue([&] {
            CalderFeatureExecutor::getTaskBonus(
                7,
                [&](int bonus, const TaskBonusResultInfo&) {
                    onMain = platform::isMainThread();
                    gotSuccess = bonus;
                },
                [&](int code, const TaskBonusResultInfo&) {
                    onMain = platform::isMainThread();
                    gotFailure = code;
                });
            // The value has no meaning. onQueue stores the operation's result, so the block has to
            // return something.
            return 0;
        });
        // onQueue returns once getTaskBonus has, while the blocks come later on the main loop. The
        // wait also has to end before the variables the blocks refer to go out of scope.
        ASSERT_TRUE(platform::pumpUntil([&] { return gotSuccess >= 0 || gotFailure >= 0; }));
        EXPECT_TRUE(onMain.load());
        if (c.failedCode < 0)
            EXPECT_EQ(3, gotSuccess);
        else
            EXPECT_EQ(c.failedCode, gotFailure);
        EXPECT_EQ(c.storedTime, UserDefaultsManager::objectForKey("TASK_BONUS_TIME_7").integerValue());
        ASSERT_TRUE(platform::pumpUntilIdle());  // the history request, if any, before the network changes
    }
    int historyRequests = 0;
    // Counts over all three cases. Only the first claims a bonus, so there must be one history
    // request in total; the refusal and the offline case add none.
    for (const auto& r : server.requests()) historyRequests += r.path == "/voip/voip_history";
    EXPECT_EQ(1, historyRequests);
}

// --- Uploads ------------------------------------------------------------------------

TEST_F(ServerOperationsTest, CallHistoryUpload) {
    server.on("POST", "/ugc/calllog", Reply(200, R"({"error_code":0})"));
    // With no calls the upload answers YES without a request, so a caller does not try again for
    // an empty history.
    EXPECT_TRUE(onQueue([] { return CalderDataExecutor::uploadCallHistoryWithCount(-1); }));
    EXPECT_EQ(0u, count());

    // Two calls of different types and times, so the golden body fixes the order of the items as
    // well as their fields.
    addRow(-1, "13800000001", CallLogDataModel::kMissed, kNow - 10, 12);
    addRow(5, "13800000002", CallLogDataModel::kOutgoing, kNow, 30);
    EXPECT_TRUE(onQueue([] { return CalderDataExecutor::uploadCallHistoryWithCount(-1); }));
    ASSERT_EQ(1u, count());
    EXPECT_EQ(golden("calllog.json"), trimmed(fresh()[0].body));

    // 1001 is neither 0 nor 1000, so the upload is refused even though the exchange itself went
    // well.
    server.on("POST", "/ugc/calllog", Reply(200, R"({"error_code":1001})"));
    EXPECT_FALSE(onQueue([] { return CalderDataExecutor::uploadCallHistoryWithCount(-1); }));
    noNetwork();
    // The history still holds both calls, so this NO comes from the failed exchange; an empty
    // history would have given YES.
    EXPECT_FALSE(onQueue([] { return CalderDataExecutor::uploadCallHistoryWithCount(-1); }));
}

TEST_F(ServerOperationsTest, ContactUpload) {
    server.on("POST", "/message/match", Reply(200, R"({"error_code":0})"));
    // The opposite of the call history: an empty contact cache answers NO, and again nothing is
    // sent.
    EXPECT_FALSE(onQueue([] { return CalderDataExecutor::uploadContact(); }));
    EXPECT_EQ(0u, count());
    auto cache = ContactCacheDataManager::instance();
    // Ann has two numbers and Bo has none, so the golden body also covers a contact that is sent
    // with an empty phone list.
    for (auto [id, name, numbers] : {std::tuple{1, "Ann", std::vector<std::string>{"13800000001", "010-1234"}},
                                     std::tuple{2, "Bo", std::vector<std::string>{}}}) {
        ContactCacheDataModel::Phones phones;
        for (const auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(n));
        cache->addItemByID(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, phones));
    }
    EXPECT_TRUE(onQueue([] { return CalderDataExecutor::uploadContact(); }));
    ASSERT_EQ(1u, count());
    EXPECT_EQ(golden("contacts.json"), trimmed(fresh()[0].body));
}

// --- Caller information -------------------------------------------------------------

TEST_F(ServerOperationsTest, CallerInformation) {
    // The two adjacent raw strings are joined by the language into one JSON text.
    server.on("GET", "/yellowpage/info2",
              Reply(200, R"({"error_code":0,"res":[{"phone":"+8613800000002","verify_type":"Verified",)"
                         R"("shop_name":"Shop","mark_count":4}]})"));
    const auto items = onQueue([] {
        // 123456 is not a valid normalized number and is dropped before the request; the other
        // number is still asked about.
        return CalderDataExecutor::queryCallerInfoWithSurvey(false, {"123456", "+8613800000002"});
    });
    ASSERT_EQ(1u, count());
    EXPECT_EQ("GET", fresh()[0].method);
    // A GET carries its parameters in the target, so that is where the dropped number would show
    // up.
    EXPECT_EQ(std::string::npos, fresh()[0].target.find("123456"));
    ASSERT_TRUE(items && items->size() == 1);
    // The verify type "Verified" in the reply does not make the entry a verified one.
    EXPECT_FALSE((*items)[0].isVerified);
    EXPECT_EQ(4, (*items)[0].markCount.value_or(0));

    mark();
    // With no valid number left the answer is present but empty, which sets it apart from the
    // missing answer of a failed exchange.
    const auto none = onQueue([] { return CalderDataExecutor::queryCallerInfoWithSurvey(false, {"123456", ""}); });
    EXPECT_TRUE(none && none->empty());
    EXPECT_EQ(0u, count());

    // The single number above is answered under GET, whereas the reply for these three numbers is
    // set up under POST.
    server.on("POST", "/yellowpage/info2",
              Reply(200, R"({"error_code":0,"res":[{"phone":"+8613800000002","shop_name":"Shop"}]})"));
    const auto ids = onQueue([] {
        return CalderExecutorHelper::queryCallerIdInfo({"+8613800000001", "+8613800000002", "+8613800000003"});
    });
    // Three numbers are asked about and the server knows one. That one comes first, and the other
    // two follow with cache level 1.
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ("+8613800000002", ids[0]->number);
    EXPECT_EQ(1, ids[1]->callerIDCacheLevel);
    EXPECT_EQ(1, ids[2]->callerIDCacheLevel);
    // Looks in the target and in the body, so a location would be found with either method.
    // ServerCallerIdCloud passes none, because currentLocation answers with the no-location
    // coordinate.
    for (const auto& r : fresh()) {
        EXPECT_EQ(std::string::npos, r.target.find("loc"));
        EXPECT_EQ(std::string::npos, r.body.find("\"loc\""));
    }
    noNetwork();
    const auto offline = onQueue([] {
        return CalderExecutorHelper::queryCallerIdInfo({"+8613800000001", "+8613800000002", "+8613800000003"});
    });
    // A failed exchange still gives an item for each number, but at cache level 0. This keeps
    // "could not ask" apart from "asked, and the server knows nothing", which is level 1.
    ASSERT_EQ(3u, offline.size());
    for (const auto& r : offline) EXPECT_EQ(0, r->callerIDCacheLevel);
}

// --- Advertisement ------------------------------------------------------------------

TEST_F(ServerOperationsTest, AdvertisementRequest) {
    const std::string ad =
        R"({"error_code":0,"adn":1,"ads":[{"ad_id":"a1","title":"T","w":640,"h":100,"material":"m"}]})";
    server.on("GET", "/ad/voip", Reply(200, ad));
    LocalStorage::setItemForKey("native_param_city", platform::Value(std::string("Beijing")));
    LocalStorage::setItemForKey("native_param_addr", platform::Value(std::string("Street 1")));
    LocalStorage::setItemForKey("native_param_location", platform::Value(std::string("[39.9,116.4]")));
    // Exactly at the limit: (1,700,000,000 − 259,200) × 1000 = 1,699,740,800,000 ms. The
    // comparison includes the limit, so city and address are still sent. The cast to an integer
    // keeps a decimal point out of the stored text.
    LocalStorage::setItemForKey("native_param_city_cache_time",
                                platform::Value(std::to_string((static_cast<long long>(kStart) - 259200) * 1000)));
    const auto model = onQueue([] { return CalderDataExecutor::getHangupAdInfoWithOtherNumber("13800000009"); });
    ASSERT_TRUE(model);
    EXPECT_EQ("a1", model->adId);
    EXPECT_EQ(640.0, model->w);
    ASSERT_EQ(1u, count());
    // The request is a GET, so its target holds every field and the golden text covers the whole
    // request.
    EXPECT_EQ(golden("ad_request.txt"), fresh()[0].target);

    clock->advance(platform::Duration(1));  // 259,201 s old: no city or address
    mark();
    onQueue([] { return CalderDataExecutor::getHangupAdInfoWithOtherNumber("13800000009"); });
    const std::string target = fresh()[0].target;
    EXPECT_EQ(std::string::npos, target.find("Beijing"));
    // The field itself remains in the request with an empty value; it is not left out.
    EXPECT_NE(std::string::npos, target.find("city=&"));

    // An advertisement is listed but the count is 0, and the count decides: the answer is null.
    server.on("GET", "/ad/voip", Reply(200, R"({"error_code":0,"adn":0,"ads":[{"ad_id":"a1"}]})"));
    EXPECT_FALSE(onQueue([] { return CalderDataExecutor::getHangupAdInfoWithOtherNumber("13800000009"); }));
}

}  // namespace

namespace {

TEST_F(ServerOperationsTest, AccountAndProfileRequestsAndAnswers) {
    // The reply is set up for both methods, so this test does not depend on which one the request
    // uses.
    server.on("POST", "/auth/send_verification", Reply(200, R"({"result_code":2000})"));
    server.on("GET", "/auth/send_verification", Reply(200, R"({"result_code":2000})"));
    struct Case {
        const char* number;
        bool voice;
        const char* account;
        const char* type;
    } cases[] = {{"13800138000", false, "+8613800138000", "sms"}, {"+447700900000", true, "+447700900000", "call"}};
    // The number without a country code gets +86 and the one with a plus sign stays as it is;
    // voice chooses "call" and otherwise the type is "sms".
    for (const auto& c : cases) {
        mark();
        EXPECT_EQ(2000, onQueue([&] { return CalderFeatureExecutor::askVerifyCode(c.number, c.voice); }));
        ASSERT_EQ(1u, count());
        const auto r = fresh()[0];
        // Body and target are searched together, since the fields travel in one or the other
        // depending on the method.
        const std::string sent = r.body + r.target;
        EXPECT_NE(std::string::npos, sent.find(std::string("\"account_name\":\"") + c.account + "\"")) << sent;
        EXPECT_NE(std::string::npos, sent.find(std::string("\"type\":\"") + c.type + "\"")) << sent;
    }

    // A value of 256 has to count as NO. The stored flag is read with a default of true, so a
    // false there shows that the NO was really written.
    server.on("GET", "/voip/traffic_new", Reply(200, R"({"result_code":2000,"result":{"traffic_new":256}})"));
    EXPECT_FALSE(onQueue([] { return CalderFeatureExecutor::isTrafficNew(); }));
    EXPECT_FALSE(UserDefaultsManager::boolValueForKeyDefaultValue("FLOW_TRAFFIC_NEW", true));

    // The reply reports success 0 but also carries a photo address. The call must answer NO, and
    // the address stored earlier must survive.
    UserDefaultsManager::setObjectForKey(platform::Value("kept"), "PERSON_PROFILE_URL");
    server.on("GET", "/voip/get_profile", Reply(200, R"({"result_code":2000,"result":{"success":0,"photo_uri":"x"}})"));
    EXPECT_FALSE(onQueue([] { return CalderFeatureExecutor::getPersonProfile(); }));
    EXPECT_EQ("kept", UserDefaultsManager::stringForKey("PERSON_PROFILE_URL"));

    mark();
    // With nothing to upload the answer is YES and no request is made.
    EXPECT_TRUE(onQueue([] { return CalderFeatureExecutor::uploadVoipCallAttr(""); }));
    EXPECT_EQ(0u, count());
}

// The test fills in just the reason and the caller's number; the version, the system and the
// channel must be added on the way to the server.
TEST_F(ServerOperationsTest, FeedbackCarriesVersionAndSystem) {
    server.on("POST", "/voip/voip_feedback", Reply(200, R"({"result_code":2000})"));
    VoipFeedbackInfo info;
    info.reasonId = 3;
    info.callerNumber = "+861";
    EXPECT_EQ(2000, onQueue([&] { return CalderFeatureExecutor::postFeedback(info); }));
    ASSERT_EQ(1u, count());
    const auto body = fresh()[0].body;
    // No quotation mark follows the colon, so the build number has to be sent as a JSON number and
    // not as text.
    EXPECT_NE(std::string::npos, body.find("\"app_version\":" + std::string(BuildInfo::kBuildNumber))) << body;
    // The system's name and version travel joined in one field.
    EXPECT_NE(std::string::npos, body.find("\"os_name\":\"iOS 8.4\"")) << body;
    // The same value as RequiredCalderExecutorHelper::kChannelCode, written out here so that a
    // change to the constant is noticed.
    EXPECT_NE(std::string::npos, body.find("\"channel_code\":\"010100\"")) << body;
}

TEST_F(ServerOperationsTest, CallsSinceADateAreBoundAndNewestFirst) {
    // Three calls around the ends of the range: one exactly at the start, one inside and one after
    // the present moment.
    addRow(-1, "13800000001", CallLogDataModel::kOutgoing, kNow - 100, 5);
    addRow(-1, "13800000002", CallLogDataModel::kOutgoing, kNow - 50, 5);
    addRow(-1, "13800000003", CallLogDataModel::kOutgoing, kNow + 50, 5);  // after now
    const auto calls = RequiredCalderExecutorHelper::calllogsSinceDate(kNow - 100);
    ASSERT_TRUE(calls);
    // The call at the start date belongs to the range and the future one does not, which leaves
    // two of the three.
    ASSERT_EQ(2u, calls->size());
    EXPECT_EQ(kNow - 50, (*calls)[0]->date);
    EXPECT_EQ(kNow - 100, (*calls)[1]->date);
    // A start after the present moment leaves an empty range, and the answer is nullopt and not an
    // empty list, even though a call 50 s ahead exists.
    EXPECT_FALSE(RequiredCalderExecutorHelper::calllogsSinceDate(kNow + 1));
}

}  // namespace
