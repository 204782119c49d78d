/*
 * Checks offsets, calendar fields and text forms against one fixed instant whose calendar day
 * differs between UTC and Shanghai, so a zone mix-up shows as a wrong day. Two of the tests pass
 * their zones explicitly. The device-zone test goes through the process-wide Device settings
 * instead and restores them midway.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"

using namespace platform;

// 2023-11-14 22:13:20 UTC = 2023-11-15 06:13:20 in Shanghai.
constexpr double kDate = 1700000000;

TEST(Date, TimeZonesAndComponents) {
    auto sh = TimeZone::named("Asia/Shanghai");
    ASSERT_TRUE(sh);
    EXPECT_EQ(8 * 3600, sh->secondsFromGMT(kDate));
    EXPECT_EQ("Asia/Shanghai (GMT+8) offset 28800", sh->description(kDate));
    EXPECT_FALSE(TimeZone::named("Mars/Olympus"));
    auto c = Calendar::components(kDate, *sh);
    EXPECT_EQ(c.year, 2023);
    EXPECT_EQ(c.month, 11);
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.hour, 6);
    EXPECT_EQ(c.minute, 13);
    EXPECT_EQ(c.weekday, 4);  // Wednesday
    EXPECT_DOUBLE_EQ(Calendar::secondsIntoDay(kDate, *sh), 6 * 3600 + 13 * 60 + 20);
    EXPECT_DOUBLE_EQ(Calendar::dateFromComponents(c, *sh), kDate);
    auto ny = TimeZone::named("America/New_York");
    // In mid-November New York is on standard time, hence -5 hours; a summer date would give -4.
    EXPECT_EQ(-5 * 3600, ny->secondsFromGMT(kDate));
    EXPECT_EQ("America/New_York (GMT-5) offset -18000", ny->description(kDate));
}

TEST(Date, DeviceTimeZoneIsASetting) {
    Device::setTimeZoneName("Asia/Tokyo");
    EXPECT_EQ(9 * 3600, TimeZone::device().secondsFromGMT(kDate));
    EXPECT_EQ(DateFormatter::format(kDate, "HH:mm"), "07:13");
    // The next line relies on this reset: it expects the default zone, eight hours ahead of UTC,
    // not Tokyo.
    Device::resetToDefaults();
    EXPECT_EQ(DateFormatter::format(kDate, "MM/dd HH:mm"), "11/15 06:13");
}

TEST(Date, FormatsAndParses) {
    DateFormatter f("yyyy-MM-dd HH:mm", *TimeZone::named("Asia/Shanghai"), "zh_CN");
    EXPECT_EQ("2023-11-15 06:13", f.format(kDate));
    // The pattern has no seconds, so parsing gives the start of the minute, 20 seconds before
    // kDate.
    EXPECT_EQ(std::optional<double>(kDate - 20), f.parse("2023-11-15 06:13"));
    EXPECT_FALSE(f.parse("15/11/2023"));
    auto medium =
        DateFormatter::withStyles(DateFormatter::Style::Medium, DateFormatter::Style::None, TimeZone::utc(), "en_US");
    EXPECT_EQ("Nov 14, 2023", medium.format(kDate));
}
