/*
 * Owns the six channels the library asks for by number and translates the reachability status into
 * the library's network states.
 */
#include "app/net/CalderChannelManager.h"

#include "app/net/CalderHttpChannel.h"
#include "app/net/Reachability.h"

// The position in this list is the channel type, so the order must not change: type 3, for
// example, is SecureChannel(1).
CalderChannelManager::CalderChannelManager()
    : channels_{std::make_unique<CalderHttpChannel>(false), std::make_unique<CalderHttpChannel>(true),
                std::make_unique<SecureChannel>(0),         std::make_unique<SecureChannel>(1),
                std::make_unique<SecureChannel>(2),         std::make_unique<SecureChannel>(3)} {}

CalderChannelManager::~CalderChannelManager() = default;

// Gives null outside 0 to 5; the manager keeps ownership, so callers must not delete the result.
calder::IChannel* CalderChannelManager::channel(int type) {
    if (type < 0 || type >= static_cast<int>(channels_.size())) return nullptr;
    return channels_[static_cast<std::size_t>(type)].get();
}

int CalderChannelManager::networkState() {
    switch (Reachability::shareReachability()->currentReachabilityStatus()) {
    case Reachability::NotReachable: return calder::NetworkState::None;
    case Reachability::ReachableViaWiFi: return calder::NetworkState::Wifi;
    case Reachability::ReachableViaWWAN: return calder::NetworkState::Mobile;
    default: return calder::NetworkState::Unknown;
    }
}
