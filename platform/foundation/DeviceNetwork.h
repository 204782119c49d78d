#pragma once
// The simulated phone's network interfaces as the device side sets them: the IPv4
// addresses of each interface ("en0" is Wi-Fi) and the base station (BSSID) of the
// current Wi-Fi network. Safe to read and set from any thread.
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DeviceNetwork {
public:
    // IPv4 addresses of an interface, in the order the interface list gives them.
    static std::vector<std::string> interfaceAddresses(const std::string& interface);
    static void setInterfaceAddresses(const std::string& interface, std::vector<std::string> addresses);
    // The interfaces that can report a current Wi-Fi network, in order.
    static std::vector<std::string> supportedInterfaces();
    // The BSSID of the current network on the interface, nothing when not joined.
    static std::optional<std::string> currentBSSID(const std::string& interface);
    static void setCurrentBSSID(const std::string& interface, std::optional<std::string> bssid);
    static void resetToDefaults();
};

}  // namespace platform
