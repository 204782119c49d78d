/*
 * Checks that getConfigParams answers from the configuration taken at the last updateOnlineConfig,
 * not from what the server holds now.
 */
#include <gtest/gtest.h>

#include "platform/kits/AnalyticsKit.h"

using platform::AnalyticsKit;

TEST(AnalyticsKit, OnlineConfigurationIsReadFromTheLastFetch) {
    AnalyticsKit::reset();
    AnalyticsKit::setServerConfig({{"eventIdBlacklist", "EV_A"}});
    EXPECT_FALSE(AnalyticsKit::getConfigParams("eventIdBlacklist"));
    AnalyticsKit::updateOnlineConfig();
    // Changed after the fetch, so the old "EV_A" must still be read below.
    AnalyticsKit::setServerConfig({{"eventIdBlacklist", "EV_B"}});
    EXPECT_EQ("EV_A", AnalyticsKit::getConfigParams("eventIdBlacklist"));
    EXPECT_FALSE(AnalyticsKit::getConfigParams("pageViewBlacklist"));
}
