/*
 * Stores what the device side says about network interfaces in two maps keyed by interface name,
 * one for addresses and one for BSSIDs. Setters and getters share one mutex, and getters return
 * copies, so a result stays valid after a later change or reset.
 */
#include "platform/foundation/DeviceNetwork.h"
#include "platform/base/Mutex.h"

#include <map>

namespace platform {
namespace {

struct State {
    Mutex mutex;
    std::map<std::string, std::vector<std::string>> addresses GUARDED_BY(mutex);
    std::map<std::string, std::string> bssids GUARDED_BY(mutex);
};

// Built on first use, which C++ makes thread-safe.
State& state() {
    static State s;
    return s;
}

}  // namespace

std::vector<std::string> DeviceNetwork::interfaceAddresses(const std::string& interface) {
    MutexLock lock(state().mutex);
    auto it = state().addresses.find(interface);
    return it == state().addresses.end() ? std::vector<std::string>{} : it->second;
}

// Replaces the whole list. An empty list reads back just like an interface that was never set.
void DeviceNetwork::setInterfaceAddresses(const std::string& interface, std::vector<std::string> addresses) {
    MutexLock lock(state().mutex);
    state().addresses[interface] = std::move(addresses);
}

std::vector<std::string> DeviceNetwork::supportedInterfaces() { return {"en0"}; }

std::optional<std::string> DeviceNetwork::currentBSSID(const std::string& interface) {
    MutexLock lock(state().mutex);
    auto it = state().bssids.find(interface);
    if (it == state().bssids.end()) return std::nullopt;
    return it->second;
}

// Nothing erases the entry, whereas an empty string is stored and reads back as a present BSSID.
void DeviceNetwork::setCurrentBSSID(const std::string& interface, std::optional<std::string> bssid) {
    MutexLock lock(state().mutex);
    if (bssid)
        state().bssids[interface] = *bssid;
    else
        state().bssids.erase(interface);
}

void DeviceNetwork::resetToDefaults() {
    MutexLock lock(state().mutex);
    state().addresses.clear();
    state().bssids.clear();
}

}  // namespace platform
