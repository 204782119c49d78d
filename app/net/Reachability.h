#pragma once
// Whether and how the device reaches the network. One shared watcher serves the whole
// process and posts N_REACHABILITY_NETWORK_CHANE on the main thread at every change.
#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/ReachabilitySource.h"

inline constexpr const char* N_REACHABILITY_NETWORK_CHANE = "N_REACHABILITY_NETWORK_CHANE";

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    // Reachability status.
    enum NetworkStatus : int { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };
    // Data-network types that Reachability::network gives.
    enum DataNetwork : int {
        NetworkNone = 0,
        Network2G = 1,
        Network3G = 2,
        Network4G = 3,
        NetworkLTE = 4,
        NetworkWiFi = 5
    };

    static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& hostName);
    static std::shared_ptr<Reachability> reachabilityWithAddress(const sockaddr_in& address);
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    static std::shared_ptr<Reachability> reachabilityForLocalWiFi();
    // The process-wide watcher of the internet connection, notifying from its creation on.
    static std::shared_ptr<Reachability> shareReachability();
    static void startNotify();
    // The data-network type 0..5 (none, 2G, 3G, 4G, LTE, Wi-Fi); safe from any thread.
    static int network();

    ~Reachability();

    // Starts and stops the change broadcast; off the main thread the call moves to the
    // main thread without waiting.
    void startNotifier();
    void stopNotifier();
    // NotReachable and false for a watcher without a target (reachabilityRef null).
    int currentReachabilityStatus() const;
    bool connectionRequired() const;
    int localWiFiStatusForFlags(uint32_t flags) const;
    int networkStatusForFlags(uint32_t flags) const;

    bool localWiFiRef = false;
    std::shared_ptr<platform::ReachabilityTarget> reachabilityRef;

private:
    static std::shared_ptr<Reachability> withTarget(std::shared_ptr<platform::ReachabilityTarget> target);
    // Posts the change broadcast; the target's callback.
    static void reachabilityCallback(const std::weak_ptr<Reachability>& info);
};
