#pragma once
// The device side of network reachability: the current network (reachability flags and
// the data-network type the status bar would show), and targets that watch it.
// The state is injected by tests and the simulator; until then it comes from the host,
// where an interface with a default route reads as Wi-Fi.
#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Mutex.h"

namespace platform {

namespace reachability_flags {
constexpr uint32_t Reachable = 0x2;
constexpr uint32_t ConnectionRequired = 0x4;
constexpr uint32_t ConnectionOnTraffic = 0x8;
constexpr uint32_t InterventionRequired = 0x10;
constexpr uint32_t ConnectionOnDemand = 0x20;
constexpr uint32_t IsDirect = 0x20000;
constexpr uint32_t IsWWAN = 0x40000;
}  // namespace reachability_flags

// Reachability status: how a target can be reached, read from its flags.
enum ReachabilityStatus : int {
    NotReachable = 0,
    ReachableViaWiFi = 1,  // or without a cellular interface
    ReachableViaWWAN = 2,
};
// The general rule for a target's flags.
int networkStatusForFlags(uint32_t flags);
// The rule for a link-local Wi-Fi target: reachable and direct.
int localWiFiStatusForFlags(uint32_t flags);

// Data-network types, as the status bar shows them.
enum DataNetworkType : int {
    DataNetworkNone = 0,
    DataNetwork2G = 1,
    DataNetwork3G = 2,
    DataNetwork4G = 3,
    DataNetworkLTE = 4,
    DataNetworkWiFi = 5,
};

struct NetworkState {
    uint32_t flags = 0;
    int dataNetworkType = DataNetworkNone;

    static NetworkState none() { return {}; }
    static NetworkState wifi() { return {reachability_flags::Reachable, DataNetworkWiFi}; }
    // Mobile data of the given type (DataNetwork2G ... DataNetworkLTE).
    static NetworkState mobile(int type) { return {reachability_flags::Reachable | reachability_flags::IsWWAN, type}; }
    bool operator==(const NetworkState&) const = default;
};

class ReachabilitySource {
public:
    static NetworkState current();
    // A change of network, as the device would report it: every scheduled target whose
    // flags change is called once.
    static void inject(NetworkState state);
    // The host's own network: Wi-Fi when an interface other than loopback has a default
    // route, else none.
    static NetworkState hostState();
    // The same rule over route tables in the kernel's text form (/proc/net/route and
    // /proc/net/ipv6_route); a missing file counts as a table without routes.
    static NetworkState hostStateFromRouteTables(const std::string& ipv4RouteFile, const std::string& ipv6RouteFile);
};

// Watches one destination. Targets live in the device's registry while scheduled.
class ReachabilityTarget : public std::enable_shared_from_this<ReachabilityTarget> {
public:
    using Callback = std::function<void(uint32_t flags)>;
    // Runs a call on the thread that the target is scheduled on (for example by posting
    // it to a run loop).
    using Executor = std::function<void(std::function<void()>)>;

    // nullptr when the name is empty or not a host name.
    static std::shared_ptr<ReachabilityTarget> forHostName(const std::string& name);
    // nullptr when the address is not an IPv4 socket address.
    static std::shared_ptr<ReachabilityTarget> forAddress(const sockaddr_in& address);
    ~ReachabilityTarget();

    // The current flags; false when they cannot be read.
    bool getFlags(uint32_t& flags) const;
    void setCallback(Callback callback);
    // Calls the callback through the executor on every change of this target's flags.
    void schedule(Executor executor);
    void unschedule();
    bool isScheduled() const;

    // Flags of this target under a given device state.
    uint32_t flagsFor(const NetworkState& state) const;

private:
    enum class Kind { Host, Address, LinkLocal };
    explicit ReachabilityTarget(Kind kind) : kind_(kind) {}
    friend class ReachabilitySource;
    void changed(uint32_t flags);

    const Kind kind_;
    mutable Mutex mutex_;
    Callback callback_ GUARDED_BY(mutex_);
    Executor executor_ GUARDED_BY(mutex_);
    bool scheduled_ GUARDED_BY(mutex_) = false;
};

}  // namespace platform
