/*
 * Checks the fixed settings of each service feature against one table, then runs two of the
 * features to see what they send. The table test builds each feature through its row's factory and
 * compares the request, the response and the feature itself without executing anything. The other
 * two tests execute features through FeatureExecutor and read the bodies that the fake channels
 * recorded, so they store a session cookie first. Each test calls FakeHost::fresh() before it
 * creates a feature.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeHost.h"
#include "calder/Services.h"

namespace calder {
namespace {

struct ServiceCase {
    const char* name;
    // A factory rather than an object, since each row has its own concrete type and the feature is
    // to be built only after the test has set up its host.
    std::function<std::unique_ptr<Feature>()> make;
    // Picks the family of types the row must belong to: SecureFeature with SecureHttpRequest and
    // SecureResponseMessage, or ZVFeature with ZVHttpRequest and ZVResponseMessage.
    bool secure;
    const char* path;
    long long port;
    HttpMethod method;
    // For secure rows the number also decides signing: the test expects channel 3 to be signed and
    // the others not.
    int channel;
    long long attempts;
    bool needsCookie;
};

// Returns the base pointer, so the instantiations for different features share one signature and
// fit ServiceCase::make.
template <class F>
std::unique_ptr<Feature> make() {
    return std::make_unique<F>();
}

const HttpMethod GET = HttpMethod::GET;
const HttpMethod POST = HttpMethod::POST;

// The columns follow the field order of ServiceCase. The name doubles as the prefix of the message
// class names, so it can't be changed freely. Activate is the one row that needs no cookie, and
// Register the one row with a single attempt.
const ServiceCase kServices[] = {
    {"Activate", make<ActivateFeature>, false, "/auth/activate", 80, POST, 0, 3, false},
    {"CallLog", make<CallLogFeature>, false, "/ugc/calllog", 443, POST, 1, 3, true},
    {"Contact", make<ContactFeature>, false, "/message/match", 443, POST, 1, 3, true},
    {"YellowpageInfo", make<YellowpageInfoFeature>, false, "/yellowpage/info2", 80, GET, 0, 3, true},
    {"CommercialAd", make<CommercialAdFeature>, false, "/ad/voip", 80, GET, 0, 3, true},
    {"SendVerification", make<SendVerificationFeature>, true, "/auth/send_verification", 80, POST, 2, 3, true},
    {"Register", make<RegisterFeature>, true, "/auth/login", 443, POST, 5, 1, true},
    {"Logout", make<LogoutFeature>, true, "/auth/logout", 80, POST, 3, 3, true},
    {"VoipInvitecode", make<VoipInvitecodeFeature>, true, "/auth/invitation", 80, POST, 3, 3, true},
    {"VoipC2CAccount", make<VoipC2CAccountFeature>, true, "/voip/account", 80, GET, 3, 3, true},
    {"VoipReward", make<VoipRewardFeature>, true, "/voip/reg_reward", 80, GET, 3, 3, true},
    {"VoipCallReward", make<VoipCallRewardFeature>, true, "/voip/call_reward", 80, POST, 3, 3, true},
    {"C2CHistory", make<C2CHistoryFeature>, true, "/voip/voip_history", 80, POST, 3, 3, true},
    {"VoipUserExist", make<VoipUserExistFeature>, true, "/voip/user_exist", 80, POST, 3, 3, true},
    {"VoipFeedback", make<VoipFeedbackFeature>, true, "/voip/voip_feedback", 80, POST, 3, 3, true},
    {"VoipCalllogUpload", make<VoipCalllogUploadFeature>, true, "/voip/calllog", 443, POST, 5, 3, true},
    {"VoipCallStatUpload", make<VoipCallStatUploadFeature>, true, "/voip/uploadVoipCallStat", 443, POST, 5, 3, true},
    {"FlowAccount", make<FlowAccountFeature>, true, "/voip/traffic_account", 80, GET, 3, 3, true},
    {"TaskBonus", make<TaskBonusFeature>, true, "/voip/task_bonus", 80, GET, 3, 3, true},
    {"ExchangeTraffic", make<ExchangeTrafficFeature>, true, "/voip/exchange_traffic", 80, POST, 3, 3, true},
    {"TrafficNew", make<TrafficNewFeature>, true, "/voip/traffic_new", 80, GET, 3, 3, true},
    {"GetProfile", make<GetProfileFeature>, true, "/voip/get_profile", 80, GET, 3, 3, true},
    {"SetProfile", make<SetProfileFeature>, true, "/voip/set_profile", 80, POST, 3, 3, true},
};

TEST(ServiceCatalogue, EveryService) {
    test::FakeHost::fresh();
    for (const ServiceCase& c : kServices) {
        // The rows share the same assertion lines, so a failure has to name its row.
        SCOPED_TRACE(c.name);
        std::unique_ptr<Feature> feature = c.make();
        auto* request = dynamic_cast<HttpRequest*>(feature->request());
        // ASSERT rather than EXPECT because the pointer is used next; a failure here ends the
        // whole test, later rows included.
        ASSERT_NE(request, nullptr);
        auto* response = dynamic_cast<HttpResponse*>(feature->response());
        ASSERT_NE(response, nullptr);
        EXPECT_EQ("DYNAMIC_SERVICE", request->hostKey());
        EXPECT_EQ(c.path, request->path());
        EXPECT_EQ(c.port, request->port());
        EXPECT_EQ(c.method, request->method());
        // The method decides how the fields travel: a GET writes them as a query, a POST as a JSON
        // body.
        EXPECT_EQ(c.method == GET ? MarshallerType::Url : MarshallerType::Json, request->marshallerType());
        EXPECT_TRUE(request->compressBody());
        EXPECT_EQ(MarshallerType::Json, response->marshallerType());
        EXPECT_EQ(c.channel, feature->channelType());
        EXPECT_EQ(c.attempts, feature->maxAttempts());
        EXPECT_FALSE(feature->needsWifi());
        EXPECT_EQ(FeatureState::Created, feature->state());
        // The row "Logout" expects LogoutRequestMessage here and LogoutResponseMessage below.
        EXPECT_EQ(std::string(c.name) + "RequestMessage", request->message()->className());
        EXPECT_EQ(std::string(c.name) + "ResponseMessage", feature->response()->message()->className());
        if (c.secure) {
            auto* secure = dynamic_cast<SecureFeature*>(feature.get());
            ASSERT_NE(secure, nullptr);
            EXPECT_EQ(c.needsCookie, secure->needsCookie());
            // Logout on channel 3 must be signed; SendVerification on 2 and Register on 5 must not
            // be.
            EXPECT_EQ(c.channel == 3, secure->isSignedChannel());
            ASSERT_NE(dynamic_cast<SecureHttpRequest*>(request), nullptr);
            // The static_cast relies on the dynamic_cast asserted just above.
            EXPECT_EQ(1, static_cast<SecureHttpRequest*>(request)->version());
            EXPECT_NE(dynamic_cast<SecureResponseMessage*>(feature->response()->message()), nullptr);
        } else {
            auto* zv = dynamic_cast<ZVFeature*>(feature.get());
            ASSERT_NE(zv, nullptr);
            EXPECT_EQ(c.needsCookie, zv->needsCookie());
            ASSERT_NE(dynamic_cast<ZVHttpRequest*>(request), nullptr);
            EXPECT_NE(dynamic_cast<ZVResponseMessage*>(feature->response()->message()), nullptr);
        }
    }
}

// The method is worked out from the phone list at each call: with no number or one it is GET, with
// two it is POST. The same feature object is changed between the two runs, so a method stored at
// construction would fail here.
TEST(ServiceCatalogue, CallerInformationMethodFollowsTheNumbers) {
    test::FakeHost& host = test::FakeHost::fresh();
    host.setting.set(kCookieKey, test::kUuidCookie);
    YellowpageInfoFeature feature;
    auto* request = static_cast<HttpRequest*>(feature.request());
    EXPECT_EQ(HttpMethod::GET, request->method());
    feature.requestMessage().phone = {"10086"};
    EXPECT_EQ(HttpMethod::GET, request->method());
    FeatureExecutor::instance()->execute(feature);
    // rfind with position 0 matches only at the start, so a result of 0 means "begins with". For a
    // GET the recorded body is the query.
    EXPECT_EQ(0u, host.channels.channels[0].sentBodies.back().rfind("?survey=false", 0));

    feature.requestMessage().phone.push_back("10010");
    EXPECT_EQ(HttpMethod::POST, request->method());
    EXPECT_EQ(MarshallerType::Json, request->marshallerType());
    FeatureExecutor::instance()->execute(feature);
    // The same fields now go out as JSON, in a different order from the query.
    EXPECT_EQ(0u, host.channels.channels[0].sentBodies.back().rfind("{\"need_advertisement\":false", 0));
    EXPECT_EQ("/yellowpage/info2", request->path());

    // A request made without a feature has no numbers either and must still answer GET.
    YellowpageInfoRequest bare;
    EXPECT_EQ(HttpMethod::GET, bare.method());
}

// UrlMarshaller refuses FlowAccountRequestMessage, as UrlTest shows, yet the request must still go
// out and succeed.
TEST(ServiceCatalogue, FieldlessGetRequestsSendNoQuery) {
    test::FakeHost& host = test::FakeHost::fresh();
    host.setting.set(kCookieKey, test::kUuidCookie);
    FlowAccountFeature feature;
    EXPECT_EQ(FeatureState::Succeeded, FeatureExecutor::instance()->execute(feature));
    // Comparing the whole vector fixes the count as well as the text: exactly one send, with an
    // empty body.
    EXPECT_EQ(std::vector<std::string>{""}, host.channels.channels[3].sentBodies);
    EXPECT_EQ(2000, feature.responseMessage().result_code);
}

}  // namespace
}  // namespace calder
