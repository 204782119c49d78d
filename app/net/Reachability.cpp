/*
 * Wraps a platform reachability target and turns its change callbacks into a broadcast on the
 * notification center. The factories all end in withTarget, which gives null when there is no
 * target. startNotifier hooks the callback up and schedules delivery on the main run loop, while
 * the status methods read the flags afresh at each call and cache nothing. Starting and stopping
 * hop to the main thread first, so they take effect in main-thread order.
 */
#include "app/net/Reachability.h"

#include <arpa/inet.h>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

sockaddr_in ipv4Any(uint32_t hostOrderAddress) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    // Socket addresses hold network byte order, so the host-order number is swapped here:
    // 0xA9FE0000 becomes 169.254.0.0.
    address.sin_addr.s_addr = htonl(hostOrderAddress);
    return address;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::withTarget(std::shared_ptr<platform::ReachabilityTarget> target) {
    if (!target) return nullptr;
    auto r = std::make_shared<Reachability>();
    r->reachabilityRef = std::move(target);
    return r;
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& hostName) {
    return withTarget(platform::ReachabilityTarget::forHostName(hostName));
}

std::shared_ptr<Reachability> Reachability::reachabilityWithAddress(const sockaddr_in& address) {
    return withTarget(platform::ReachabilityTarget::forAddress(address));
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    return reachabilityWithAddress(ipv4Any(0));
}

std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
    auto r = reachabilityWithAddress(ipv4Any(0xA9FE0000u));  // 169.254.0.0
    // Makes currentReachabilityStatus read the flags by the local Wi-Fi rule instead of the
    // general one.
    if (r) r->localWiFiRef = true;
    return r;
}

std::shared_ptr<Reachability> Reachability::shareReachability() {
    static platform::Mutex lock;
    static std::shared_ptr<Reachability> shared GUARDED_BY(lock);  // kept for the life of the process
    platform::MutexLock guard(lock);
    if (!shared) {
        shared = reachabilityForInternetConnection();
        shared->startNotifier();
    }
    return shared;
}

void Reachability::startNotify() { shareReachability()->startNotifier(); }

int Reachability::network() { return platform::ReachabilitySource::current().dataNetworkType; }

Reachability::~Reachability() {
    // Unscheduled directly, not through stopNotifier: off the main thread that calls
    // shared_from_this, which throws once the last owner is gone.
    if (reachabilityRef) reachabilityRef->unschedule();
}

void Reachability::startNotifier() {
    if (!platform::isMainThread()) {
        // The captured shared pointer keeps the watcher alive until the main thread gets to it;
        // the object must therefore be owned by a shared_ptr.
        platform::runOnMain([self = shared_from_this()] { self->startNotifier(); });
        return;
    }
    if (!reachabilityRef) return;
    // The callback holds the watcher weakly, because the watcher owns the target and a strong
    // pointer back could keep both alive for good.
    std::weak_ptr<Reachability> weak = weak_from_this();
    reachabilityRef->setCallback([weak](uint32_t) { reachabilityCallback(weak); });
    // Scheduled on the main run loop: changes are delivered there.
    reachabilityRef->schedule([](std::function<void()> call) { platform::runOnMain(std::move(call)); });
}

void Reachability::stopNotifier() {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this()] { self->stopNotifier(); });
        return;
    }
    if (reachabilityRef) reachabilityRef->unschedule();
}

void Reachability::reachabilityCallback(const std::weak_ptr<Reachability>& info) {
    // The locked pointer also keeps the watcher alive while observers handle the raw pointer
    // posted below.
    auto self = info.lock();
    if (!self) return;  // the watcher went while the change was on its way
    platform::NotificationCenter::defaultCenter().post(N_REACHABILITY_NETWORK_CHANE, self.get());
}

int Reachability::currentReachabilityStatus() const {
    if (!reachabilityRef) return NotReachable;  // nothing to watch
    uint32_t flags = 0;
    if (!reachabilityRef->getFlags(flags)) return NotReachable;
    return localWiFiRef ? localWiFiStatusForFlags(flags) : networkStatusForFlags(flags);
}

bool Reachability::connectionRequired() const {
    if (!reachabilityRef) return false;
    uint32_t flags = 0;
    if (!reachabilityRef->getFlags(flags)) return false;
    return (flags & platform::reachability_flags::ConnectionRequired) != 0;
}

int Reachability::localWiFiStatusForFlags(uint32_t flags) const { return platform::localWiFiStatusForFlags(flags); }

int Reachability::networkStatusForFlags(uint32_t flags) const { return platform::networkStatusForFlags(flags); }
