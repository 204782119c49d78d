/*
 * Checks the layout measures against the simulated device: first its default phone, then a range
 * of screen heights, then a range of system versions. The tables sit close to the limits where a
 * measure changes, so a moved limit or a changed comparison shows up as one failing row.
 */
#include <gtest/gtest.h>

#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"

using platform::Device;

class ScreenMetricsTest : public ::testing::Test {
protected:
    // Screen, version and status bar belong to the whole process, so a test that changed them
    // would otherwise alter the next one's results.
    void TearDown() override {
        Device::resetToDefaults();
        platform::Application::sharedApplication().setStatusBarHidden(false);
    }
    static void setHeight(double h) { Device::setScreen({320, h, 2}); }
};

TEST_F(ScreenMetricsTest, DefaultPhone) {
    EXPECT_EQ(screenWidth(), 320.0f);
    EXPECT_EQ(screenHeight(), 568.0f);
    EXPECT_EQ(statusBarHeight(), 20.0f);
    // The frame is the screen without the status bar: 568 - 20 = 548. Once the bar is hidden
    // below, the full 568 comes back.
    EXPECT_EQ(applicationFrameHeight(), 548.0f);
    EXPECT_EQ(headerBarHeight(), 65.0f);
    EXPECT_EQ(headerBarTopOffset(), 20.0f);
    platform::Application::sharedApplication().setStatusBarHidden(true);
    EXPECT_EQ(statusBarHeight(), 0.0f);
    EXPECT_EQ(applicationFrameHeight(), 568.0f);
}

TEST_F(ScreenMetricsTest, HeightBands) {
    struct Row {
        double height;
        bool tall;
        float deficit, adapted100, dialPad;
    };
    // The screen counts as tall only above 500, while the bands for the other measures change at
    // 500, 600 and 700 inclusive. In these rows a band adds a fixed amount to the 100 passed in:
    // 0, 88, 187 or 256. The deficit is fixed too: 88 at height 500 as at 480.
    const Row rows[] = {
        {480, false, 88, 100, 225}, {500, false, 88, 188, 225},  // not tall, yet already in the second band
        {500.5, true, 0, 188, 225}, {568, true, 0, 188, 225},   {599.9, true, 0, 188, 225}, {600, true, 0, 287, 264},
        {667, true, 0, 287, 264},   {700, true, 0, 356, 270},   {736, true, 0, 356, 270},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.height);
        setHeight(r.height);
        EXPECT_EQ(isTallScreen(), r.tall);
        EXPECT_EQ(smallScreenHeightDeficit(), r.deficit);
        EXPECT_EQ(heightAdaptedToScreen(100), r.adapted100);
        EXPECT_EQ(dialPadHeight(), r.dialPad);
    }
}

TEST_F(ScreenMetricsTest, HeaderFollowsTheSystemVersion) {
    struct Row {
        const char* version;
        float height, offset;
    };
    // A version that is no number, such as "beta", gets the layout used before 7. " 10.0" gets the
    // newer one, so the leading blank does no harm and 10 ranks above 7, which a comparison as
    // text would not give.
    const Row rows[] = {{"6.1", 45, 0},  {"6.1.3", 45, 0}, {"7.0", 65, 20}, {"7.1.2", 65, 20},
                        {"8.3", 65, 20}, {"beta", 45, 0},  {"", 45, 0},     {" 10.0", 65, 20}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        Device::setSystemVersion(r.version);
        EXPECT_EQ(headerBarHeight(), r.height);
        EXPECT_EQ(headerBarTopOffset(), r.offset);
    }
}
