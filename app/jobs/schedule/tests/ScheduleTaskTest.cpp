// Scheduled tasks on the fake clock: registration, the stored list across restarts,
// network gates, the call-log counter, a clock moved back, and the travel-number list.
#include <gtest/gtest.h>

#include <atomic>

#include "app/calllog/CallLogUploadCounter.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/jobs/schedule/CalleridUpdate.h"
#include "app/jobs/schedule/NewSkinDiscoverScheduleTask.h"
#include "app/jobs/schedule/ScheduleTaskManager.h"
#include "app/jobs/schedule/ServerNumberCheckScheduleTask.h"
#include "app/jobs/schedule/SkinUsageCheckScheduleTask.h"
#include "app/jobs/schedule/UpdateZipScheduleTask.h"
#include "app/jobs/schedule/UploadCalllogScheduleTask.h"
#include "app/jobs/schedule/UploadContactScheduleTask.h"
#include "app/jobs/schedule/testing/FakeScheduledTasksClient.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/Gzip.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

using platform::NetworkState;
using platform::Value;

namespace {

constexpr double kYear = 365 * 86400.0;

// A task kind this build no longer knows.
class RetiredTask : public platform::Record {
public:
    std::string className() const override { return "RetiredScheduleTask"; }
    Value::Dictionary encodeFields() const override { return {{"taskKey", Value("OLD")}}; }
};

class ScheduleTaskTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock);
        network = platform::ReachabilitySource::current();
        ScheduleTaskManager::resetSharedForTesting();
        work.localServicesUpdate = [this] { ++zipRuns; };
        work.callerIdUpdate = [this] { ++callerIdChecks; };
        work.contactUpload = [this] { return ++contactUploads, true; };
        work.callLogUpload = [this](int32_t count) {
            callLogUploads.push_back(count);
            return callLogUploadSucceeds.load();
        };
    }
    void TearDown() override {
        ASSERT_TRUE(platform::pumpUntilIdle());
        ScheduleTaskManager::resetSharedForTesting();
        platform::ReachabilitySource::inject(network);
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // The registrations of launch, the dial page and the local-services tab.
    void registerAll(ScheduleTaskManager& m) {
        m.addScheduleTask(CalleridUpdate::task());
        m.addScheduleTask(UploadCalllogScheduleTask::task());
        m.addScheduleTask(UploadContactScheduleTask::task());
        m.addScheduleTask(SkinUsageCheckScheduleTask::task());
        m.addScheduleTask(ServerNumberCheckScheduleTask::task());
        m.addScheduleTask(UpdateZipScheduleTask::task());
    }
    static std::shared_ptr<ScheduleTask> find(const ScheduleTaskManager& m, const std::string& key) {
        for (const auto& t : m.currentScheduleTasks())
            if (t->taskKey() == key) return t;
        return nullptr;
    }
    void background() {
        ScheduleTaskManager::scheduleManager()->beginScheduleTasks();
        ASSERT_TRUE(platform::pumpUntilIdle());
    }

    std::shared_ptr<platform::FakeClock> clock;
    NetworkState network;
    FakeScheduledTasksClient work;
    std::atomic<int> zipRuns{0}, callerIdChecks{0}, contactUploads{0};
    std::vector<int32_t> callLogUploads;
    std::atomic<bool> callLogUploadSucceeds{true};
};

}  // namespace

TEST_F(ScheduleTaskTest, ADuplicateKeyIsRefused) {
    auto m = ScheduleTaskManager::scheduleManager();
    EXPECT_TRUE(m->addScheduleTask(UploadCalllogScheduleTask::task()));
    EXPECT_FALSE(m->addScheduleTask(UploadCalllogScheduleTask::task()));
    EXPECT_EQ(1u, m->currentScheduleTasks().size());
    EXPECT_TRUE(m->removeScheduleTaskByTaskKey(UploadCalllogScheduleTask::kTaskKey));
    EXPECT_FALSE(m->removeScheduleTaskByTaskKey(UploadCalllogScheduleTask::kTaskKey));
    EXPECT_TRUE(m->currentScheduleTasks().empty());
}

TEST_F(ScheduleTaskTest, TheListSurvivesARestartWithKindsAndDatesAndSkipsAnUnknownKind) {
    platform::ReachabilitySource::inject(NetworkState::wifi());
    auto m = ScheduleTaskManager::scheduleManager();
    registerAll(*m);
    m->addScheduleTask(NewSkinDiscoverScheduleTask::task());
    background();
    // An entry of a kind that cannot be restored, between the others.
    auto stored = UserDefaultsManager::arrayForKey(SCHEDULE_TASKS.name);
    ASSERT_TRUE(stored);
    stored->insert(stored->begin() + 1,
                   Value(*platform::KeyedArchive::archive(Value(std::make_shared<RetiredTask>()))));
    UserDefaultsManager::setObjectForKey(Value(*stored), SCHEDULE_TASKS.name);

    const auto before = m->currentScheduleTasks();
    ScheduleTaskManager::resetSharedForTesting();
    const auto after = ScheduleTaskManager::scheduleManager()->currentScheduleTasks();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i]->taskKey());
        EXPECT_EQ(before[i]->className(), after[i]->className());
        EXPECT_EQ(before[i]->taskKey(), after[i]->taskKey());
        EXPECT_DOUBLE_EQ(before[i]->nextDate(), after[i]->nextDate());
        EXPECT_DOUBLE_EQ(before[i]->taskInterval(), after[i]->taskInterval());
        EXPECT_EQ(before[i]->performedTimes(), after[i]->performedTimes());
    }
    EXPECT_EQ(1, after[0]->performedTimes());
}

TEST_F(ScheduleTaskTest, WithoutNetworkTheNetworkTasksStayDueAndTheOthersMoveOn) {
    platform::ReachabilitySource::inject(NetworkState::none());
    auto m = ScheduleTaskManager::scheduleManager();
    registerAll(*m);
    const double start = clock->wallTime();
    background();
    struct Case {
        const char* key;
        int performed;
        double next;
    } cases[] = {
        {UploadCalllogScheduleTask::kTaskKey, 0, start},           {UploadContactScheduleTask::kTaskKey, 0, start},
        {ServerNumberCheckScheduleTask::kTaskKey, 0, start},       {CalleridUpdate::kTaskKey, 1, start + 86400},
        {SkinUsageCheckScheduleTask::kTaskKey, 1, start + 259200}, {UpdateZipScheduleTask::kTaskKey, 1, start},
    };
    ScheduleTaskManager::resetSharedForTesting();  // what was saved
    auto saved = ScheduleTaskManager::scheduleManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto task = find(*saved, c.key);
        ASSERT_TRUE(task);
        EXPECT_EQ(c.performed, task->performedTimes());
        EXPECT_DOUBLE_EQ(c.next, task->nextDate());
    }
    EXPECT_EQ(1, callerIdChecks.load());
    EXPECT_TRUE(callLogUploads.empty());
    EXPECT_EQ(0, contactUploads.load());

    // The web-package check runs at every background entry; the daily check waits.
    clock->advance(std::chrono::seconds(10));
    background();
    EXPECT_EQ(2, zipRuns.load());
    EXPECT_EQ(1, callerIdChecks.load());
}

TEST_F(ScheduleTaskTest, On2GTheTravelListWaitsAndTheUploadsRun) {
    platform::ReachabilitySource::inject(NetworkState::mobile(platform::DataNetwork2G));
    auto m = ScheduleTaskManager::scheduleManager();
    registerAll(*m);
    background();
    EXPECT_EQ(0, find(*m, ServerNumberCheckScheduleTask::kTaskKey)->performedTimes());
    EXPECT_EQ(1, find(*m, UploadCalllogScheduleTask::kTaskKey)->performedTimes());
    EXPECT_EQ(1, find(*m, UploadContactScheduleTask::kTaskKey)->performedTimes());
    EXPECT_EQ((std::vector<int32_t>{-1}), callLogUploads);
    EXPECT_EQ(1, contactUploads.load());
}

TEST_F(ScheduleTaskTest, TheCallLogCounterDecidesWhatIsUploaded) {
    struct Case {
        std::optional<int32_t> stored;
        bool succeeds;
        std::vector<int32_t> uploads;
        int32_t after;
    } cases[] = {
        {std::nullopt, true, {-1}, 0},
        {0, true, {}, 0},
        {5, true, {5}, 0},
        {3, false, {3}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        callLogUploads.clear();
        callLogUploadSucceeds = c.succeeds;
        if (c.stored) {
            UserDefaultsManager::setIntValueForKey(*c.stored, DATA_CURRENT_CALLLOG_COUNT.name);
        } else {
            UserDefaultsManager::removeObjectForKey(DATA_CURRENT_CALLLOG_COUNT.name);
        }
        UploadCalllogScheduleTask::uploadCalllog();
        EXPECT_EQ(c.uploads, callLogUploads);
        EXPECT_EQ(c.after, CallLogUploadCounter::current());
    }
}

TEST_F(ScheduleTaskTest, AClockMovedFarBackDoesNotStallATask) {
    auto task = CalleridUpdate::task();
    const double start = clock->wallTime();
    EXPECT_TRUE(task->performTask());
    clock->setWallTime(start + 3600);
    EXPECT_FALSE(task->performTask());  // not yet due
    clock->setWallTime(start - kYear);
    EXPECT_TRUE(task->performTask());
    EXPECT_DOUBLE_EQ(start - kYear + 86400, task->nextDate());
    EXPECT_EQ(2, task->performedTimes());
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2, callerIdChecks.load());
}

TEST_F(ScheduleTaskTest, TheTravelListComesOverHttpsAndKeepsOnlyPhoneNumbers) {
    platform::testserver::HttpTestServer server(platform::testserver::HttpTestServer::Options{true});
    ASSERT_TRUE(server.start());
    platform::HttpClient::setTrustedCertificates(platform::testserver::TestCertificateAuthority::instance().caPem());
    platform::ReachabilitySource::inject(NetworkState::wifi());
    const std::string path = "/voip/inapp/travelnumber/and/travelnumber";
    const char* key = "SERVER_NUMBERS_FOR_FREE_CALL";

    ServerNumberCheckScheduleTask::setStaticDataHost(server.baseUrl());
    server.on("GET", path,
              platform::testserver::Reply(
                  200, platform::gzip::compress("4001234567\r\nnot a number\n+8613800000000\n12\n<script>\n")));
    ScheduleTaskManager::scheduleManager()->addScheduleTask(ServerNumberCheckScheduleTask::task());
    ScheduleTaskManager::scheduleManager()->beginScheduleTasks();
    ASSERT_TRUE(platform::pumpUntil([&] { return UserDefaultsManager::stringForKey(key).has_value(); },
                                    std::chrono::seconds(20)));
    EXPECT_EQ("4001234567\n+8613800000000", UserDefaultsManager::stringForKey(key).value_or(""));

    struct Case {
        const char* what;
        std::string body;
        int status;
        std::optional<std::string> stored;
    } cases[] = {
        {"not gzip", "4001234567", 200, "kept"},
        {"no body", "", 404, "kept"},
        {"not UTF-8", platform::gzip::compress("\xff\xfe"), 200, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaultsManager::setObjectForKey(Value("kept"), key);
        server.on("GET", path, platform::testserver::Reply(c.status, c.body));
        (void)ServerNumberCheckScheduleTask::downloadServerNumbers();  // the stored value is checked
        EXPECT_EQ(c.stored, UserDefaultsManager::stringForKey(key));
    }
    // A plain-http host is never asked.
    const size_t asked = server.requestCount();
    ServerNumberCheckScheduleTask::setStaticDataHost("http://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_FALSE(ServerNumberCheckScheduleTask::downloadServerNumbers());
    EXPECT_EQ(asked, server.requestCount());
    ServerNumberCheckScheduleTask::setStaticDataHost("https://static.zuvi.cn");
    platform::HttpClient::setTrustedCertificates("");
}

TEST_F(ScheduleTaskTest, AnActionMayRegisterATaskWhileTheListRuns) {
    auto m = ScheduleTaskManager::scheduleManager();
    work.localServicesUpdate = [m] { m->addScheduleTask(CalleridUpdate::task()); };
    m->addScheduleTask(UpdateZipScheduleTask::task());
    m->beginScheduleTasks();
    EXPECT_EQ(2u, m->currentScheduleTasks().size());
}
