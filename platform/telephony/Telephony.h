#pragma once
// Telephony of the simulated phone: the SIM's carrier. The device side sets it (a SIM
// inserted, removed or changed); every change posts kCarrierDidChangeNotification on the
// default notification centre, on the thread that made the change.
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The subscriber's cellular provider as the SIM reports it; any field may be missing.
struct Carrier {
    std::optional<std::string> carrierName;
    std::optional<std::string> mobileCountryCode;  // MCC, e.g. "460"
    std::optional<std::string> mobileNetworkCode;  // MNC, e.g. "00"
    std::optional<std::string> isoCountryCode;     // e.g. "cn"
    bool allowsVOIP = true;
    bool operator==(const Carrier&) const = default;
};

// Posted after the carrier changed; the notification's object is null and its payload
// a dictionary with the new "mobileCountryCode", "mobileNetworkCode" and "carrierName"
// (entries missing for fields the carrier does not report, empty for no SIM).
inline constexpr const char* kCarrierDidChangeNotification = "platform.telephony.carrierDidChange";

// The network-information object of the phone OS: answers the current carrier.
class NetworkInfo {
public:
    NetworkInfo() = default;
    // The carrier now; null when there is no SIM.
    std::shared_ptr<const Carrier> subscriberCellularProvider() const;
};

// Device side.
class Telephony {
public:
    // The carrier of the inserted SIM; nothing for no SIM.
    static void setCarrier(std::optional<Carrier> carrier);
    static std::shared_ptr<const Carrier> carrier();
    // Back to the reference phone's SIM (China Mobile, 460/00).
    static void resetToDefaults();
    static Carrier defaultCarrier();
};

}  // namespace platform
