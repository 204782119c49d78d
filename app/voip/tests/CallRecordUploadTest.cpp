// A finished call's log and attribute record go to the service, against a loopback
// HTTPS server: kept on 2G, sent with the stored log later, never with a secret.
#include <gtest/gtest.h>

#include "app/net/testing/FakeActivationClient.h"
#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "app/uikit/FunctionUtility.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VoipUtils.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"

using platform::Value;
using platform::testserver::Reply;

namespace {

// The reply after which the tests expect the sent text to be gone from the store.
const Reply kAccepted(200, R"({"result_code":2000})");

class CallRecordUploadTest : public TempDeviceTest {
protected:
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    void SetUp() override {
        TempDeviceTest::SetUp();
        ASSERT_TRUE(host.start(1'700'000'000.0));
        // The stored log outlives a single test, so it is cleared on both sides of each one.
        ScheduleInternetVisit::resetForTesting();
    }
    void TearDown() override {
        // Uploads still queued must finish while the server is up and before the store is cleared;
        // otherwise they could write into the next test's state.
        ASSERT_TRUE(platform::pumpUntilIdle());
        ScheduleInternetVisit::resetForTesting();
        host.stop();
        TempDeviceTest::TearDown();
    }
    static void network(int type) {
        platform::ReachabilitySource::inject(type == platform::DataNetworkWiFi ? platform::NetworkState::wifi()
                                                                               : platform::NetworkState::mobile(type));
    }
    // Gives one entry per request to the path, in the order the server lists them, so comparing
    // the whole vector checks the number of uploads as well as their text.
    std::vector<std::string> uploaded(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& r : host.server.requests())
            if (r.path == path) out.push_back(field(r, "log"));
        return out;
    }
    // A field of the request: a query or form field, else a member of its JSON body.
    static std::string field(const platform::testserver::ReceivedRequest& r, const std::string& name) {
        // An empty parameter counts as absent and falls through to the body. A body that is not
        // JSON acts as a null value and gives an empty string; a number becomes decimal text, so
        // 42 compares equal to "42".
        if (!r.param(name).empty()) return r.param(name);
        const Value v = platform::Json::parse(r.body).value_or(Value())[name];
        return v.isString() ? v.stringValue() : v.isNull() ? std::string() : std::to_string(v.intValue());
    }
    LoopbackServiceHost host;
    FakeFreeCallScreensClient screens_;  // an ended call tells nobody
};

// Two phases share one store: on 2G the text is kept and no request leaves; on Wi-Fi the next
// upload takes the kept text along.
TEST_F(CallRecordUploadTest, A2GLogWaitsAndGoesFirstWithTheNextCallsLog) {
    network(platform::DataNetwork2G);
    VoipUtils::uploadCallLog("first call\n");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(0u, host.server.requestCount());
    EXPECT_EQ("first call\n", ScheduleInternetVisit::getStoredVoipLog());

    network(platform::DataNetworkWiFi);
    host.server.onHandler("POST", "/voip/calllog", [](const platform::testserver::ReceivedRequest&) {
        // This line arrives after the request was sent but before its acceptance is handled.
        // Emptying the whole store on success would lose it; just the part that was sent may go.
        ScheduleInternetVisit::writeVoipLog("late line\n");  // written while the upload runs
        return kAccepted;
    });
    VoipUtils::uploadCallLog("second call\n");
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The expected text has an empty line in the middle: the stored part ends with its own newline
    // and one more is put before the new part. A single vector element also shows that both went
    // in one request.
    EXPECT_EQ(std::vector<std::string>{"first call\n\nsecond call\n"}, uploaded("/voip/calllog"));
    EXPECT_EQ("late line\n", ScheduleInternetVisit::getStoredVoipLog());
}

// After a 500 the store holds the old text followed by the new, in call order and with no extra
// newline between them, unlike the joined text of an upload.
TEST_F(CallRecordUploadTest, AFailedUploadKeepsTheNewText) {
    host.server.on("POST", "/voip/calllog", Reply(500, ""));
    ScheduleInternetVisit::writeVoipLog("stored\n");
    VoipUtils::uploadCallLog("new\n");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("stored\nnew\n", ScheduleInternetVisit::getStoredVoipLog());
}

TEST_F(CallRecordUploadTest, NoSecretReachesAnUploadedLine) {
    host.server.on("POST", "/voip/calllog", kAccepted);
    // The secret has to be set before the upload, so that the password line below contains a value
    // the app knows as its own.
    ASSERT_TRUE(FunctionUtility::setAccountSecret(std::string("s3cr3t-pass")));
    const std::string token = CalderFeatureExecutor::getToken().value_or("");
    // An empty token would be found at position 0 of any text, and the search below would then
    // fail without a leak.
    ASSERT_FALSE(token.empty());
    // The token travels in the stored part and the other secrets in the new part, so both halves
    // of the joined upload are covered.
    ScheduleInternetVisit::writeVoipLog("stored with token " + token + "\n");
    VoipUtils::uploadCallLog(
        "Authorization: Digest username=\"8613800005678\", response=\"5f2a\"\r\n"
        "sending msg: INVITE;from=+86138;auth=\"auth=0123456789abcdef0123456789abcdef;expired=\"x\"\"\n"
        "password s3cr3t-pass\n");
    ASSERT_TRUE(platform::pumpUntilIdle());
    const auto sent = uploaded("/voip/calllog");
    ASSERT_EQ(1u, sent.size());
    for (const std::string& secret :
         {token, std::string("s3cr3t-pass"), std::string("5f2a"), std::string("0123456789abcdef0123456789abcdef")})
        EXPECT_EQ(std::string::npos, sent[0].find(secret)) << secret;
    // Redaction replaces the value alone: the header keeps its line ending, and the auth parameter
    // keeps the expiry field behind it.
    EXPECT_NE(std::string::npos, sent[0].find("Authorization: <redacted>\r\n"));
    EXPECT_NE(std::string::npos, sent[0].find("auth=\"auth=<redacted>;expired="));
    EXPECT_EQ(std::nullopt, ScheduleInternetVisit::getStoredVoipLog());
}

TEST_F(CallRecordUploadTest, TheRewardReportCarriesTheCallAndItsSeconds) {
    PJSIPManager::reportDurationToServer("call-7", 42);
    ASSERT_TRUE(platform::pumpUntilIdle());
    // Further requests are tolerated, but the report has to be the first. The count is asserted
    // before indexing, since an empty list has no element 0.
    ASSERT_LE(1u, host.server.requestCount());
    const auto r = host.server.requests()[0];
    EXPECT_EQ("/voip/call_reward", r.path);
    EXPECT_EQ("call-7", field(r, "call_id")) << r.target << r.body;
    EXPECT_EQ("42", field(r, "billsec")) << r.target << r.body;
}

}  // namespace
