#include <gtest/gtest.h>

#include <map>

#include "app/contactinfo/composer/ZVMFMessageActionController.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/FunctionUtility.h"
#include "calder/Feature.h"
#include "calder/HostInterfaces.h"
#include "calder/Request.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceNetwork.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/kits/ShareKit.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/MessageComposers.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/ViewController.h"

using platform::Value;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

namespace {

class MapSetting : public calder::ISetting {
public:
    void set(const std::string& key, const std::string& value) override { values[key] = value; }
    std::string get(const std::string& key) override { return values.count(key) ? values[key] : ""; }
    std::map<std::string, std::string> values;
};

MapSetting& calderSetting() {
    static MapSetting setting;
    static bool once = [] {
        calder::FeatureExecutor::initialize(nullptr, &setting, nullptr, "");
        return true;
    }();
    (void)once;
    return setting;
}

}  // namespace

class FunctionUtilityTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        previousClock_ = platform::Clock::current();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        FunctionUtility::resetForTesting();
        AppConfiguration::resetToDefaults();
        platform::MessageComposer::resetForTesting();
    }
    void TearDown() override {
        FunctionUtility::resetForTesting();
        AppConfiguration::resetToDefaults();
        platform::Clock::install(previousClock_);
        TempDeviceTest::TearDown();
    }
    bool due(const std::string& key, bool firstTimeCount = true, bool persist = true) {
        return FunctionUtility::isTimeUpForEventWithScheduleFirstTimeCountPersistCheck(key, 86400, firstTimeCount,
                                                                                       persist);
    }
    std::shared_ptr<platform::Clock> previousClock_;
    std::shared_ptr<platform::FakeClock> clock_;
};

TEST_F(FunctionUtilityTest, TimeGatedJobs) {
    const double now = platform::Clock::now();
    UserDefaultsManager::setObjectForKey(Value::date(now - 86399), "JOB");
    EXPECT_FALSE(due("JOB"));
    UserDefaultsManager::setObjectForKey(Value::date(now - 86400), "JOB");
    EXPECT_TRUE(due("JOB"));
    EXPECT_EQ(now, UserDefaultsManager::dateForKey("JOB"));  // persisted

    // A date a minute ahead (the clock was set back) is due and replaced by now.
    UserDefaultsManager::setObjectForKey(Value::date(now + 60), "JOB");
    EXPECT_TRUE(due("JOB"));
    EXPECT_EQ(now, UserDefaultsManager::dateForKey("JOB"));

    // Without persistCheck the date stays.
    UserDefaultsManager::setObjectForKey(Value::date(now - 90000), "NOPERSIST");
    EXPECT_TRUE(due("NOPERSIST", true, false));
    EXPECT_EQ(now - 90000, UserDefaultsManager::dateForKey("NOPERSIST"));

    // Never run: due at once with firstTimeCount, never due without, and nothing stored.
    EXPECT_FALSE(due("NEVER", false, true));
    clock_->advance(platform::Duration(10 * 86400));
    EXPECT_FALSE(due("NEVER", false, true));
    EXPECT_FALSE(UserDefaultsManager::dateForKey("NEVER"));
    EXPECT_TRUE(due("FIRST", true, true));
    EXPECT_FALSE(due("FIRST", true, true));
}

TEST_F(FunctionUtilityTest, InChinaByTheZonesOffsetAndId) {
    platform::Device::setTimeZoneName("Asia/Shanghai");
    EXPECT_TRUE(FunctionUtility::isInChina());
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("HAS_RECORD_USER_INTER_ROMAING"));

    platform::Device::setTimeZoneName("Asia/Tokyo");
    EXPECT_FALSE(FunctionUtility::isInChina());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("HAS_RECORD_USER_INTER_ROMAING"));  // recorded once
    EXPECT_FALSE(FunctionUtility::isInChina());

    platform::Device::setTimeZoneName("Australia/Perth");  // +8 but not Asia
    EXPECT_FALSE(FunctionUtility::isInChina());
    platform::Device::setTimeZoneName("Asia/Shanghai");
    UserDefaultsManager::setBoolValueForKey(true, "inter_roaming");
    EXPECT_FALSE(FunctionUtility::isInChina());
    platform::pumpUntilIdle();
}

TEST_F(FunctionUtilityTest, TextsAndDurations) {
    EXPECT_EQ("00:00", FunctionUtility::getTimeString(0));
    EXPECT_EQ("00:59", FunctionUtility::getTimeString(59));
    EXPECT_EQ("01:05", FunctionUtility::getTimeString(65));
    EXPECT_EQ("01:00:00", FunctionUtility::getTimeString(3600));
    EXPECT_EQ("01:02:05", FunctionUtility::getTimeString(3725));
    EXPECT_EQ("2", FunctionUtility::getTagStringInString("b=", "a=1;b=2"));
    EXPECT_EQ("1", FunctionUtility::getTagStringInString("a=", "a=1;b=2"));
    EXPECT_EQ("", FunctionUtility::getTagStringInString("c=", "a=1;c="));
    EXPECT_EQ(std::nullopt, FunctionUtility::getTagStringInString("x=", "a=1"));
    EXPECT_TRUE(FunctionUtility::stringSharesSuffixWithStringSuffixLength("", "", 0));
    EXPECT_TRUE(FunctionUtility::stringSharesSuffixWithStringSuffixLength("13912345678", "012345678", 8));
    EXPECT_FALSE(FunctionUtility::stringSharesSuffixWithStringSuffixLength("678", "12345678", 4));
    EXPECT_EQ("", FunctionUtility::getWeekdayDescription(0));
    EXPECT_TRUE(FunctionUtility::isNilOrEmptyString(std::nullopt));
    EXPECT_FALSE(FunctionUtility::isNilOrEmptyString(" "));
    EXPECT_TRUE(FunctionUtility::removeDocumentFile("missing.png"));
    EXPECT_FALSE(FunctionUtility::removeDocumentFile("../escape"));
}

TEST_F(FunctionUtilityTest, SecretScrambleAndStore) {
    for (std::string secret : {"a", "ab", "secret-123", "0123456789abcdefXYZ!~"}) {
        auto encoded = FunctionUtility::simpleEncodeForString(secret);
        ASSERT_TRUE(encoded) << secret;
        EXPECT_NE(secret, *encoded);
        EXPECT_EQ(secret, FunctionUtility::simpleDecodeForString(encoded)) << secret;
    }
    EXPECT_EQ(std::nullopt, FunctionUtility::simpleEncodeForString(""));
    EXPECT_EQ(std::nullopt, FunctionUtility::simpleDecodeForString(""));
    EXPECT_EQ(std::nullopt, FunctionUtility::simpleEncodeForString(std::nullopt));

    ASSERT_TRUE(FunctionUtility::setAccountSecret("s3cr3t-value"));
    EXPECT_EQ("s3cr3t-value", FunctionUtility::accountSecret());
    platform::UserDefaults::synchronizeAll();
    for (const auto& name : platform::Files::listDirectory(platform::Files::preferencesDirectory())) {
        auto text = platform::Files::readTextFile(platform::Files::join(platform::Files::preferencesDirectory(), name));
        EXPECT_EQ(std::string::npos, text.value_or("").find("s3cr3t-value")) << name;
    }
}

TEST_F(FunctionUtilityTest, AppGroupDefaultsFromVersion8) {
    platform::Device::setSystemVersion("7.1");
    FunctionUtility::writeDefaultKeyToDefaultsAndObjectAndKey("group.test", Value("1"), "isVoipOn");
    EXPECT_TRUE(platform::UserDefaults::suite("group.test")->objectForKey("isVoipOn").isNull());
    platform::Device::setSystemVersion("8.0");
    FunctionUtility::writeDefaultKeyToDefaultsAndObjectAndKey("group.test", Value("1"), "isVoipOn");
    EXPECT_EQ(Value("1"), platform::UserDefaults::suite("group.test")->objectForKey("isVoipOn"));
}

TEST_F(FunctionUtilityTest, ContactAccessAlertByVersion) {
    struct Shown {
        std::string title, message, cancel, ok;
        std::function<void()> action;
    };
    std::vector<Shown> shown;
    std::vector<std::string> opened;
    FunctionUtility::Seams seams;
    seams.showAlert = [&](auto title, auto message, auto cancel, auto ok, auto action) {
        shown.push_back({title.value_or(""), message.value_or(""), cancel.value_or(""), ok.value_or(""), action});
    };
    seams.openURL = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    FunctionUtility::setSeams(seams);

    UserDefaultsManager::setBoolValueForKey(true, "CONTACT_ACCESSIBILITY");
    EXPECT_FALSE(FunctionUtility::judgeContactAccessFail());
    EXPECT_TRUE(shown.empty());

    UserDefaultsManager::setBoolValueForKey(false, "CONTACT_ACCESSIBILITY");
    struct Case {
        const char* version;
        const char* messagePart;
        const char* url;
    } cases[] = {{"8.4", "「设置-Zuvi电话」", "app-settings:"}, {"7.1", "「设置-隐私-通讯录」", "prefs:root=Privacy"}};
    for (const auto& c : cases) {
        shown.clear();
        opened.clear();
        platform::Device::setSystemVersion(c.version);
        EXPECT_TRUE(FunctionUtility::judgeContactAccessFail());
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ("未开启联系人权限", shown[0].title);
        EXPECT_NE(std::string::npos, shown[0].message.find(c.messagePart)) << c.version;
        EXPECT_EQ("取消", shown[0].cancel);
        EXPECT_EQ("立即设置", shown[0].ok);
        shown[0].action();
        EXPECT_EQ(std::vector<std::string>{c.url}, opened);
    }
}

TEST_F(FunctionUtilityTest, PagesOpenByNameFromTheRegistryAndWebPagesWithBridgeOnlyForServiceHosts) {
    int pushed = 0;
    std::vector<std::pair<std::string, bool>> webPages;
    auto fakePage = std::make_shared<platform::ViewController>();
    FunctionUtility::Seams seams;
    seams.pushPage = [&](const FunctionUtility::Page&) { ++pushed; };
    seams.makeWebPage = [&](const std::string& url, const FunctionUtility::Text&, bool bridge) {
        webPages.push_back({url, bridge});
        return fakePage;
    };
    FunctionUtility::setSeams(seams);
    FunctionUtility::registerPage("FeedbackPage", [&] { return fakePage; });

    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("FeedbackPage", "t"));
    EXPECT_FALSE(FunctionUtility::openUrlWithTitle("NSFileManager", "t"));
    EXPECT_EQ(1, pushed);
    AppConfiguration::setServiceHosts({"api.zuvi.cn"});
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("https://api.zuvi.cn/page", "t"));
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("http://api.zuvi.cn/page", "t"));
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("https://ads.example.com/x", "t"));
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"https://api.zuvi.cn/page", true},
                                                         {"http://api.zuvi.cn/page", false},
                                                         {"https://ads.example.com/x", false}}),
              webPages);
    EXPECT_EQ(4, pushed);
}

class FunctionUtilityNetTest : public FunctionUtilityTest {
protected:
    void SetUp() override {
        FunctionUtilityTest::SetUp();
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
    }
};

TEST_F(FunctionUtilityNetTest, VisitUrlSendsTheCookieOnlyToServiceHostsOverHttps) {
    calderSetting().values[calder::kCookieKey] = "auth_token=tok-1;path=/";
    HttpTestServer secure({.https = true});
    secure.on("GET", "/ad", Reply(200, "ok"));
    ASSERT_TRUE(secure.start());
    HttpTestServer plain;
    plain.on("GET", "/ad", Reply(200, "ok"));
    ASSERT_TRUE(plain.start());

    AppConfiguration::setServiceHosts({"127.0.0.1"});
    FunctionUtility::visitUrl(secure.url("/ad"));
    FunctionUtility::visitUrl(plain.url("/ad"));  // a service host, but not over HTTPS
    AppConfiguration::setServiceHosts({"api.zuvi.cn"});
    FunctionUtility::visitUrl(secure.url("/ad"));  // not a service host
    auto secureRequests = secure.requests();
    ASSERT_EQ(2u, secureRequests.size());
    EXPECT_EQ("auth_token=tok-1", secureRequests[0].header("Cookie"));
    EXPECT_EQ("", secureRequests[1].header("Cookie"));
    ASSERT_EQ(1u, plain.requests().size());
    EXPECT_EQ("", plain.requests()[0].header("Cookie"));
}

TEST_F(FunctionUtilityNetTest, FetchesAreCappedAndNeed200) {
    HttpTestServer server;
    server.on("GET", "/big", Reply(200, std::string(5000, 'x')));
    server.on("GET", "/small", Reply(200, "small"));
    server.on("GET", "/gone", Reply(404, "gone"));
    ASSERT_TRUE(server.start());
    AppConfiguration::setFetchSizeCap(4096);
    EXPECT_EQ("small", FunctionUtility::getRemoteTxtContent(server.url("/small")));
    EXPECT_EQ(std::nullopt, FunctionUtility::getRemoteData(server.url("/big")));
    EXPECT_EQ(std::nullopt, FunctionUtility::getRemoteData(server.url("/gone")));
}

TEST_F(FunctionUtilityNetTest, ShortLinksFromCacheOrTheService) {
    HttpTestServer service({.https = true});
    service.onSequence("GET", "/2/short_url/shorten.json",
                       {Reply(200, R"({"urls":[{"result":true,"url_short":"http://t.cn/S1","url_long":"x"}]})"),
                        Reply(200, R"({"urls":[{"result":false,"url_short":"","url_long":"x"}]})"), Reply(500, "")});
    ASSERT_TRUE(service.start());
    AppConfiguration::setShortLinkServiceBase(service.baseUrl());
    AppConfiguration::setShortLinkAppKey("1234567890");

    const std::string longUrl = "https://www.zuvi.cn/i?inviteCode=K&share=sms";
    std::optional<std::string> got;
    FunctionUtility::shortenUrlAndBlock(longUrl, [&](const std::string& s) { got = s; });
    EXPECT_FALSE(got);  // not from the cache: later, on the main thread
    ASSERT_TRUE(platform::pumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ("http://t.cn/S1", got);
    auto request = service.requests().at(0);
    EXPECT_EQ("1234567890", request.param("source"));
    EXPECT_EQ(longUrl, request.param("url_long"));

    // Answered from the cache, synchronously, without a request.
    got.reset();
    FunctionUtility::shortenUrlAndBlock(longUrl, [&](const std::string& s) { got = s; });
    EXPECT_EQ("http://t.cn/S1", got);
    EXPECT_EQ(1u, service.requestCount());

    // "result" false, then a failed request: the long link, nothing cached.
    for (int i = 0; i < 2; ++i) {
        got.reset();
        FunctionUtility::shortenUrlAndBlock("https://other/" + std::to_string(i),
                                            [&](const std::string& s) { got = s; });
        ASSERT_TRUE(platform::pumpUntil([&] { return got.has_value(); }));
        EXPECT_EQ("https://other/" + std::to_string(i), got);
    }
    auto cache = UserDefaultsManager::dictionaryForKey("VOIP_SHORT_URL_DIC").value_or(Value::Dictionary{});
    EXPECT_EQ(1u, cache.size());
}

TEST_F(FunctionUtilityNetTest, InvitationLinksAndSmsShares) {
    EXPECT_EQ(std::nullopt, FunctionUtility::generateUrlMessageAndTemptIdAndFrom("B", "sms020", "sms"));
    EXPECT_FALSE(FunctionUtility::shareSMSAndNeedDefaultAndMessageAndNumberAndFromWhere("B", true, "m", "1", "sms"));
    EXPECT_FALSE(FunctionUtility::sharePasteboardAndNeedDefaultAndFromWhere("B", true, "sms"));
    platform::pumpUntilIdle();
    EXPECT_FALSE(platform::MessageComposer::presented());

    UserDefaultsManager::setObjectForKey(Value("K"), "VOIP_INVITATION_CODE");
    EXPECT_EQ("B?inviteCode=K&versionCode=5222&channel=010100&tempId=sms020&share=sms",
              FunctionUtility::generateUrlMessageAndTemptIdAndFrom("B", "sms020", "sms"));
    EXPECT_EQ("B?inviteCode=K&versionCode=5222&channel=010100&tempId=a%26b%3Dc&share=x%20y",
              FunctionUtility::generateUrlMessageAndTemptIdAndFrom("B", "a&b=c", "x y"));

    // No short-link service reachable: the fixed link with the fallback flag, else the long one.
    HttpTestServer down({.https = true});
    down.on("GET", "/2/short_url/shorten.json", Reply(503, ""));
    ASSERT_TRUE(down.start());
    AppConfiguration::setShortLinkServiceBase(down.baseUrl());
    struct Case {
        bool needDefault;
        std::string expectedBody;
    } cases[] = {{true, "Join me: " + AppConfiguration::smsFallbackLink()}, {false, "Join me: https://x/long"}};
    for (const auto& c : cases) {
        platform::MessageComposer::resetForTesting();
        EXPECT_TRUE(FunctionUtility::shareSMSAndNeedDefaultAndMessageAndNumberAndFromWhere(
            "https://x/long", c.needDefault, "Join me: ", "13800000000", "sms"));
        ASSERT_TRUE(platform::pumpUntil([] { return platform::MessageComposer::presented() != nullptr; }));
        EXPECT_EQ(c.expectedBody, platform::MessageComposer::presented()->body());
        EXPECT_EQ(std::vector<std::string>{"13800000000"}, platform::MessageComposer::presented()->recipients());
    }
}

TEST_F(FunctionUtilityTest, DateTexts) {
    platform::Device::setTimeZoneName("Asia/Shanghai");
    platform::Device::setPreferredLanguages({"en"});
    platform::Localization::reload();
    // 2023-11-15 06:13:20 in Shanghai.
    const double now = platform::Clock::now();
    const double midnight = platform::Calendar::startOfDay(now, platform::TimeZone::device());
    EXPECT_EQ("Today", FunctionUtility::dateString(midnight));
    EXPECT_EQ("11-14", FunctionUtility::dateString(midnight - 1));
    EXPECT_EQ("11-15", FunctionUtility::dateString(now + 60));
    EXPECT_EQ("Today " + FunctionUtility::getLocalShortTimeString(midnight + 60),
              FunctionUtility::getSystemFormatDateString(midnight + 60));
    EXPECT_EQ("Yesterday", FunctionUtility::getSystemFormatDateStringDateOnlyTimeOnly(midnight - 60, true, true));
    EXPECT_EQ(platform::DateFormatter::format(now + 3600, "yyyy-MM-dd HH:mm"),
              FunctionUtility::getSystemFormatDateString(now + 3600));
    EXPECT_EQ("Saturday", FunctionUtility::getWeekdayDescription(7));
    const std::string today = platform::DateFormatter::format(now, "yyyy-MM-dd");
    EXPECT_TRUE(FunctionUtility::isCurrentBetweenDateAndDate(today, today));
    EXPECT_FALSE(FunctionUtility::isCurrentBetweenDateAndDate("2099-01-01", "2099-12-31"));
    EXPECT_TRUE(FunctionUtility::isMoreThanOneDayOldTime(86401, 0));
    EXPECT_FALSE(FunctionUtility::isMoreThanOneDayOldTime(86400, 0));
}

TEST_F(FunctionUtilityTest, DeviceAndNetworkTexts) {
    platform::Device::setIdentifier("");
    const std::string generated = FunctionUtility::GetUUID();
    EXPECT_EQ(36u, generated.size());
    EXPECT_EQ(generated, FunctionUtility::GetUUID());  // kept
    UserDefaultsManager::removeObjectForKey("GLOBALLY_UNIQUE_ID");
    platform::Device::setIdentifier("0A0B0C0D-0000-4000-8000-000000000001");
    EXPECT_EQ("0A0B0C0D-0000-4000-8000-000000000001", FunctionUtility::GetUUID());

    EXPECT_EQ("", FunctionUtility::getIpAddress());
    platform::DeviceNetwork::setInterfaceAddresses("en0", {"10.0.0.2", "10.0.0.3"});
    EXPECT_EQ("10.0.0.3", FunctionUtility::getIpAddress());
    EXPECT_EQ("", FunctionUtility::currentWifiBase());
    platform::DeviceNetwork::setCurrentBSSID("en0", "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ("aa:bb:cc:dd:ee:ff", FunctionUtility::currentWifiBase());
    platform::DeviceNetwork::resetToDefaults();

    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    EXPECT_EQ("wifi", FunctionUtility::networkType());
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    EXPECT_EQ("none", FunctionUtility::networkType());
    platform::ReachabilitySource::inject(platform::ReachabilitySource::hostState());
}

TEST_F(FunctionUtilityTest, SharesGoToTheirKits) {
    platform::ShareKit::resetForTesting();
    FunctionUtility::shareByWeixinAndDescriptionAndUrlAndFromWhere("t", "d", "u", "page");
    FunctionUtility::shareByWeixinTimelineAndDescriptionAndUrlAndFromWhere("t", "d", "u", "page");
    FunctionUtility::shareByQQAndDescriptionAndUrlAndImageUrlAndFromWhere("t", "d", "u", "i", "page");
    FunctionUtility::shareByQQZoneAndDescriptionAndUrlAndImageUrlAndFromWhere("t", "d", "u", "i", "page");
    auto shares = platform::ShareKit::shares();
    ASSERT_EQ(4u, shares.size());
    using C = platform::ShareKit::Channel;
    EXPECT_EQ(C::WechatSession, shares[0].channel);
    EXPECT_EQ(C::WechatTimeline, shares[1].channel);
    EXPECT_EQ(C::QQ, shares[2].channel);
    EXPECT_EQ(C::Qzone, shares[3].channel);
    EXPECT_EQ("i", shares[3].imageUrl);
    platform::pumpUntilIdle();
}

TEST_F(FunctionUtilityTest, PasteboardShareFromTheCache) {
    platform::Device::setPreferredLanguages({"en"});
    platform::Localization::reload();
    std::string pasted;
    std::vector<std::string> alerts;
    FunctionUtility::Seams seams;
    seams.setPasteboardString = [&](const std::string& text) { pasted = text; };
    seams.showAlert = [&](auto title, auto, auto, auto, auto) { alerts.push_back(title.value_or("")); };
    FunctionUtility::setSeams(seams);
    UserDefaultsManager::setObjectForKey(Value("K7"), "VOIP_INVITATION_CODE");
    UserDefaultsManager::setObjectForKey(Value(Value::Dictionary{{"https://x/long", "http://t.cn/ab"}}),
                                         "VOIP_SHORT_URL_DIC");
    EXPECT_TRUE(FunctionUtility::sharePasteboardAndNeedDefaultAndFromWhere("https://x/long", true, "copy"));
    EXPECT_EQ("Call your friends for free with Zuvi: my invitation code is K7, get the app at http://t.cn/ab", pasted);
    EXPECT_EQ(std::vector<std::string>{"Copied"}, alerts);
    platform::pumpUntilIdle();  // the usage record is written before the test ends
}
