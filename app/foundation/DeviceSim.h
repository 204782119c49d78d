#pragma once
// The SIM's carrier codes, read once when the object is made: callers make a fresh one
// whenever they need the current codes.
#include <memory>
#include <optional>
#include <string>

#include "platform/telephony/Telephony.h"

class DeviceSim {
public:
    static std::shared_ptr<DeviceSim> sim();
    DeviceSim();

    // The carrier's MCC and MNC; "" when there is no carrier or it reports none.
    std::string mobileCountryCode() const;
    std::string mobileNetworkCode() const;
    // MCC followed by MNC ("46000"); "" when either is "".
    std::string mccMnc() const;
    // "" when there is no carrier; nothing when the carrier reports no name.
    std::optional<std::string> carrierName() const;

private:
    std::shared_ptr<platform::NetworkInfo> networkInfo_;
    std::shared_ptr<const platform::Carrier> carrier_;
};
