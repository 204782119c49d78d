/*
 * Holds one network state for the process and tells scheduled targets when their flags change. The
 * state is read from the host's route tables on first use and then kept until inject replaces it.
 * inject works out each target's flags under the old and the new state and calls those that
 * differ, through their executors. The registry has one mutex and each target another; neither is
 * held while an executor or a callback runs.
 */
#include "platform/net/ReachabilitySource.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/base/Mutex.h"

namespace platform {

namespace {

struct Registry {
    Mutex mutex;
    // Empty until the first current() or inject().
    std::optional<NetworkState> state GUARDED_BY(mutex);
    // Weak pointers, so being scheduled does not keep a target alive; expired entries are swept
    // out by inject and unschedule.
    std::vector<std::weak_ptr<ReachabilityTarget>> scheduled GUARDED_BY(mutex);
};

Registry& registry() {
    static Registry* r = new Registry;  // lives for the process; targets may outlive statics
    return *r;
}

// Looks for a line whose destination is all zeros on an interface other than loopback. A file that
// cannot be opened yields no lines and so gives false.
bool hasDefaultRoute(const std::string& file, int ifaceColumn, int destColumn, bool ipv6) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> cols;
        for (std::string f; fields >> f;) cols.push_back(f);
        // Skips short lines and guards the indexing below: for columns 9 and 0 a line needs at
        // least ten fields, which also covers cols[1].
        if (static_cast<int>(cols.size()) <= std::max(ifaceColumn, destColumn)) continue;
        const std::string& iface = cols[ifaceColumn];
        const std::string& dest = cols[destColumn];
        // "Iface" is the title in the first line of the IPv4 table.
        if (iface == "lo" || iface == "Iface") continue;
        bool zero = std::all_of(dest.begin(), dest.end(), [](char c) { return c == '0'; });
        if (!zero) continue;
        if (ipv6 && cols[1] != "00") continue;  // prefix length of the destination
        return true;
    }
    return false;
}

}  // namespace

// The order of the tests matters, as the cellular flag overrides the rest. 0x2 gives Wi-Fi; 0x6, a
// connection still required, gives NotReachable; 0x26, on demand, gives Wi-Fi again; 0x36, where
// the user must step in, gives NotReachable; and 0x40002 gives WWAN.
int networkStatusForFlags(uint32_t flags) {
    using namespace reachability_flags;
    if (!(flags & Reachable)) return NotReachable;
    int status = NotReachable;
    if (!(flags & ConnectionRequired)) status = ReachableViaWiFi;
    if ((flags & (ConnectionOnDemand | ConnectionOnTraffic)) && !(flags & InterventionRequired))
        status = ReachableViaWiFi;
    if (flags & IsWWAN) status = ReachableViaWWAN;
    return status;
}

int localWiFiStatusForFlags(uint32_t flags) {
    using namespace reachability_flags;
    return (flags & Reachable) && (flags & IsDirect) ? ReachableViaWiFi : NotReachable;
}

NetworkState ReachabilitySource::hostState() {
    return hostStateFromRouteTables("/proc/net/route", "/proc/net/ipv6_route");
}

NetworkState ReachabilitySource::hostStateFromRouteTables(const std::string& ipv4RouteFile,
                                                          const std::string& ipv6RouteFile) {
    // The IPv4 table has the interface in column 0 and the destination in column 1; the IPv6 table
    // has them in columns 9 and 0.
    bool route = hasDefaultRoute(ipv4RouteFile, 0, 1, false) || hasDefaultRoute(ipv6RouteFile, 9, 0, true);
    return route ? NetworkState::wifi() : NetworkState::none();
}

NetworkState ReachabilitySource::current() {
    Registry& r = registry();
    MutexLock lock(r.mutex);
    // The host is read once. Later changes of its routes are not seen.
    if (!r.state) r.state = hostState();
    return *r.state;
}

void ReachabilitySource::inject(NetworkState state) {
    Registry& r = registry();
    std::vector<std::pair<std::shared_ptr<ReachabilityTarget>, uint32_t>> calls;
    {
        MutexLock lock(r.mutex);
        NetworkState old = r.state ? *r.state : hostState();
        r.state = state;
        std::erase_if(r.scheduled, [](const auto& w) { return w.expired(); });
        for (const auto& w : r.scheduled) {
            auto target = w.lock();
            if (!target) continue;
            // A step from LTE to 3G keeps the flags at 0x40002, so no target is called. From Wi-Fi
            // to mobile a link-local target goes from 0x20002 to 0 and is called.
            uint32_t now = target->flagsFor(state);
            if (now != target->flagsFor(old)) calls.emplace_back(target, now);
        }
    }
    // Runs after the registry lock is released, because a callback may call current() or
    // unschedule(), which take the same lock.
    for (auto& [target, flags] : calls) target->changed(flags);
}

std::shared_ptr<ReachabilityTarget> ReachabilityTarget::forHostName(const std::string& name) {
    // 253 characters is the longest host name DNS allows in text form. The name is only checked,
    // not stored.
    if (name.empty() || name.size() > 253) return nullptr;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != ':' && c != '_') return nullptr;
    return std::shared_ptr<ReachabilityTarget>(new ReachabilityTarget(Kind::Host));
}

std::shared_ptr<ReachabilityTarget> ReachabilityTarget::forAddress(const sockaddr_in& address) {
    if (address.sin_family != AF_INET) return nullptr;
    uint32_t host = ntohl(address.sin_addr.s_addr);
    bool linkLocal = (host & 0xFFFF0000u) == 0xA9FE0000u;  // 169.254.0.0/16
    return std::shared_ptr<ReachabilityTarget>(new ReachabilityTarget(linkLocal ? Kind::LinkLocal : Kind::Address));
}

ReachabilityTarget::~ReachabilityTarget() = default;

// A link-local target is reachable on Wi-Fi only, and then directly; the other kinds take the
// flags of the device as they are.
uint32_t ReachabilityTarget::flagsFor(const NetworkState& state) const {
    using namespace reachability_flags;
    if (kind_ == Kind::LinkLocal)
        return state.dataNetworkType == DataNetworkWiFi && (state.flags & Reachable) ? Reachable | IsDirect : 0;
    return state.flags;
}

bool ReachabilityTarget::getFlags(uint32_t& flags) const {
    flags = flagsFor(ReachabilitySource::current());
    return true;
}

void ReachabilityTarget::setCallback(Callback callback) {
    MutexLock lock(mutex_);
    callback_ = std::move(callback);
}

void ReachabilityTarget::schedule(Executor executor) {
    {
        MutexLock lock(mutex_);
        executor_ = std::move(executor);
        // Scheduling again only replaces the executor; a second entry would bring two calls for
        // each change.
        if (scheduled_) return;
        scheduled_ = true;
    }
    Registry& r = registry();
    MutexLock lock(r.mutex);
    // The target's own lock is already released here, as in unschedule, so the two locks are never
    // held together.
    r.scheduled.push_back(weak_from_this());
}

void ReachabilityTarget::unschedule() {
    {
        MutexLock lock(mutex_);
        if (!scheduled_) return;
        // Cleared first, so a call already handed to an executor finds it false and does nothing.
        scheduled_ = false;
        executor_ = nullptr;
    }
    Registry& r = registry();
    MutexLock lock(r.mutex);
    std::erase_if(r.scheduled, [this](const auto& w) {
        auto t = w.lock();
        return !t || t.get() == this;
    });
}

bool ReachabilityTarget::isScheduled() const {
    MutexLock lock(mutex_);
    return scheduled_;
}

void ReachabilityTarget::changed(uint32_t flags) {
    Executor executor;
    {
        MutexLock lock(mutex_);
        if (!scheduled_) return;
        executor = executor_;
    }
    // A waiting call does not keep the target alive. It looks at scheduled_ again and takes the
    // callback set at that moment, not the one set when the network changed.
    std::weak_ptr<ReachabilityTarget> weak = weak_from_this();
    auto call = [weak, flags] {
        auto self = weak.lock();
        if (!self) return;
        Callback cb;
        {
            MutexLock lock(self->mutex_);
            if (!self->scheduled_) return;
            cb = self->callback_;
        }
        if (cb) cb(flags);
    };
    // With no executor the callback runs at once on the thread that called inject.
    if (executor)
        executor(call);
    else
        call();
}

}  // namespace platform
