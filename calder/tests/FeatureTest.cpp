/*
 * Runs features through the shared FeatureExecutor against a fake host and checks the resulting
 * state together with the traffic on the fake channels. A test calls FakeHost::fresh(), scripts
 * channel results, an answer body or the network state, and then executes a feature; the executor
 * sends, retries, reads the answer and calls the feature's hooks. The executor outlives a single
 * test, so the host has to be refreshed before features run. The last test repeats such runs on
 * four threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "FakeHost.h"
#include "calder/Services.h"

namespace calder {
namespace {

using test::FakeHost;

struct BudgetCase {
    const char* name;
    bool registerFeature;      // budget of 1 instead of 3
    std::vector<int> results;  // channel results, last repeats
    int state;
    // Expected number of sends; the channel's counter and the feature's attempts() must both give
    // it.
    int sends;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BudgetCase; without it a failing case is printed as raw bytes.
void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

class FeatureBudget : public testing::TestWithParam<BudgetCase> {};

TEST_P(FeatureBudget, ChannelResultsAgainstAttempts) {
    const BudgetCase& c = GetParam();
    FakeHost& host = FakeHost::fresh();
    host.setting.set(kCookieKey, test::kUuidCookie);
    std::unique_ptr<Feature> feature;
    if (c.registerFeature) {
        feature = std::make_unique<RegisterFeature>();
        host.channels.channels[5].results = c.results;
    } else {
        feature = std::make_unique<ActivateFeature>();
        host.channels.channels[0].results = c.results;
    }
    const int channel = c.registerFeature ? 5 : 0;
    EXPECT_EQ(c.state, FeatureExecutor::instance()->execute(*feature));
    EXPECT_EQ(c.sends, host.channels.channels[channel].sends);
    EXPECT_EQ(c.sends, feature->attempts());
}

// Result 0 succeeds, 2 asks for another try, 3 ends in SendFailed at once, and the others tried
// here (1, 7, -1) end in Failed after one send. {2, 2, 0} succeeds on the third send, the last
// that a budget of 3 permits, while {2} repeats until the budget is gone. With a budget of 1 the
// first 2 is already final. The lambda makes the row name the test name, so names must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, FeatureBudget,
                         testing::Values(BudgetCase{"done", false, {0}, FeatureState::Succeeded, 1},
                                         BudgetCase{"retryThenDone", false, {2, 2, 0}, FeatureState::Succeeded, 3},
                                         BudgetCase{"retryAlways", false, {2}, FeatureState::SendFailed, 3},
                                         BudgetCase{"failed", false, {1}, FeatureState::Failed, 1},
                                         BudgetCase{"failedForGood", false, {3}, FeatureState::SendFailed, 1},
                                         BudgetCase{
                                             "retryThenFailedForGood", false, {2, 3}, FeatureState::SendFailed, 2},
                                         BudgetCase{"unknownResult", false, {7}, FeatureState::Failed, 1},
                                         BudgetCase{"negativeResult", false, {-1}, FeatureState::Failed, 1},
                                         BudgetCase{"registerRetry", true, {2}, FeatureState::SendFailed, 1},
                                         BudgetCase{"registerDone", true, {0}, FeatureState::Succeeded, 1}),
                         [](const testing::TestParamInfo<BudgetCase>& info) { return info.param.name; });

// A used budget is final for that feature object: scripting a success afterwards changes nothing,
// because execute() returns SendFailed without reaching the channel. The counter therefore stays
// at 3, or at 1 for RegisterFeature.
TEST(Feature, UsedBudgetSendsNothingMore) {
    FakeHost& host = FakeHost::fresh();
    host.channels.channels[0].results = {2};
    ActivateFeature feature;
    EXPECT_EQ(FeatureState::SendFailed, FeatureExecutor::instance()->execute(feature));
    EXPECT_EQ(3, host.channels.channels[0].sends);
    host.channels.channels[0].results = {0};
    EXPECT_EQ(FeatureState::SendFailed, FeatureExecutor::instance()->execute(feature));
    EXPECT_EQ(3, host.channels.channels[0].sends);

    FakeHost& again = FakeHost::fresh();
    again.channels.channels[5].results = {2};
    RegisterFeature login;
    EXPECT_EQ(FeatureState::SendFailed, FeatureExecutor::instance()->execute(login));
    EXPECT_EQ(FeatureState::SendFailed, FeatureExecutor::instance()->execute(login));
    EXPECT_EQ(1, again.channels.channels[5].sends);
}

TEST(Feature, RerunSharesTheBudget) {
    FakeHost& host = FakeHost::fresh();
    host.channels.channels[0].results = {2, 0};
    ActivateFeature feature;
    EXPECT_EQ(FeatureState::Succeeded, FeatureExecutor::instance()->execute(feature));
    host.channels.channels[0].results = {2};
    // Zeroing the channel's counter leaves the feature's own attempts untouched, so the check
    // below counts just the second run.
    host.channels.channels[0].sends = 0;
    EXPECT_EQ(FeatureState::SendFailed, FeatureExecutor::instance()->execute(feature));
    EXPECT_EQ(1, host.channels.channels[0].sends);  // 2 + 1 = budget of 3
}

// ActivateFeature with a switchable Wi-Fi demand and counters for two hooks. postProcess() still
// calls the base version, so a successful run does the normal work.
class CountingFeature : public ActivateFeature {
public:
    bool wifi = false;
    int cancels = 0;
    int postProcesses = 0;
    bool needsWifi() const override { return wifi; }
    void onCancel() override { ++cancels; }
    void postProcess() override {
        ++postProcesses;
        ActivateFeature::postProcess();
    }
};

TEST(Feature, WifiFeatureOnMobileIsCancelled) {
    FakeHost& host = FakeHost::fresh();
    host.channels.state = NetworkState::Mobile;
    CountingFeature feature;
    feature.wifi = true;
    EXPECT_EQ(FeatureState::Cancelled, FeatureExecutor::instance()->execute(feature));
    EXPECT_EQ(1, feature.cancels);
    EXPECT_EQ(0, feature.postProcesses);
    EXPECT_EQ(0, host.channels.channels[0].sends);

    // The cancelled object can run again once the network fits, since cancelling sent nothing.
    host.channels.state = NetworkState::Wifi;
    EXPECT_EQ(FeatureState::Succeeded, FeatureExecutor::instance()->execute(feature));
}

TEST(Feature, AnswerWithoutDataFails) {
    FakeHost& host = FakeHost::fresh();
    host.channels.channels[0].deliverData = false;
    CountingFeature feature;
    EXPECT_EQ(FeatureState::Failed, FeatureExecutor::instance()->execute(feature));
    EXPECT_EQ(0, feature.postProcesses);
}

TEST(Feature, UnreadableAnswerFails) {
    // The bodies are text that isn't JSON, nothing at all, and valid JSON whose error_code is a
    // string where an integer is expected. A fresh host and feature per body keep one case's
    // counters out of the next.
    for (const char* body : {"<html>502 Bad Gateway</html>", "", "{\"error_code\":\"0\"}"}) {
        FakeHost& host = FakeHost::fresh();
        host.channels.channels[0].body = body;
        CountingFeature feature;
        EXPECT_EQ(FeatureState::Failed, FeatureExecutor::instance()->execute(feature)) << body;
        EXPECT_EQ(0, feature.postProcesses) << body;
    }
}

TEST(Feature, PrepareEmptiesBothBodies) {
    FakeHost& host = FakeHost::fresh();
    ActivateFeature feature;
    feature.requestMessage().app_name = "dialer";
    // This text must not be sent, and the second run must not append to the first one's body; that
    // is why the two sent bodies have to be identical.
    feature.request()->setBody("stale");
    FeatureExecutor::instance()->execute(feature);
    FeatureExecutor::instance()->execute(feature);
    ASSERT_EQ(2u, host.channels.channels[0].sentBodies.size());
    EXPECT_EQ(host.channels.channels[0].sentBodies[0], host.channels.channels[0].sentBodies[1]);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(0u, host.channels.channels[0].sentBodies[0].rfind("{\"activate_type\":\"\",\"app_name\":\"dialer\"", 0));
}

TEST(Feature, MarshalAppendsToTheBody) {
    FakeHost::fresh();
    TaskBonusFeature feature;
    feature.requestMessage()._event_id = 3;
    feature.requestMessage()._type = 1;
    feature.request()->setBody("x");
    // Called directly, marshal() skips the emptying that execute() does first, so the earlier x
    // survives.
    feature.marshal();
    EXPECT_EQ("x?_event_id=3&_type=1", feature.request()->body());
}

TEST(Feature, IdsCountUpAndInitializeIsOnce) {
    FakeHost::fresh();
    FeatureExecutor* before = FeatureExecutor::instance();
    ActivateFeature first;
    test::FakeChannelManager other;
    // Later calls to initialize() have no effect: both the instance and its channel manager stay
    // as they were.
    FeatureExecutor::initialize(&other, nullptr, nullptr, "/elsewhere");
    EXPECT_EQ(FeatureExecutor::instance(), before);
    EXPECT_EQ(FeatureExecutor::instance()->channelManager(), &FakeHost::fresh().channels);
    LogoutFeature second;
    EXPECT_EQ(first.id() + 1, second.id());
    EXPECT_EQ(FeatureState::Created, first.state());
    EXPECT_EQ(0, first.attempts());
}

TEST(Feature, MarshallersAreCreatedOnceAndTypeThreeIsNull) {
    FakeHost::fresh();
    FeatureExecutor* executor = FeatureExecutor::instance();
    for (int type : {0, 1, 2}) {
        ASSERT_NE(executor->marshaller(type), nullptr);
        EXPECT_EQ(executor->marshaller(type), executor->marshaller(type));
    }
    EXPECT_EQ(nullptr, executor->marshaller(3));
    EXPECT_EQ(nullptr, createMarshaller(3));
}

TEST(Feature, ChannelTypeWithoutChannelFails) {
    FakeHost::fresh();
    struct NoChannel : ActivateFeature {
        // Without a channel for the type, the executor gives up before it counts an attempt.
        int channelType() const override { return 9; }
    } feature;
    EXPECT_EQ(FeatureState::Failed, FeatureExecutor::instance()->execute(feature));
    EXPECT_EQ(0, feature.attempts());
}

}  // namespace
}  // namespace calder

namespace calder {
namespace {

// Features of different services run on several threads at once; the first
// use of the marshallers and the id counter are shared.
TEST(Feature, FeaturesRunOnSeveralThreads) {
    FakeHost& host = FakeHost::fresh();
    host.setting.set(kCookieKey, test::kUuidCookie);
    std::vector<std::thread> threads;
    // Each thread writes only its own element and the vector is not resized, so no lock is needed;
    // -1 would reveal a state that was never stored.
    std::vector<int> states(4, -1);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &states] {
            int state = FeatureState::Succeeded;
            // The loop ends at the first state other than Succeeded, so a later run can't
            // overwrite a failure.
            for (int i = 0; i < 20 && state == FeatureState::Succeeded; ++i) {
                std::unique_ptr<Feature> feature;
                switch (t) {
                case 0: feature = std::make_unique<ActivateFeature>(); break;
                case 1: feature = std::make_unique<CallLogFeature>(); break;
                case 2: feature = std::make_unique<SendVerificationFeature>(); break;
                default: feature = std::make_unique<TaskBonusFeature>(); break;
                }
                state = FeatureExecutor::instance()->execute(*feature);
            }
            states[t] = state;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(std::vector<int>(4, FeatureState::Succeeded), states);
}

}  // namespace
}  // namespace calder
