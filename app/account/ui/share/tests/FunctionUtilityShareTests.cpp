/*
 * Exercises the sharing helpers: shortening a link through a cache in the user defaults or an
 * HTTPS service, building invitation links, and passing the result to the message composer, the
 * pasteboard, WeChat or QQ. A local test server plays the short-link service. Its answers arrive
 * later on the main thread, so those tests pump until the callback has run or the composer is up,
 * while a cached link is delivered within the call itself. The kits record what they were given in
 * static state, which is reset before it is counted or read again.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include "app/account/ui/share/FunctionUtilityShare.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/tests/FunctionUtilityFixture.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/MessageComposers.h"
#include "platform/kits/ShareKit.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Pasteboard.h"

using platform::Value;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

class FunctionUtilityShareTest : public FunctionUtilityFixture {
protected:
    void SetUp() override {
        FunctionUtilityFixture::SetUp();
        // The test servers speak HTTPS with certificates from this authority; without trusting it
        // the requests would fail before any reply is read.
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
    }
};

TEST_F(FunctionUtilityShareTest, ShortLinksFromCacheOrTheService) {
    HttpTestServer service({.https = true});
    // Served in order, one for each request: a short link, a refusal inside a 200, then a server
    // error. The calls below rely on this order.
    service.onSequence("GET", "/2/short_url/shorten.json",
                       {Reply(200, R"({"urls":[{"result":true,"url_short":"http://t.cn/S1","url_long":"x"}]})"),
                        Reply(200, R"({"urls":[{"result":false,"url_short":"","url_long":"x"}]})"), Reply(500, "")});
    ASSERT_TRUE(service.start());
    AppConfiguration::setShortLinkServiceBase(service.baseUrl());
    AppConfiguration::setShortLinkAppKey("1234567890");

    const std::string longUrl = "https://www.zuvi.cn/i?inviteCode=K&share=sms";
    std::optional<std::string> got;
    FunctionUtilityShare::shortenUrlAndBlock(longUrl, [&](const std::string& s) { got = s; });
    EXPECT_FALSE(got);  // not from the cache: later, on the main thread
    ASSERT_TRUE(platform::pumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ("http://t.cn/S1", got);
    auto request = service.requests().at(0);
    EXPECT_EQ("1234567890", request.param("source"));
    // The long link itself holds "?", "&" and "=", so getting it back whole shows that it was
    // escaped and not split into separate parameters.
    EXPECT_EQ(longUrl, request.param("url_long"));

    // Answered from the cache, synchronously, without a request.
    got.reset();
    FunctionUtilityShare::shortenUrlAndBlock(longUrl, [&](const std::string& s) { got = s; });
    EXPECT_EQ("http://t.cn/S1", got);
    EXPECT_EQ(1u, service.requestCount());

    // "result" false, then a failed request: the long link, nothing cached.
    for (int i = 0; i < 2; ++i) {
        // Cleared so that the pump waits for this round's answer and does not stop at the previous
        // one. The changing address misses the cache, so each round uses up one of the two
        // remaining replies.
        got.reset();
        FunctionUtilityShare::shortenUrlAndBlock("https://other/" + std::to_string(i),
                                                 [&](const std::string& s) { got = s; });
        ASSERT_TRUE(platform::pumpUntil([&] { return got.has_value(); }));
        EXPECT_EQ("https://other/" + std::to_string(i), got);
    }
    // Three links were asked for and only the first is stored. A cached failure would be answered
    // from the cache from then on, without asking the service again.
    auto cache = UserDefaultsManager::dictionaryForKey("VOIP_SHORT_URL_DIC").value_or(Value::Dictionary{});
    EXPECT_EQ(1u, cache.size());
}

TEST_F(FunctionUtilityShareTest, InvitationLinksAndSmsShares) {
    // No invitation code is stored yet, so there is no link to build and both kinds of share
    // refuse with false.
    EXPECT_EQ(std::nullopt, FunctionUtilityShare::generateUrlMessageAndTemptIdAndFrom("B", "sms020", "sms"));
    EXPECT_FALSE(
        FunctionUtilityShare::shareSMSAndNeedDefaultAndMessageAndNumberAndFromWhere("B", true, "m", "1", "sms"));
    EXPECT_FALSE(FunctionUtilityShare::sharePasteboardAndNeedDefaultAndFromWhere("B", true, "sms"));
    // The composer comes up asynchronously, so queued work is drained first; otherwise one
    // presented late would go unnoticed.
    platform::pumpUntilIdle();
    EXPECT_FALSE(platform::MessageComposer::presented());

    // From here on the code is present and must appear as inviteCode in the links below.
    UserDefaultsManager::setObjectForKey(Value("K"), "VOIP_INVITATION_CODE");
    EXPECT_EQ("B?inviteCode=K&versionCode=" + std::string(BuildInfo::kBuildNumber) +
                  "&channel=010100&tempId=sms020&share=sms",
              FunctionUtilityShare::generateUrlMessageAndTemptIdAndFrom("B", "sms020", "sms"));
    // "a&b=c" becomes "a%26b%3Dc" and the space "%20", so an argument's text cannot add parameters
    // to the link or cut one short.
    EXPECT_EQ("B?inviteCode=K&versionCode=" + std::string(BuildInfo::kBuildNumber) +
                  "&channel=010100&tempId=a%26b%3Dc&share=x%20y",
              FunctionUtilityShare::generateUrlMessageAndTemptIdAndFrom("B", "a&b=c", "x y"));
    // A link with a query of its own gets ours joined with "&".
    EXPECT_EQ("B?a=1&inviteCode=K&versionCode=" + std::string(BuildInfo::kBuildNumber) +
                  "&channel=010100&tempId=sms020&share=sms",
              FunctionUtilityShare::generateUrlMessageAndTemptIdAndFrom("B?a=1", "sms020", "sms"));

    // No short-link service reachable: the fixed link with the fallback flag, else the long one.
    HttpTestServer down({.https = true});
    // The server is up but answers 503, which already counts as a failed shortening.
    down.on("GET", "/2/short_url/shorten.json", Reply(503, ""));
    ASSERT_TRUE(down.start());
    AppConfiguration::setShortLinkServiceBase(down.baseUrl());
    // Only the flag differs between the cases: true must give the configured fallback link, false
    // the long link as passed in.
    struct Case {
        bool needDefault;
        std::string expectedBody;
    } cases[] = {{true, "Join me: " + AppConfiguration::smsFallbackLink()}, {false, "Join me: https://x/long"}};
    for (const auto& c : cases) {
        // Removes the previous case's composer; with it still presented the pump would stop at
        // once and the old body would be compared.
        platform::MessageComposer::resetForTesting();
        // True says only that the share has started. The composer follows after the shortening has
        // failed, hence the pump.
        EXPECT_TRUE(FunctionUtilityShare::shareSMSAndNeedDefaultAndMessageAndNumberAndFromWhere(
            "https://x/long", c.needDefault, "Join me: ", "13800000000", "sms"));
        ASSERT_TRUE(platform::pumpUntil([] { return platform::MessageComposer::presented() != nullptr; }));
        EXPECT_EQ(c.expectedBody, platform::MessageComposer::presented()->body());
        EXPECT_EQ(std::vector<std::string>{"13800000000"}, platform::MessageComposer::presented()->recipients());
    }
}

TEST_F(FunctionUtilityShareTest, SharesGoToTheirKits) {
    platform::ShareKit::resetForTesting();
    // With an app missing, its controller opens the install link and sends nothing, so both count
    // as installed before the four shares.
    platform::ShareKit::setWechatAvailability(true, true);
    platform::ShareKit::setQQInstalled(true);
    FunctionUtilityShare::shareByWeixinAndDescriptionAndUrlAndFromWhere("t", "d", "u", "page");
    FunctionUtilityShare::shareByWeixinTimelineAndDescriptionAndUrlAndFromWhere("t", "d", "u", "page");
    FunctionUtilityShare::shareByQQAndDescriptionAndUrlAndImageUrlAndFromWhere("t", "d", "u", "i", "page");
    FunctionUtilityShare::shareByQQZoneAndDescriptionAndUrlAndImageUrlAndFromWhere("t", "d", "u", "i", "page");
    auto shares = platform::ShareKit::shares();
    // Asserted rather than expected, because indexing a shorter list below would run past its end.
    ASSERT_EQ(4u, shares.size());
    using C = platform::ShareKit::Channel;
    // The records keep the order of the calls, so each index belongs to the call in the same place
    // above.
    EXPECT_EQ(C::WechatSession, shares[0].channel);
    EXPECT_EQ(C::WechatTimeline, shares[1].channel);
    EXPECT_EQ(C::QQ, shares[2].channel);
    EXPECT_EQ(C::Qzone, shares[3].channel);
    EXPECT_EQ("i", shares[3].imageUrl);
    // The kit's records are static and would carry over into the next test.
    platform::ShareKit::resetForTesting();
    platform::pumpUntilIdle();
}

TEST_F(FunctionUtilityShareTest, PasteboardShareFromTheCache) {
    // The expected text and alert title are the English ones, so the language is fixed and the
    // strings reloaded before the share.
    platform::Device::setPreferredLanguages({"en"});
    platform::Localization::reload();
    UserDefaultsManager::setObjectForKey(Value("K7"), "VOIP_INVITATION_CODE");
    // Keyed by the exact long link, so the share is answered from the cache inside the call and
    // needs no server. The fallback flag passed below therefore has no effect.
    UserDefaultsManager::setObjectForKey(Value(Value::Dictionary{{"https://x/long", "http://t.cn/ab"}}),
                                         "VOIP_SHORT_URL_DIC");
    EXPECT_TRUE(FunctionUtilityShare::sharePasteboardAndNeedDefaultAndFromWhere("https://x/long", true, "copy"));
    EXPECT_EQ("Call your friends for free with Zuvi: my invitation code is K7, get the app at http://t.cn/ab",
              platform::Pasteboard::general().string());
    // Comparing the whole list of titles also proves that no second alert is showing.
    std::vector<std::string> alerts;
    for (const auto& alert : platform::AlertView::visibleAlerts()) alerts.push_back(alert->title());
    EXPECT_EQ(std::vector<std::string>{"Copied"}, alerts);
    platform::pumpUntilIdle();  // the usage record is written before the test ends
}
