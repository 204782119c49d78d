#include "platform/net/ReachabilitySource.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;
using namespace platform::reachability_flags;

namespace {
sockaddr_in ipv4(const char* text) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, text, &a.sin_addr);
    return a;
}
}  // namespace

TEST(ReachabilitySourceTest, TargetsForNamesAndAddresses) {
    EXPECT_TRUE(ReachabilityTarget::forHostName("usage.example.com"));
    EXPECT_FALSE(ReachabilityTarget::forHostName(""));
    EXPECT_FALSE(ReachabilityTarget::forHostName("bad host/name"));
    sockaddr_in wrong = ipv4("0.0.0.0");
    wrong.sin_family = AF_INET6;
    EXPECT_FALSE(ReachabilityTarget::forAddress(wrong));

    ReachabilitySource::inject(NetworkState::wifi());
    auto internet = ReachabilityTarget::forAddress(ipv4("0.0.0.0"));
    auto local = ReachabilityTarget::forAddress(ipv4("169.254.0.0"));
    uint32_t flags = 0;
    ASSERT_TRUE(internet->getFlags(flags));
    EXPECT_EQ(Reachable, flags);
    ASSERT_TRUE(local->getFlags(flags));
    EXPECT_EQ(Reachable | IsDirect, flags);

    ReachabilitySource::inject(NetworkState::mobile(DataNetworkLTE));
    internet->getFlags(flags);
    EXPECT_EQ(Reachable | IsWWAN, flags);
    local->getFlags(flags);
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(DataNetworkLTE, ReachabilitySource::current().dataNetworkType);
}

TEST(ReachabilitySourceTest, ScheduledTargetIsCalledOncePerChangeThroughItsExecutor) {
    ReachabilitySource::inject(NetworkState::none());
    auto target = ReachabilityTarget::forAddress(ipv4("0.0.0.0"));
    std::vector<uint32_t> seen;
    std::vector<std::function<void()>> posted;
    target->setCallback([&](uint32_t f) { seen.push_back(f); });
    target->schedule([&](std::function<void()> call) { posted.push_back(std::move(call)); });

    ReachabilitySource::inject(NetworkState::wifi());
    ReachabilitySource::inject(NetworkState::wifi());                      // no change
    ReachabilitySource::inject(NetworkState::mobile(DataNetwork3G));
    ReachabilitySource::inject(NetworkState::mobile(DataNetwork4G));       // same flags
    EXPECT_TRUE(seen.empty());  // nothing runs until the executor runs it
    ASSERT_EQ(2u, posted.size());
    for (auto& call : posted) call();
    EXPECT_EQ((std::vector<uint32_t>{Reachable, Reachable | IsWWAN}), seen);

    target->unschedule();
    posted.clear();
    ReachabilitySource::inject(NetworkState::none());
    EXPECT_TRUE(posted.empty());
}

TEST(ReachabilitySourceTest, HostStateIsWiFiOrNone) {
    NetworkState host = ReachabilitySource::hostState();
    EXPECT_TRUE(host == NetworkState::wifi() || host == NetworkState::none());
}
