/*
 * Answers carrier questions from the carrier object obtained at construction, checking first for a
 * missing carrier and, for the two codes, then for a missing field.
 */
#include "app/foundation/DeviceSim.h"

std::shared_ptr<DeviceSim> DeviceSim::sim() { return std::make_shared<DeviceSim>(); }

// carrier_ is initialised from networkInfo_, which works because networkInfo_ is declared first in
// the class; keep that order.
DeviceSim::DeviceSim()
    : networkInfo_(std::make_shared<platform::NetworkInfo>()), carrier_(networkInfo_->subscriberCellularProvider()) {}

std::string DeviceSim::mobileCountryCode() const {
    return carrier_ && carrier_->mobileCountryCode ? *carrier_->mobileCountryCode : "";
}

std::string DeviceSim::mobileNetworkCode() const {
    return carrier_ && carrier_->mobileNetworkCode ? *carrier_->mobileNetworkCode : "";
}

std::string DeviceSim::mccMnc() const {
    std::string mcc = mobileCountryCode(), mnc = mobileNetworkCode();
    if (mcc.empty() || mnc.empty()) return "";
    return mcc + mnc;
}

std::optional<std::string> DeviceSim::carrierName() const {
    if (!carrier_) return std::string();
    return carrier_->carrierName;
}
