/*
 * Checks how the device token is reported to the service and how push registration is repeated.
 * The reporting tests run against a local HTTPS server whose certificate authority the client is
 * told to trust: report() sends one token, pumps until the answer arrives, and the test then looks
 * at the server's request list and the stored acceptance flag. The registration test needs no
 * server and reads the fake push kit and the application's registration lists instead.
 */
#include <atomic>

#include "PushFixture.h"
#include "app/foundation/AppConfiguration.h"
#include "app/net/CalderSetting.h"
#include "app/shell/push/XinGePushManager.h"
#include "platform/dispatch/Pump.h"
#include "platform/kits/PushKit.h"
#include "calder/Request.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/RemoteNotifications.h"

namespace ts = platform::testserver;

namespace {

class XinGePushManagerTest : public PushTest {
protected:
    void SetUp() override {
        PushTest::SetUp();
        // The client must trust the test authority before the first request, or the handshake with
        // server_ fails and reports are refused for the wrong reason.
        platform::HttpClient::setTrustedCertificates(ts::TestCertificateAuthority::instance().caPem());
        ASSERT_TRUE(server_.start());
        AppConfiguration::setSearchServiceBase(server_.baseUrl());
        // The token contains "&", "=" and a blank on purpose, so a value that is not encoded would
        // break the query string.
        setToken("t&k=1 2");
        // Has to follow the base SetUp, which leaves the device offline.
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    }
    void TearDown() override {
        setToken("");
        AppConfiguration::resetToDefaults();
        platform::HttpClient::setTrustedCertificates("");
        server_.stop();
        platform::XGPush::resetForTesting();
        platform::RemoteNotifications::resetForTesting();
        PushTest::TearDown();
    }
    // Reports the token and pumps until the answer came (the request runs on a worker).
    bool report(const std::string& device = "0a1b2c3d") {
        // The flag is -1 until the answer comes, then 0 or 1. It is shared with the callback and
        // not a plain local, so an answer that arrives after the pump gave up still writes to live
        // memory; report() then returns false.
        auto answer = std::make_shared<std::atomic<int>>(-1);
        XinGePushManager::registerDevice(device, [answer](bool ok) { *answer = ok ? 1 : 0; });
        EXPECT_TRUE(platform::pumpUntil([&] { return *answer >= 0; }));
        return *answer == 1;
    }
    static bool accepted() { return UserDefaultsManager::boolValueForKey("XINGE_ADDUSER_SUCCESS"); }

    // The service token, as the service's session cookie carries it (none when empty).
    static void setToken(const std::string& token) {
        // The token "tok" is stored as "auth_token=tok; path=/". An empty token stores an empty
        // cookie, which TearDown uses to clear it.
        CalderSetting().set(calder::kCookieKey, token.empty() ? "" : "auth_token=" + token + "; path=/");
    }

    ts::HttpTestServer server_{ts::HttpTestServer::Options{true}};
};

TEST_F(XinGePushManagerTest, TokenTextDropsBracketsAndBlanks) {
    // The second check feeds in the system's own description of five bytes, so the test does not
    // depend on a hand-written layout.
    EXPECT_EQ(XinGePushManager::tokenText("<0a1b 2c3d>"), "0a1b2c3d");
    EXPECT_EQ(
        XinGePushManager::tokenText(platform::RemoteNotifications::dataDescription({0x0a, 0x1b, 0x2c, 0x3d, 0xff})),
        "0a1b2c3dff");
}

TEST_F(XinGePushManagerTest, OnlyErrorCodeZeroMarksTheReportAccepted) {
    // Five replies, of which only the last counts: a non-zero code, code 0 with HTTP status 500, a
    // body that is not an object, the code as a string, and at last the number 0 with status 200.
    // The first four must leave the stored flag unset, so that the next report is still sent.
    server_.onSequence(
        "GET", "/yellowpage/getuiadduser",
        {ts::Reply(200, R"({"error_code":3})"), ts::Reply(500, R"({"error_code":0})"), ts::Reply(200, "[0]"),
         ts::Reply(200, R"({"error_code":"0"})"), ts::Reply(200, R"({"error_code":0})")});
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(report()) << i;
        EXPECT_FALSE(accepted()) << i;
    }
    EXPECT_TRUE(report());
    EXPECT_TRUE(accepted());
    // The values travel percent-encoded.
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 5u);
    // "&" travels as %26, "=" as %3D and the blank as %20, so t&k=1 2 arrives whole, as the
    // decoded parameter below confirms.
    EXPECT_EQ(requests[0].target, "/yellowpage/getuiadduser?_token=t%26k%3D1%202&clientid=0a1b2c3d");
    EXPECT_EQ(requests[0].param("_token"), "t&k=1 2");

    // Once accepted, nothing more is sent.
    EXPECT_FALSE(report());
    EXPECT_EQ(server_.requestCount(), 5u);
}

TEST_F(XinGePushManagerTest, NothingIsSentWithoutTokenNetworkOrHttps) {
    // The server would accept any report that reached it, so each false below comes from a check
    // made before sending. Every step restores the condition of the one before it, so that just
    // one is missing at a time; the final count of 0 covers all three.
    server_.on("GET", "/yellowpage/getuiadduser", ts::Reply(200, R"({"error_code":0})"));
    setToken("");
    EXPECT_FALSE(report());
    setToken("tok");
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    EXPECT_FALSE(report());
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    AppConfiguration::setSearchServiceBase("http://127.0.0.1:" + std::to_string(server_.port()));
    EXPECT_FALSE(report());
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(XinGePushManagerTest, ServerWithAnUntrustedCertificateIsRefused) {
    // The reply is a success, so a refusal can only come from the certificate.
    server_.on("GET", "/yellowpage/getuiadduser", ts::Reply(200, R"({"error_code":0})"));
    platform::HttpClient::setTrustedCertificates(ts::TestCertificateAuthority::untrustedCaPem());
    EXPECT_FALSE(report());
    EXPECT_FALSE(accepted());
}

TEST_F(XinGePushManagerTest, ReregistrationFollowsTheSystemVersionUnlessUnregistered) {
    XinGePushManager::startApp();
    ASSERT_EQ(platform::XGPush::starts().size(), 1u);
    EXPECT_EQ(platform::XGPush::starts()[0].accessId, AppConfiguration::pushAccessId());
    auto& app = platform::Application::sharedApplication();

    // While the device counts as unregistered, the kit's callback runs but must ask the system for
    // nothing.
    platform::XGPush::setUnRegisterStatus(true);
    ASSERT_TRUE(platform::XGPush::reregister());
    EXPECT_TRUE(app.notificationRegistrations().empty());
    EXPECT_EQ(platform::RemoteNotifications::registrationRequests(), 0);

    platform::XGPush::setUnRegisterStatus(false);
    // One version on each side of system 8: 8.4 registers through the settings call and 7.1
    // through the older remote call, in that order in the list below, and both request a remote
    // registration.
    for (const char* version : {"8.4", "7.1"}) {
        platform::Device::setSystemVersion(version);
        ASSERT_TRUE(platform::XGPush::reregister());
    }
    EXPECT_EQ(app.notificationRegistrations(), (std::vector<std::string>{"settings 7", "remote 7"}));
    EXPECT_EQ(platform::RemoteNotifications::registrationRequests(), 2);
    // System 8 registers the invitation category: one "Accept" button that opens the
    // application, in the full and the banner context.
    const auto categories = platform::RemoteNotifications::userNotificationCategories();
    // Exactly one category, so the run for 7.1 added none; the assertion also guards the index
    // below.
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].identifier, "INVITE_CATEGORY");
    const platform::NotificationAction accept{"ACCEPT_IDENTIFIER", "Accept", true, false, false};
    EXPECT_EQ(categories[0].defaultActions, std::vector<platform::NotificationAction>{accept});
    EXPECT_EQ(categories[0].minimalActions, std::vector<platform::NotificationAction>{accept});
}

}  // namespace
