// The service transport: URLs, parameters and signature, gzip, status mapping, proxies,
// the executor's retries, the setting store, events and what reaches logs and defaults.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/foundation/UserDefaultsManager.h"
#include "app/net/CalderEventHandler.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderHttpChannel.h"
#include "app/net/CalderNetLog.h"
#include "app/net/CalderSetting.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/ScopedCalderNetLogSink.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "app/net/HttpSender.h"
#include "calder/Services.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/net/testserver/TestProxy.h"

using platform::testserver::HttpTestServer;
using platform::testserver::Reply;
using platform::testserver::TestProxy;

namespace {

constexpr const char* kUuid = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
// The token is the part between "auth_token=" and the semicolon, so this cookie yields exactly
// kUuid.
const std::string kCookie = std::string("auth_token=") + kUuid + "; path=/";

// Reads in binary mode so the search for secrets sees the stored bytes unchanged. A file that
// can't be opened gives an empty string, so callers also look for a text that must be there.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the transport against a loopback service on a fake clock and collects the network log.
// Tests either build an HttpSender to look at its request, send through CalderHttpChannel
// directly, or go through run() for the executor's retries and result codes.
class TransportTest : public TempDeviceTest {
protected:
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    void SetUp() override {
        TempDeviceTest::SetUp();
        // The fake clock starts at this time, which is where the _ts=1700000000 in the expected
        // URLs comes from.
        ASSERT_TRUE(host.start(1'700'000'000.0, ""));
        logSink_.emplace([this](const std::string& line) {
            // Log lines can come from the service-request queue while the main thread pumps, so
            // both the sink and logText() take the lock.
            platform::MutexLock lock(logMutex);
            log += line + "\n";
        });
    }
    void TearDown() override {
        // The sink's callback writes to members of this fixture, so it is removed before the rest
        // is taken down.
        logSink_.reset();
        // The plain-host setting is static and would otherwise turn the next test's https URLs
        // into http ones.
        HttpSender::setPlainHttpHost("localhost", false);
        host.stop();
        TempDeviceTest::TearDown();
    }
    void storeCookie(const std::string& cookie) { CalderSetting().set(calder::kCookieKey, cookie); }
    // Runs the feature on the service-request queue, as callers do, pumping the main loop.
    int run(calder::Feature& feature) {
        // -1 means not finished. The wait ends on any result from 0 up, so the executor's codes
        // must not be negative.
        std::atomic<int> result{-1};
        CalderFeatureExecutor::getQueue()->async([&] { result = CalderFeatureExecutor::executeFeature(feature); });
        // Retry waits run on the fake clock, so the limit has to exceed the longest of them here:
        // three waits of 300 s make 900 s, well under 3600. The main loop must keep being pumped,
        // or the queued call could not get past its sleeps.
        EXPECT_TRUE(platform::pumpUntil([&] { return result.load() >= 0; }, platform::Duration(3600.0),
                                        platform::Duration(20.0)));
        return result;
    }
    std::string logText() {
        // Returns a copy made under the lock, so a test can search it while later lines are still
        // being added.
        platform::MutexLock lock(logMutex);
        return log;
    }

    // Declared before clock and server, which are references into it and are bound in declaration
    // order.
    LoopbackServiceHost host;
    std::shared_ptr<platform::FakeClock>& clock = host.clock;
    HttpTestServer& server = host.server;
    platform::Mutex logMutex;
    std::string log;
    // Declared after the mutex and the text it writes to, so it is destroyed before them.
    std::optional<ScopedCalderNetLogSink> logSink_;
};

}  // namespace

TEST_F(TransportTest, SignedGetCarriesTokenTimeVersionAndGoldenSignature) {
    storeCookie(kCookie);
    EXPECT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "s3cr3t"));
    server.on("GET", "/voip/account", Reply(200, R"({"result_code":2000})"));
    calder::VoipC2CAccountFeature feature;
    // Only the channel code is set; _new_account=0 in the expected target shows that an untouched
    // field is sent with its default.
    feature.requestMessage()._channel_code = "010100";
    EXPECT_EQ(0, run(feature));
    ASSERT_EQ(1u, server.requestCount());
    const auto request = server.requests()[0];
    // The whole target is compared, so the order of the parameters counts too. The signature is a
    // fixed text that belongs to this test's cookie, secret, clock and request fields together;
    // changing one of them may call for a new value.
    EXPECT_EQ(std::string("/voip/account?_token=") + kUuid +
                  "&_ts=1700000000&_v=1&_sign=kMojpOwOKFjoEiAdV7UYqA&_channel_code=010100&_new_account=0",
              request.target);
    // The Host header names the service without a port, although the test server listens on a port
    // of its own.
    EXPECT_EQ("localhost", request.header("Host"));
    // The token goes into the URL, while the header carries the stored cookie whole, path
    // attribute included.
    EXPECT_EQ(kCookie, request.header("Cookie"));
    EXPECT_NE(std::string::npos, request.header("Accept-Encoding").find("gzip"));
}

// Builds senders without sending and inspects the finished request. The table shows one rule: the
// cookie header and the token go out only on an https URL. The plain-host setting brings http for
// some channels, and there both are left out even though a cookie is stored. No
// VOIP_ACCOUNT_SECRET is stored in this test, and the expected URLs have no _sign.
TEST_F(TransportTest, UrlsOfTheChannels) {
    CalderSetting setting;
    struct Case {
        const char* name;
        bool plainHost;
        bool withCookie;
        std::function<std::unique_ptr<HttpSender>(calder::HttpRequest&, calder::HttpResponse&)> sender;
        // Picks the request type, VoipC2CAccountRequest or YellowpageInfoRequest. It does not say
        // which scheme is expected: a secure request on a plain host still gets an http URL.
        bool secure;
        std::string url;
        bool cookieHeader;
    } cases[] = {
        {"https channel, request says port 80", false, true,
         [](auto& q, auto& r) { return std::make_unique<HttpSender>(q, r, true); }, false,
         "https://localhost:443/yellowpage/info2?a=1", true},
        {"plain channel goes over TLS too", false, true,
         [](auto& q, auto& r) { return std::make_unique<HttpSender>(q, r, false); }, false,
         "https://localhost:443/yellowpage/info2?a=1", true},
        {"plain http host: no cookie", true, true,
         [](auto& q, auto& r) { return std::make_unique<HttpSender>(q, r, false); }, false,
         "http://localhost:80/yellowpage/info2?a=1", false},
        {"https channel ignores the plain setting", true, true,
         [](auto& q, auto& r) { return std::make_unique<HttpSender>(q, r, true); }, false,
         "https://localhost:443/yellowpage/info2?a=1", true},
        {"secure channel without a cookie", false, false,
         [](auto& q, auto& r) { return std::make_unique<HttpSender>(q, r, 0); }, true,
         "https://localhost:443/voip/account?_token=&_ts=1700000000&_v=1&a=1&b=2", false},
        {"secure channel on a plain host leaves the token out", true, true,
         [](auto& q, auto& r) { return std::make_unique<HttpSender>(q, r, 0); }, true,
         "http://localhost:80/voip/account?_token=&_ts=1700000000&_v=1&a=1&b=2", false},
        {"secure type 3 is always https", true, true,
         [](auto& q, auto& r) { return std::make_unique<HttpSender>(q, r, 3); }, true,
         std::string("https://localhost:443/voip/account?_token=") + kUuid + "&_ts=1700000000&_v=1&a=1&b=2", true},
    };
    for (const auto& c : cases) {
        HttpSender::setPlainHttpHost("localhost", c.plainHost);
        // Storing an empty string stands for having no cookie; it also wipes the cookie of the
        // previous row.
        setting.set(calder::kCookieKey, c.withCookie ? kCookie : "");
        calder::YellowpageInfoRequest zvRequest;
        calder::VoipC2CAccountRequest secureRequest;
        calder::HttpRequest& request = c.secure ? static_cast<calder::HttpRequest&>(secureRequest) : zvRequest;
        // The secure request puts its own parameters first, so each "?" of the body becomes "&":
        // "?a=1?b=2" ends up as "&a=1&b=2" behind _v=1. The other request appends "?a=1" to its
        // path as it is.
        request.setBody(c.secure ? "?a=1?b=2" : "?a=1");
        calder::ZVHttpResponse response;
        auto sender = c.sender(request, response);
        EXPECT_EQ(c.url, sender->clientRequest().url) << c.name;
        EXPECT_EQ("GET", sender->clientRequest().method) << c.name;
        // For a GET the body text has moved into the URL, so nothing may be left to send as a
        // body.
        EXPECT_EQ("", sender->clientRequest().body) << c.name;
        EXPECT_EQ(c.cookieHeader, sender->clientRequest().headers.has("Cookie")) << c.name;
        // The stored address keeps scheme, host and path only.
        EXPECT_EQ(std::string::npos, UserDefaultsManager::stringForKey("USER_POPUP_API").value_or("?").find('?'))
            << c.name;
    }
}

TEST_F(TransportTest, BodiesOverSixtyFourBytesGoGzipped) {
    server.on("POST", "/ugc/calllog", Reply(200, "{}"));
    // The two sizes sit on either side of the limit: 64 bytes go out as they are, 65 are
    // compressed.
    for (size_t size : {64u, 65u}) {
        calder::CallLogRequest request;
        request.setBody(std::string(size, 'a'));
        calder::ZVHttpResponse response;
        EXPECT_EQ(calder::ChannelResult::Done, CalderHttpChannel(true).send(request, response));
    }
    const auto requests = server.requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("", requests[0].header("Content-Encoding"));
    EXPECT_EQ(std::string(64, 'a'), requests[0].body);
    EXPECT_EQ("gzip", requests[1].header("Content-Encoding"));
    EXPECT_EQ(std::string(65, 'a'), requests[1].body);  // as inflated by the server
    for (const auto& r : requests) EXPECT_NE(std::string::npos, r.header("Accept-Encoding").find("gzip"));
}

// Only a 200 or 404 with a body is passed on as an answer. An empty body, a 503 or a redirect
// becomes Retry, and the response then shows 408 with no data, whatever the server sent: the text
// "busy" of the 503 is dropped as well.
TEST_F(TransportTest, StatusesBecomeChannelResults) {
    struct Case {
        Reply reply;
        int result;
        // What the response object reports, which differs from the server's own status in the
        // Retry rows.
        long long status;
        bool hasData;
        std::string body;
    } cases[] = {
        {Reply(404, "missing"), calder::ChannelResult::Done, 404, true, "missing"},
        {Reply(200, "ok"), calder::ChannelResult::Done, 200, true, "ok"},
        {Reply(200, ""), calder::ChannelResult::Retry, 408, false, ""},
        {Reply(503, "busy"), calder::ChannelResult::Retry, 408, false, ""},
        {Reply(302, ""), calder::ChannelResult::Retry, 408, false, ""},
        {Reply(404, ""), calder::ChannelResult::Retry, 408, false, ""},
    };
    for (const auto& c : cases) {
        server.on("GET", "/yellowpage/info2", c.reply);
        calder::YellowpageInfoRequest request;
        calder::ZVHttpResponse response;
        EXPECT_EQ(c.result, CalderHttpChannel(true).send(request, response)) << c.reply.status;
        EXPECT_EQ(c.status, response.status()) << c.reply.status;
        EXPECT_EQ(c.hasData, response.hasData()) << c.reply.status;
        EXPECT_EQ(c.body, response.body()) << c.reply.status;
        // The stored result keeps the server's real status, for example 503, while the response
        // object says 408.
        EXPECT_EQ(c.reply.status, UserDefaultsManager::intValueForKey("USER_POPUP_RESULT"));
    }
}

// The direct connection comes first. When it fails, the proxies follow in list order: the first
// refuses the tunnel with 503, the second leads to another server that answers. A 404 with a body
// counts as an answer, so the second half must not touch the proxies.
TEST_F(TransportTest, ProxiesAreTriedInOrderAndAnswersWithBodiesAreNotReplayed) {
    // Both proxies are pointed at this server and its text differs from the first server's, so the
    // body tells which route the answer took.
    HttpTestServer second{HttpTestServer::Options{true, platform::Duration(120)}};
    ASSERT_TRUE(second.start());
    second.on("GET", "/yellowpage/info2", Reply(200, "from the second proxy"));
    TestProxy refusing(second.port(), 503), tunnel(second.port());
    ASSERT_TRUE(refusing.start());
    ASSERT_TRUE(tunnel.start());
    // The stored proxy names have no port, yet the mapping is for port 8080, so that is the port
    // the transport must add by itself.
    platform::HttpClient::mapHost("proxy-a.test:8080", refusing.hostPort());
    platform::HttpClient::mapHost("proxy-b.test:8080", tunnel.hostPort());
    // The order of this array is the order in which the proxies are tried.
    UserDefaultsManager::setObjectForKey(platform::Value(platform::Value::Array{"proxy-a.test", "proxy-b.test"}),
                                         "CALDER_PROXY_DICTIONARY");

    server.on("GET", "/yellowpage/info2", Reply(503, "down"));
    calder::YellowpageInfoRequest request;
    calder::ZVHttpResponse response;
    EXPECT_EQ(calder::ChannelResult::Done, CalderHttpChannel(true).send(request, response));
    EXPECT_EQ(200, response.status());
    EXPECT_EQ("from the second proxy", response.body());
    // One entry for each proxy shows that both were asked exactly once, and for the service's own
    // host and port, not for the server behind the tunnel.
    EXPECT_EQ(std::vector<std::string>{"localhost:443"}, refusing.targets());
    EXPECT_EQ(std::vector<std::string>{"localhost:443"}, tunnel.targets());

    server.on("GET", "/yellowpage/info2", Reply(404, "no such page"));
    calder::ZVHttpResponse answer;
    EXPECT_EQ(calder::ChannelResult::Done, CalderHttpChannel(true).send(request, answer));
    EXPECT_EQ(404, answer.status());
    EXPECT_EQ("no such page", answer.body());
    // The counts are still those of the first send, so the 404 was taken from the direct
    // connection without a second try elsewhere.
    EXPECT_EQ(1u, refusing.targets().size());
    EXPECT_EQ(1u, tunnel.targets().size());
}

// The blocks share one server whose request count is never reset, so the expected counts add up
// from block to block: 0, then 3, 5 and 8.
TEST_F(TransportTest, ExecutorResultsRetriesAndNetworkCheck) {
    storeCookie(kCookie);
    // This answer would make the feature succeed. A result of 1 in the first block can therefore
    // only come from the network check, before anything is sent.
    server.on("GET", "/ad/voip", Reply(200, R"({"error_code":0})"));
    {
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        calder::CommercialAdFeature feature;
        EXPECT_EQ(1, run(feature));
        // The feature was not started, so its state is unchanged.
        EXPECT_EQ(calder::FeatureState::Created, feature.state());
        EXPECT_EQ(0u, server.requestCount());
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        // Let the change broadcast settle: work queued behind a sleeping call would
        // keep the fake clock from moving.
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    {
        // Retry later every time: three sends, 300 s after each, then "could not send".
        server.on("GET", "/ad/voip", Reply(200, R"({"error_code":1004})"));
        calder::CommercialAdFeature feature;
        // The clock is read before the run so that only the time spent in the retry waits is
        // measured.
        const double start = clock->monotonicTime();
        EXPECT_EQ(1, run(feature));
        EXPECT_EQ(3u, server.requestCount());
        // Three waits of 300 s: the executor also waits after the last send, before it gives up.
        EXPECT_DOUBLE_EQ(900.0, clock->monotonicTime() - start);
    }
    {
        // The first answer leads to a second send and the second one ends the run with 0, so the
        // total goes from 3 to 5.
        server.onSequence("GET", "/ad/voip", {Reply(200, R"({"error_code":1002})"), Reply(200, R"({"error_code":0})")});
        calder::CommercialAdFeature feature;
        EXPECT_EQ(0, run(feature));
        EXPECT_EQ(5u, server.requestCount());
    }
    {
        // A server that keeps failing: three sends, then "could not send".
        server.on("GET", "/ad/voip", Reply(503, "busy"));
        calder::CommercialAdFeature feature;
        EXPECT_EQ(1, run(feature));
        // Three more sends on top of the 5 so far; the failing status uses up the same number of
        // attempts as the retry answers did.
        EXPECT_EQ(8u, server.requestCount());
    }
}

// Only a cookie with both "auth_token=" and a semicolon is cut down to its token. One of another
// name is returned whole even though it has a semicolon, and an empty cookie gives no token.
TEST_F(TransportTest, TokenOfTheStoredCookie) {
    struct Case {
        std::string cookie;
        std::optional<std::string> token;
    } cases[] = {
        {kCookie, kUuid},
        {"JSESSION=abc; path=/", "JSESSION=abc; path=/"},
        {"auth_token=abc", "auth_token=abc"},  // no ";": the whole cookie
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        storeCookie(c.cookie);
        EXPECT_EQ(c.token, CalderFeatureExecutor::getToken()) << c.cookie;
    }
}

TEST_F(TransportTest, CookieLivesInTheSecretStoreAcrossReloads) {
    storeCookie(kCookie);
    CalderSetting().set("other", "plain value");
    // Must come before resetAll, which drops what is held in memory; "other" would be lost if it
    // had not been written out by then.
    platform::UserDefaults::synchronizeAll();
    platform::UserDefaults::resetAll();  // read everything again from storage
    EXPECT_EQ(kCookie, CalderSetting().get(calder::kCookieKey));
    // The cookie is filed under the prefix CALDER_SETTING_ plus its key. Changing either part
    // would lose the sessions already stored on devices.
    EXPECT_EQ(kCookie, platform::SecretStore::get("CALDER_SETTING_calder_zv_cookie"));
    EXPECT_EQ("plain value", CalderSetting().get("other"));
    EXPECT_EQ("", CalderSetting().get("never stored"));
    const std::string defaults = readFile(platform::UserDefaults::standard()->path());
    // Finding the ordinary setting proves that the file was written and read, so the missing token
    // on the next line means something.
    EXPECT_NE(std::string::npos, defaults.find("CALDER_SETTING_other"));
    EXPECT_EQ(std::string::npos, defaults.find(kUuid));
}

// Events 0 and 1 pass their own number to the activation and return its outcome. Event 7 only logs
// in again and counts as handled. Event 8 logs in again, activates with type 1 and returns that
// outcome. 2 and 5 do nothing and are reported as not handled.
TEST_F(TransportTest, EventsFollowTheirTable) {
    struct Case {
        int event;
        bool activationSucceeds;
        bool handled;
        std::vector<int> activations;
        int reLogins;
    } cases[] = {
        {0, true, true, {0}, 0}, {0, false, false, {0}, 0}, {1, true, true, {1}, 0}, {2, true, false, {}, 0},
        {7, false, true, {}, 1}, {8, false, false, {1}, 1}, {8, true, true, {1}, 1}, {5, true, false, {}, 0},
    };
    for (const auto& c : cases) {
        std::vector<int> activations;
        int reLogins = 0;
        std::vector<std::string> order;
        CalderEventHandler handler(
            [&](int type) {
                activations.push_back(type);
                order.push_back("activate");
                return c.activationSucceeds;
            },
            [&] {
                ++reLogins;
                order.push_back("relogin");
            });
        EXPECT_EQ(c.handled, handler.handle(c.event)) << c.event;
        EXPECT_EQ(c.activations, activations) << c.event;
        EXPECT_EQ(c.reLogins, reLogins) << c.event;
        // Event 8 is the only one with both steps, and the new login has to come before the
        // activation.
        if (c.event == 8) {
            EXPECT_EQ((std::vector<std::string>{"relogin", "activate"}), order);
        }
    }
}

// Walks through a login and a signed call, then searches the log and the defaults file for each
// secret that took part: password, token, signing secret, account secret, phone number and
// signature.
TEST_F(TransportTest, NothingSecretReachesTheLogOrTheDefaults) {
    EXPECT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "signing-secret-77"));
    const std::string answer = R"({"result_code":2000,"result":"account-secret-42"})";
    Reply reply(200, answer);
    // The session cookie arrives with the login answer. The transport has to store it, because the
    // account call below depends on it.
    reply.headers.push_back({"Set-Cookie", kCookie});
    server.on("POST", "/auth/login", reply);
    server.on("GET", "/voip/account", Reply(200, R"({"result_code":2000})"));
    calder::RegisterFeature login;
    login.requestMessage().account_name = "+8613800138000";
    login.requestMessage().verification = "123456";
    EXPECT_EQ(0, run(login));
    EXPECT_EQ(kCookie, CalderSetting().get(calder::kCookieKey));
    calder::VoipC2CAccountFeature account;
    EXPECT_EQ(0, run(account));
    ASSERT_EQ(2u, server.requestCount());
    // Index 1 is the account call; the login was the first request.
    const std::string signature = server.requests()[1].param("_sign");
    // Makes sure a full signature was sent, so that the search below looks for a real value.
    ASSERT_EQ(22u, signature.size());

    platform::UserDefaults::synchronizeAll();
    const std::string defaults = readFile(platform::UserDefaults::standard()->path());
    const std::string log = logText();
    // These lines must be in the log; without them an empty log would pass the search for secrets.
    EXPECT_NE(std::string::npos, log.find("POST /auth/login"));
    EXPECT_NE(std::string::npos, log.find("status = 200"));
    // The phone number is given without its country prefix, so it is found with or without one.
    for (const std::string& secret :
         {std::string("account-secret-42"), std::string(kUuid), std::string("signing-secret-77"), std::string("123456"),
          std::string("13800138000"), signature}) {
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
        EXPECT_EQ(std::string::npos, defaults.find(secret)) << secret;
    }
    // The entry must exist and be empty: "missing" would show that it was never written.
    EXPECT_EQ("", UserDefaultsManager::stringForKey("USER_POPUP_RESPONSE").value_or("missing"));
    // The account call came last, so its address has replaced the login's, and its token and
    // signature are cut off with the parameters.
    EXPECT_EQ("https://localhost:443/voip/account", UserDefaultsManager::stringForKey("USER_POPUP_API"));
}
