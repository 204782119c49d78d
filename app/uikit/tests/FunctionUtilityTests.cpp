/*
 * Tests FunctionUtility's helpers for texts, dates, secrets, shared defaults, the device
 * identifier and icon drawing. The fixture supplies a temporary device and a fake clock, so files,
 * settings and the current time are under the test's control. Several results depend on device
 * state such as the system version, time zone, language or screen scale, so a test sets that state
 * before it calls the helper. Many checks sit right on a boundary, one step to each side of it.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/FunctionUtility.h"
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
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

using platform::Value;

using FunctionUtilityTest = FunctionUtilityFixture;

TEST_F(FunctionUtilityTest, TextsAndDurations) {
    EXPECT_EQ("00:00", FunctionUtility::getTimeString(0));
    EXPECT_EQ("00:59", FunctionUtility::getTimeString(59));
    EXPECT_EQ("01:05", FunctionUtility::getTimeString(65));
    // Hours appear only from 3600 seconds on. For 3725 the parts are 1 hour, 2 minutes and 5
    // seconds, each padded to two digits.
    EXPECT_EQ("01:00:00", FunctionUtility::getTimeString(3600));
    EXPECT_EQ("01:02:05", FunctionUtility::getTimeString(3725));
    // The value runs from the tag to the next semicolon or the end of the text. A tag with nothing
    // after it gives an empty string, and a tag that is absent gives no value, so callers can tell
    // the two apart.
    EXPECT_EQ("2", FunctionUtility::getTagStringInString("b=", "a=1;b=2"));
    EXPECT_EQ("1", FunctionUtility::getTagStringInString("a=", "a=1;b=2"));
    EXPECT_EQ("", FunctionUtility::getTagStringInString("c=", "a=1;c="));
    EXPECT_EQ(std::nullopt, FunctionUtility::getTagStringInString("x=", "a=1"));
    EXPECT_TRUE(FunctionUtility::stringSharesSuffixWithStringSuffixLength("", "", 0));
    // Only the last 8 characters count, and both numbers end in 12345678, whatever comes before.
    EXPECT_TRUE(FunctionUtility::stringSharesSuffixWithStringSuffixLength("13912345678", "012345678", 8));
    // 678 is shorter than the 4 characters asked for, so it does not match although the other text
    // ends with it.
    EXPECT_FALSE(FunctionUtility::stringSharesSuffixWithStringSuffixLength("678", "12345678", 4));
    EXPECT_EQ("", FunctionUtility::getWeekdayDescription(0));
    EXPECT_TRUE(FunctionUtility::isNilOrEmptyString(std::nullopt));
    EXPECT_FALSE(FunctionUtility::isNilOrEmptyString(" "));
    // A file that is already gone counts as removed, while a name that climbs out of the folder is
    // refused.
    EXPECT_TRUE(FunctionUtility::removeDocumentFile("missing.png"));
    EXPECT_FALSE(FunctionUtility::removeDocumentFile("../escape"));
}

TEST_F(FunctionUtilityTest, SecretScrambleAndStore) {
    // The samples have odd and even lengths, from a single character up to 21, and each must come
    // back exactly.
    for (std::string secret : {"a", "ab", "secret-123", "0123456789abcdefXYZ!~"}) {
        auto encoded = FunctionUtility::simpleEncodeForString(secret);
        ASSERT_TRUE(encoded) << secret;
        EXPECT_NE(secret, *encoded);
        EXPECT_EQ(secret, FunctionUtility::simpleDecodeForString(encoded)) << secret;
    }
    // Empty or absent input gives no value rather than an empty string, in both directions where
    // tested.
    EXPECT_EQ(std::nullopt, FunctionUtility::simpleEncodeForString(""));
    EXPECT_EQ(std::nullopt, FunctionUtility::simpleDecodeForString(""));
    EXPECT_EQ(std::nullopt, FunctionUtility::simpleEncodeForString(std::nullopt));

    ASSERT_TRUE(FunctionUtility::setAccountSecret("s3cr3t-value"));
    EXPECT_EQ("s3cr3t-value", FunctionUtility::accountSecret());
    // Writes out pending defaults first; otherwise the search below could miss a secret that had
    // not yet reached the disk.
    platform::UserDefaults::synchronizeAll();
    for (const auto& name : platform::Files::listDirectory(platform::Files::preferencesDirectory())) {
        auto text = platform::Files::readTextFile(platform::Files::join(platform::Files::preferencesDirectory(), name));
        EXPECT_EQ(std::string::npos, text.value_or("").find("s3cr3t-value")) << name;
    }
}

TEST_F(FunctionUtilityTest, AppGroupDefaultsFromVersion8) {
    platform::Device::setSystemVersion("7.1");
    FunctionUtility::writeDefaultKeyToDefaultsAndObjectAndKey("group.test", Value("1"), "isVoipOn");
    // On 7.1 the write is skipped without an error. This is checked before the second write,
    // because both use the same suite and key.
    EXPECT_TRUE(platform::UserDefaults::suite("group.test")->objectForKey("isVoipOn").isNull());
    platform::Device::setSystemVersion("8.0");
    FunctionUtility::writeDefaultKeyToDefaultsAndObjectAndKey("group.test", Value("1"), "isVoipOn");
    EXPECT_EQ(Value("1"), platform::UserDefaults::suite("group.test")->objectForKey("isVoipOn"));
}

TEST_F(FunctionUtilityTest, DateTexts) {
    platform::Device::setTimeZoneName("Asia/Shanghai");
    platform::Device::setPreferredLanguages({"en"});
    // The language was changed just above, so the texts are loaded again before the English words
    // are compared.
    platform::Localization::reload();
    // 2023-11-15 06:13:20 in Shanghai.
    const double now = platform::Clock::now();
    // With the clock at 06:13:20, this lies 22400 seconds before now.
    const double midnight = platform::Calendar::startOfDay(now, platform::TimeZone::device());
    // Midnight itself belongs to today; one second earlier already gives the date of the day
    // before.
    EXPECT_EQ("Today", FunctionUtility::dateString(midnight));
    EXPECT_EQ("11-14", FunctionUtility::dateString(midnight - 1));
    // A minute ahead is still the same day, yet it shows as 11-15: a time in the future is not
    // called Today.
    EXPECT_EQ("11-15", FunctionUtility::dateString(now + 60));
    EXPECT_EQ("Today " + FunctionUtility::getLocalShortTimeString(midnight + 60),
              FunctionUtility::getSystemFormatDateString(midnight + 60));
    // The moment is 23:59 on the 14th. With these flags the text is the day's word alone, without
    // the time.
    EXPECT_EQ("Yesterday", FunctionUtility::getSystemFormatDateStringDateOnlyTimeOnly(midnight - 60, true, true));
    EXPECT_EQ(platform::DateFormatter::format(now + 3600, "yyyy-MM-dd HH:mm"),
              FunctionUtility::getSystemFormatDateString(now + 3600));
    // Day 7 is Saturday, which fits a week counted from 1 for Sunday. Day 0, tested above, lies
    // outside it and gives an empty text.
    EXPECT_EQ("Saturday", FunctionUtility::getWeekdayDescription(7));
    const std::string today = platform::DateFormatter::format(now, "yyyy-MM-dd");
    // Both ends of the range are included, so a range that starts and ends today contains the
    // present moment.
    EXPECT_TRUE(FunctionUtility::isCurrentBetweenDateAndDate(today, today));
    EXPECT_FALSE(FunctionUtility::isCurrentBetweenDateAndDate("2099-01-01", "2099-12-31"));
    // More than a day is meant strictly: a difference of 86400 seconds is not enough, 86401 is.
    EXPECT_TRUE(FunctionUtility::isMoreThanOneDayOldTime(86401, 0));
    EXPECT_FALSE(FunctionUtility::isMoreThanOneDayOldTime(86400, 0));
}

TEST_F(FunctionUtilityTest, DeviceIdentifier) {
    // With no identifier from the device a new one is made, 36 characters long like the usual text
    // form of a UUID, and the next call returns the same one.
    platform::Device::setIdentifier("");
    const std::string generated = FunctionUtility::GetUUID();
    EXPECT_EQ(36u, generated.size());
    EXPECT_EQ(generated, FunctionUtility::GetUUID());  // kept
    // The kept identifier is removed first, so that it cannot answer in place of the one the
    // device now reports.
    UserDefaultsManager::removeObjectForKey("GLOBALLY_UNIQUE_ID");
    platform::Device::setIdentifier("0A0B0C0D-0000-4000-8000-000000000001");
    EXPECT_EQ("0A0B0C0D-0000-4000-8000-000000000001", FunctionUtility::GetUUID());
}

// An icon is drawn at its pixels over the screen's scale (whatever the image's own scale),
// centred in a box of the rectangle's size at the context's origin.
TEST_F(FunctionUtilityTest, ImageDrawnAtItsPointSizeCentredAtTheContextsOrigin) {
    constexpr uint32_t kRed = 0xFFFF0000;
    // 60 × 60 pixels marked scale 3: its point size comes from the screen, not from the mark.
    auto icon = platform::Image::fromPixels(std::vector<uint32_t>(60 * 60, kRed), 60, 60, 3);
    struct Case {
        double screenScale;
        int first, last;  // the drawn square's first and last pixel, both ways
    };
    // At scale 2 the icon measures 60 / 2 = 30 points, which leaves a margin of (40 - 30) / 2 = 5
    // and covers pixels 5 to 34. At scale 3 it measures 20 points and covers 10 to 29. The -1
    // marks the case without visible edges.
    for (const auto& c : std::vector<Case>{{2, 5, 34}, {3, 10, 29}, {1, -1, -1}}) {
        platform::Device::setScreen({320, 568, c.screenScale});
        // The context has scale 1 whatever the screen has, so one point is one pixel and the
        // expected positions can be read off directly.
        platform::ImageContext::begin({40, 40}, false, 1);
        // The rectangle's origin is not added: the square stays in the context's first 40 × 40.
        FunctionUtility::imageDrawInRect(icon, {100, 100, 40, 40});
        // The picture is taken while the context is still open, since ending it discards the
        // drawing surface.
        auto drawn = platform::ImageContext::imageFromCurrentContext();
        platform::ImageContext::end();
        ASSERT_TRUE(drawn);
        if (c.first < 0) {
            // At scale 1 the icon is 60 points: it overflows the 40-point box on every side.
            EXPECT_EQ(kRed, drawn->pixelAt(0, 0));
            EXPECT_EQ(kRed, drawn->pixelAt(39, 39));
            continue;
        }
        for (int at : {c.first, c.last}) EXPECT_EQ(kRed, drawn->pixelAt(at, at)) << c.screenScale << " " << at;
        // One pixel beyond each edge must still be clear, which fixes the square's size and
        // position exactly, both across and down.
        for (int at : {c.first - 1, c.last + 1}) {
            EXPECT_EQ(0u, drawn->pixelAt(at, c.first)) << c.screenScale << " " << at;
            EXPECT_EQ(0u, drawn->pixelAt(c.first, at)) << c.screenScale << " " << at;
        }
    }
    // Without an image or a context nothing is drawn, and nothing fails.
    FunctionUtility::imageDrawInRect(nullptr, {0, 0, 40, 40});
    // The loop has ended its last context, so here there is an icon but nowhere to draw it.
    FunctionUtility::imageDrawInRect(icon, {0, 0, 40, 40});
}
