/*
 * Checks how connection flags turn into a network status, first on bare flag words and then
 * through watchers that read an injected device state. Tests that depend on the device state
 * inject it before they query it. The last test follows changes from the injection to the
 * notification, pumping the main thread so that queued broadcasts are delivered.
 */
#include "app/net/Reachability.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <thread>

#include "app/net/NetworkUtil.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"

using namespace platform::reachability_flags;
using platform::NetworkState;
using platform::ReachabilitySource;

// Each row holds a flag word, the general status (0 not reachable, 1 Wi-Fi, 2 mobile) and the
// local Wi-Fi status. Nothing counts without Reachable. With it, IsWWAN gives 2 even if a
// connection is still required; otherwise ConnectionRequired gives 0 unless an on-demand or
// on-traffic bit is set and no intervention is needed. The local status follows IsDirect and
// ignores IsWWAN.
TEST(ReachabilityTest, FlagRules) {
    struct Case {
        uint32_t flags;
        int general;
        int localWiFi;
    } cases[] = {
        {0, 0, 0},
        {IsWWAN, 0, 0},  // mobile bit without reachable
        {IsWWAN | ConnectionOnDemand | IsDirect, 0, 0},
        {Reachable, 1, 0},  // reachable but not direct
        {Reachable | ConnectionRequired, 0, 0},
        {Reachable | ConnectionRequired | ConnectionOnDemand, 1, 0},
        {Reachable | ConnectionRequired | ConnectionOnTraffic, 1, 0},
        {Reachable | ConnectionRequired | ConnectionOnTraffic | InterventionRequired, 0, 0},
        {Reachable | ConnectionRequired | ConnectionOnDemand | InterventionRequired, 0, 0},
        {Reachable | IsWWAN, 2, 0},
        {Reachable | IsWWAN | ConnectionRequired | InterventionRequired, 2, 0},
        {Reachable | IsDirect, 1, 1},
        {Reachable | IsDirect | IsWWAN, 2, 1},
    };
    auto r = Reachability::reachabilityForInternetConnection();
    for (const auto& c : cases) {
        // Both rules work on the flags passed in, so the local Wi-Fi rule can be asked of an
        // internet watcher.
        EXPECT_EQ(c.general, r->networkStatusForFlags(c.flags)) << std::hex << c.flags;
        EXPECT_EQ(c.localWiFi, r->localWiFiStatusForFlags(c.flags)) << std::hex << c.flags;
    }
}

TEST(ReachabilityTest, StatusAndNetworkTypeFollowTheDevice) {
    auto internet = Reachability::reachabilityForInternetConnection();
    auto local = Reachability::reachabilityForLocalWiFi();
    ASSERT_TRUE(internet && local);
    EXPECT_FALSE(internet->localWiFiRef);
    EXPECT_TRUE(local->localWiFiRef);
    // An empty host name yields no watcher at all, so callers have to expect null.
    EXPECT_FALSE(Reachability::reachabilityWithHostName(""));
    EXPECT_TRUE(Reachability::reachabilityWithHostName("example.com"));

    ReachabilitySource::inject(NetworkState::wifi());
    EXPECT_EQ(Reachability::ReachableViaWiFi, internet->currentReachabilityStatus());
    EXPECT_EQ(Reachability::ReachableViaWiFi, local->currentReachabilityStatus());
    EXPECT_EQ(5, Reachability::network());
    EXPECT_TRUE(NetworkUtil::IsEnableWIFI());
    // IsEnable3G also holds on Wi-Fi; it turns false on 2G below.
    EXPECT_TRUE(NetworkUtil::IsEnable3G());
    EXPECT_FALSE(NetworkUtil::IsEnable2G());

    ReachabilitySource::inject(NetworkState::mobile(platform::DataNetwork2G));
    EXPECT_EQ(Reachability::ReachableViaWWAN, internet->currentReachabilityStatus());
    EXPECT_EQ(Reachability::NotReachable, local->currentReachabilityStatus());
    EXPECT_EQ(1, Reachability::network());
    EXPECT_TRUE(NetworkUtil::IsEnable2G());
    EXPECT_FALSE(NetworkUtil::IsEnable3G());

    // A connection still has to be set up and neither the on-demand nor the on-traffic bit is
    // present, so this is the fifth row of FlagRules seen through a watcher.
    ReachabilitySource::inject({Reachable | ConnectionRequired, platform::DataNetworkNone});
    EXPECT_TRUE(internet->connectionRequired());
    EXPECT_EQ(Reachability::NotReachable, internet->currentReachabilityStatus());
    EXPECT_EQ(0, Reachability::network());
}

TEST(ReachabilityTest, AWatcherWithoutATargetIsNotReachable) {
    ReachabilitySource::inject(NetworkState::wifi());
    auto watcher = Reachability::reachabilityForInternetConnection();
    ASSERT_TRUE(watcher);
    // Without a target there are no flags to read, so both queries must answer in the negative
    // although the device is on Wi-Fi.
    watcher->reachabilityRef.reset();
    EXPECT_EQ(Reachability::NotReachable, watcher->currentReachabilityStatus());
    EXPECT_FALSE(watcher->connectionRequired());
}

TEST(ReachabilityTest, OneBroadcastPerChangeOnTheMainThread) {
    ReachabilitySource::inject(NetworkState::none());
    std::shared_ptr<Reachability> fromThread;
    // Two threads ask for the shared watcher at about the same time; a race in its creation would
    // show as two different instances.
    std::thread other([&] { fromThread = Reachability::shareReachability(); });
    auto shared = Reachability::shareReachability();
    other.join();
    EXPECT_EQ(shared, fromThread);
    Reachability::startNotify();  // already notifying: still one broadcast per change
    // Delivers whatever is already queued before the observer exists, so that the count covers the
    // injected changes alone.
    ASSERT_TRUE(platform::pumpUntilIdle());

    int count = 0;
    bool onMain = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto token =
        center.addObserver(nullptr, N_REACHABILITY_NETWORK_CHANE, shared.get(), [&](const platform::Notification& n) {
            ++count;
            onMain = onMain && platform::isMainThread();
            EXPECT_TRUE(n.userInfo.isNull());
        });
    ReachabilitySource::inject(NetworkState::wifi());
    ReachabilitySource::inject(NetworkState::mobile(platform::DataNetwork3G));
    ReachabilitySource::inject(NetworkState::mobile(platform::DataNetworkLTE));  // same flags
    // The change is made on another thread to show that the broadcast still arrives on the main
    // one.
    std::thread([] { ReachabilitySource::inject(NetworkState::none()); }).join();
    ASSERT_TRUE(platform::pumpUntil([&] { return count >= 3; }));
    // Pumps on after the third broadcast, so that a surplus one would arrive and break the exact
    // count.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(3, count);
    EXPECT_TRUE(onMain);

    // A watcher that stopped notifying is silent.
    auto watcher = Reachability::reachabilityForInternetConnection();
    int watcherCount = 0;
    auto token2 = center.addObserver(nullptr, N_REACHABILITY_NETWORK_CHANE, watcher.get(),
                                     [&](const platform::Notification&) { ++watcherCount; });
    watcher->startNotifier();
    ReachabilitySource::inject(NetworkState::wifi());
    ASSERT_TRUE(platform::pumpUntil([&] { return watcherCount == 1; }));
    watcher->stopNotifier();
    ReachabilitySource::inject(NetworkState::none());
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1, watcherCount);
    // The observers capture locals by reference and must be gone before the test returns.
    center.removeObserverToken(token);
    center.removeObserverToken(token2);
}
