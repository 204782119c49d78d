/*
 * Checks small helpers that turn device state into text or answers: durations, dates, system
 * version comparison, carrier codes and the current language. Apart from the durations, their
 * input comes from process-wide platform state such as the clock, time zone, carrier and language
 * list. The tests set that state and call the helper right after, and the fixtures undo the clock
 * and carrier changes so that later tests do not inherit them.
 */
#include <gtest/gtest.h>

#include "app/foundation/DateTimeUtil.h"
#include "app/foundation/SystemVersion.h"
#include "app/foundation/DeviceSim.h"
#include "app/foundation/LanguageUtil.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::Device;

// Hours appear only when there are some: 3725 = 1*3600 + 2*60 + 5 gives 01:02:05, while 65 gives
// 01:05. The history form leaves minutes unpadded, and durationMinute rounds up, so 61 seconds
// make 2 minutes while 0 stays 0.
TEST(DateTimeUtil, Durations) {
    EXPECT_EQ(DateTimeUtil::timeFormat(0), "00");
    EXPECT_EQ(DateTimeUtil::timeFormat(9), "09");
    EXPECT_EQ(DateTimeUtil::timeFormat(10), "10");
    EXPECT_EQ(DateTimeUtil::durationStringSeperator(3725, ":"), "01:02:05");
    EXPECT_EQ(DateTimeUtil::durationStringSeperator(65, ":"), "01:05");
    EXPECT_EQ(DateTimeUtil::durationStringSeperator(0, ":"), "00:00");
    EXPECT_EQ(DateTimeUtil::durationHistoryString(125), "2'05\"");
    EXPECT_EQ(DateTimeUtil::durationMinute(60), "1'");
    EXPECT_EQ(DateTimeUtil::durationMinute(61), "2'");
    EXPECT_EQ(DateTimeUtil::durationMinute(0), "0'");
}

// Pins both the time zone and the current time, since the expected texts depend on where midnight
// falls relative to now.
class DateStringTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        Device::setTimeZoneName("Asia/Shanghai");
        // 2023-11-15 08:00:00 in Shanghai.
        now_ = platform::Calendar::dateFromComponents({2023, 11, 15, 8, 0, 0},
                                                      *platform::TimeZone::named("Asia/Shanghai"));
        platform::Clock::install(std::make_shared<platform::FakeClock>(now_));
    }
    void TearDown() override {
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    double now_ = 0;
};

// Calendar days decide, not elapsed hours. From 08:00 on the 15th, 9 hours back is 23:00 on the
// 14th, hence yesterday; 33 hours back is 23:00 on the 13th, shown as a date. A later time today
// prints as a plain time.
TEST_F(DateStringTest, TodayYesterdayAndOlder) {
    EXPECT_EQ(DateTimeUtil::dateString(now_ - 9 * 3600), "昨天");
    EXPECT_EQ(DateTimeUtil::dateString(now_ - 33 * 3600), "11/13");
    EXPECT_EQ(DateTimeUtil::dateString(now_ + 5 * 3600), "13:00");
    EXPECT_EQ(DateTimeUtil::dateString(now_ - 3600), "07:00");
    EXPECT_EQ(DateTimeUtil::getLocalShortTimeString(now_), "08:00");
    // The same instant in another time zone is 09:00, so 9 hours back is still today.
    Device::setTimeZoneName("Asia/Tokyo");
    // The extra 60 seconds land one minute past midnight in Tokyo; a helper still using Shanghai
    // time would see 23:01 and say yesterday.
    EXPECT_EQ(DateTimeUtil::dateString(now_ - 9 * 3600 + 60), "00:01");
}

class DeviceHelpersTest : public TempDeviceTest {
protected:
    void TearDown() override {
        platform::Telephony::resetToDefaults();
        TempDeviceTest::TearDown();
    }
};

TEST_F(DeviceHelpersTest, SystemVersionTests) {
    struct Case {
        std::string version;
        bool below70;
    } cases[] = {{"6.1.3", true}, {"7.0", false}, {"7.0.4", false}, {"", true}, {"8.4", false}};
    // The empty version is expected to count as older than 7.0.
    for (const auto& c : cases) {
        Device::setSystemVersion(c.version);
        EXPECT_EQ(SystemVersion::systemVersionLessThanMajorMinor(7, 0), c.below70) << c.version;
    }
    Device::setSystemVersion("7.10");
    // Version parts compare as numbers: 10 is above 9, although 7.10 read as a decimal would be
    // below 7.9.
    EXPECT_FALSE(SystemVersion::systemVersionLessThanMajorMinor(7, 9));
    EXPECT_TRUE(SystemVersion::systemVersionBelongsToVersion("7.1"));
    EXPECT_FALSE(SystemVersion::systemVersionBelongsToVersion("8"));
    Device::setSystemVersion("");
    // An empty version belongs to nothing, not even to an empty one, which a bare prefix test
    // would accept.
    EXPECT_FALSE(SystemVersion::systemVersionBelongsToVersion(""));
}

TEST_F(DeviceHelpersTest, CarrierCodes) {
    EXPECT_EQ(DeviceSim::sim()->mccMnc(), "46000");
    platform::Carrier partial;
    partial.mobileCountryCode = "460";
    platform::Telephony::setCarrier(partial);
    auto sim = DeviceSim::sim();
    EXPECT_EQ(sim->mobileCountryCode(), "460");
    EXPECT_EQ(sim->mobileNetworkCode(), "");
    // A country code without a network code gives an empty joined code, not a bare 460.
    EXPECT_EQ(sim->mccMnc(), "");
    // A carrier that lacks a name gives no value, whereas no carrier at all gives an empty string
    // below.
    EXPECT_EQ(sim->carrierName(), std::nullopt);
    platform::Telephony::setCarrier(std::nullopt);
    EXPECT_EQ(DeviceSim::sim()->carrierName(), "");
    EXPECT_EQ(DeviceSim::sim()->mccMnc(), "");
    // A DeviceSim keeps the carrier it found when it was made.
    platform::Telephony::resetToDefaults();
    auto before = DeviceSim::sim();
    platform::Telephony::setCarrier(std::nullopt);
    EXPECT_EQ(before->mccMnc(), "46000");
}

TEST_F(DeviceHelpersTest, CurrentLanguageIsTheFirstPreferred) {
    EXPECT_EQ(LanguageUtil::getCurrentLanguage(), "zh-Hans");
    Device::setPreferredLanguages({"en"});
    EXPECT_EQ(LanguageUtil::getCurrentLanguage(), "en");
    // With no preferred language there is no value, and no fallback language is made up.
    Device::setPreferredLanguages({});
    EXPECT_EQ(LanguageUtil::getCurrentLanguage(), std::nullopt);
}
