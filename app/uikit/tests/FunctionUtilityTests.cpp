#include <gtest/gtest.h>

#include <map>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/testing/FakeBrowserPageClient.h"
#include "app/uikit/tests/FunctionUtilityFixture.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/MessageComposers.h"
#include "platform/ui/ViewController.h"

using platform::Value;

using FunctionUtilityTest = FunctionUtilityFixture;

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
    FakeBrowserPageClient browser;
    auto fakePage = std::make_shared<platform::ViewController>();
    FunctionUtility::Seams seams;
    seams.pushPage = [&](const FunctionUtility::Page&) { ++pushed; };
    FunctionUtility::setSeams(seams);
    FunctionUtility::registerPage("FeedbackPage", [&] { return fakePage; });

    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("FeedbackPage", "t"));
    EXPECT_FALSE(FunctionUtility::openUrlWithTitle("NSFileManager", "t"));
    EXPECT_EQ(1, pushed);
    AppConfiguration::setServiceHosts({"api.zuvi.cn"});
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("https://api.zuvi.cn/page", "t"));
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("http://api.zuvi.cn/page", "t"));
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("https://ads.example.com/x", "t"));
    std::vector<std::pair<std::string, bool>> webPages;
    for (const auto& r : browser.requests) webPages.emplace_back(r.url, r.scriptBridge);
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"https://api.zuvi.cn/page", true},
                                                         {"http://api.zuvi.cn/page", false},
                                                         {"https://ads.example.com/x", false}}),
              webPages);
    EXPECT_EQ(4, pushed);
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

TEST_F(FunctionUtilityTest, DeviceIdentifier) {
    platform::Device::setIdentifier("");
    const std::string generated = FunctionUtility::GetUUID();
    EXPECT_EQ(36u, generated.size());
    EXPECT_EQ(generated, FunctionUtility::GetUUID());  // kept
    UserDefaultsManager::removeObjectForKey("GLOBALLY_UNIQUE_ID");
    platform::Device::setIdentifier("0A0B0C0D-0000-4000-8000-000000000001");
    EXPECT_EQ("0A0B0C0D-0000-4000-8000-000000000001", FunctionUtility::GetUUID());
}
