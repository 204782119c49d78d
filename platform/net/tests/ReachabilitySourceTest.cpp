/*
 * Checks how network state becomes reachability flags, how changes reach a scheduled target, and
 * how the host's state is read from route tables. The first two tests drive everything through
 * ReachabilitySource::inject(), whose state is static and shared by all targets, so each begins by
 * injecting the state it needs. The last test uses no injected state: it writes small route tables
 * to temporary files and passes their paths in.
 */
#include "platform/net/ReachabilitySource.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::reachability_flags;

namespace {
// Text must be a dotted IPv4 address, as the result of the conversion is not looked at. The port
// stays zero.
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
    // A sockaddr_in that claims another family is refused, even though its address bytes are fine.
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

    // The two targets made under wifi are reused, which shows that getFlags() follows the current
    // state and not the one at creation.
    ReachabilitySource::inject(NetworkState::mobile(DataNetworkLTE));
    internet->getFlags(flags);
    EXPECT_EQ(Reachable | IsWWAN, flags);
    local->getFlags(flags);
    // flags still held the internet target's bits before the call, so a zero proves that
    // getFlags() wrote it.
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(DataNetworkLTE, ReachabilitySource::current().dataNetworkType);
}

TEST(ReachabilitySourceTest, ScheduledTargetIsCalledOncePerChangeThroughItsExecutor) {
    // The starting state is fixed before scheduling, so that the first wifi injection counts as a
    // change.
    ReachabilitySource::inject(NetworkState::none());
    auto target = ReachabilityTarget::forAddress(ipv4("0.0.0.0"));
    std::vector<uint32_t> seen;
    std::vector<std::function<void()>> posted;
    target->setCallback([&](uint32_t f) { seen.push_back(f); });
    // This executor just stores the calls, which separates the moment a change is posted from the
    // moment the callback runs.
    target->schedule([&](std::function<void()> call) { posted.push_back(std::move(call)); });

    ReachabilitySource::inject(NetworkState::wifi());
    ReachabilitySource::inject(NetworkState::wifi());  // no change
    ReachabilitySource::inject(NetworkState::mobile(DataNetwork3G));
    ReachabilitySource::inject(NetworkState::mobile(DataNetwork4G));  // same flags
    EXPECT_TRUE(seen.empty());                                        // nothing runs until the executor runs it
    ASSERT_EQ(2u, posted.size());
    for (auto& call : posted) call();
    // Each posted call carries the flags of its own change. The first still reports plain
    // Reachable, although the state was already mobile when it ran.
    EXPECT_EQ((std::vector<uint32_t>{Reachable, Reachable | IsWWAN}), seen);

    target->unschedule();
    // Dropping the calls that have run leaves the list empty, so anything found below was posted
    // after unschedule().
    posted.clear();
    ReachabilitySource::inject(NetworkState::none());
    EXPECT_TRUE(posted.empty());
}

TEST(ReachabilitySourceTest, HostStateNeedsADefaultRouteOffLoopback) {
    const std::string dir = ::testing::TempDir();
    auto write = [&](const std::string& name, const std::string& text) {
        std::string path = dir + "/reach_" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. A file left by an earlier run is overwritten.
        std::ofstream(path) << text;
        return path;
    };
    const std::string v4Header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";
    // An all-zero destination with an all-zero mask makes this a default route; the LAN table
    // below has neither.
    const auto v4Default = write("v4_default", v4Header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\n");
    const auto v4LanOnly = write("v4_lan", v4Header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\n");
    const auto v4LoopbackDefault = write("v4_lo", v4Header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n");
    const std::string zero32(32, '0');
    const auto v6Default =
        write("v6_default", zero32 + " 00 " + zero32 +
                                " 00 fe800000000000000000000000000001 00000064 00000001 00000000 00000003 eth0\n");
    const auto v6LoopbackOnly =
        write("v6_lo", zero32 + " 00 " + zero32 + " 00 " + zero32 + " ffffffff 00000001 00000000 00200200 lo\n");
    // A link prefix with a nonzero destination and prefix length, so it must not pass for a
    // default route.
    const auto v6PrefixOnly = write("v6_prefix", "fe800000000000000000000000000000 40 " + zero32 + " 00 " + zero32 +
                                                     " 00000100 00000001 00000000 00000001 eth0\n");
    // This path is never written; a table that cannot be read has to count as having no routes.
    const std::string missing = dir + "/reach_missing";

    // Either table is enough by itself: the second row has just a LAN route for IPv4 and still
    // expects wifi through IPv6. A default route on lo does not count in either table.
    struct Case {
        const char* name;
        std::string v4, v6;
        NetworkState expected;
    } cases[] = {
        {"IPv4 default route", v4Default, missing, NetworkState::wifi()},
        {"IPv6 default route", v4LanOnly, v6Default, NetworkState::wifi()},
        {"LAN route only", v4LanOnly, v6PrefixOnly, NetworkState::none()},
        {"default route on loopback", v4LoopbackDefault, v6LoopbackOnly, NetworkState::none()},
        {"no tables", missing, missing, NetworkState::none()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ReachabilitySource::hostStateFromRouteTables(c.v4, c.v6)) << c.name;
}
