#include <gtest/gtest.h>

#include "platform/kits/AnalyticsKit.h"

using platform::AnalyticsKit;

TEST(AnalyticsKit, OnlineConfigurationIsReadFromTheLastFetch) {
    AnalyticsKit::reset();
    AnalyticsKit::setServerConfig({{"eventIdBlacklist", "EV_A"}});
    EXPECT_FALSE(AnalyticsKit::getConfigParams("eventIdBlacklist"));
    AnalyticsKit::updateOnlineConfig();
    AnalyticsKit::setServerConfig({{"eventIdBlacklist", "EV_B"}});
    EXPECT_EQ(AnalyticsKit::getConfigParams("eventIdBlacklist"), "EV_A");
    EXPECT_FALSE(AnalyticsKit::getConfigParams("pageViewBlacklist"));
}

TEST(AnalyticsKit, KeepsCallsInOrder) {
    AnalyticsKit::reset();
    AnalyticsKit::startWithAppkey("key", 1, std::nullopt);
    AnalyticsKit::event("EV", "label", 3);
    AnalyticsKit::endEventWithPrimarykey("EV", "k");
    auto calls = AnalyticsKit::calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, AnalyticsKit::Op::Start);
    EXPECT_EQ(AnalyticsKit::reportPolicy(), 1);
    EXPECT_EQ(calls[1].label, "label");
    EXPECT_EQ(calls[1].number, 3);
    EXPECT_EQ(calls[2].key, "k");
    AnalyticsKit::reset();
    EXPECT_TRUE(AnalyticsKit::calls().empty());
}
