#pragma once
// What the list-row benchmarks share: a fresh device folder with the build's attribution
// data, a fake clock at 2026-12-13 10:00 UTC, a Chinese SIM in area 10 and locations
// shown, so that rows show a number's location.
#include <memory>
#include <string>

#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/numbers/PhoneNumber.h"
#include "bench/support/SyntheticBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/telephony/Telephony.h"

namespace bench {

class RowDevice {
public:
    // generatedDir: the build's generated data (the attribution image).
    RowDevice(const std::string& label, const std::string& generatedDir) : home_(makeTempHome(label)) {
        platform::Device::resetToDefaults();
        platform::Device::setHomeDirectory(home_);
        platform::Device::setPackageDataDirectory(generatedDir);
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'797'156'000));
        platform::Carrier carrier;
        carrier.mobileCountryCode = "460";
        carrier.mobileNetworkCode = "00";
        platform::Telephony::setCarrier(carrier);
        // The number layer asks the contact layer, as in the application.
        static ContactNumbersLink contactNumbers;
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        AppSettingsModel::appSettings()->setDisplay_location(true);
    }
    ~RowDevice() {
        platform::Clock::install(nullptr);
        platform::Files::remove(home_);
    }
    RowDevice(const RowDevice&) = delete;
    RowDevice& operator=(const RowDevice&) = delete;

    // False when the attribution data is missing (numberattr_img not built).
    static bool hasLocations() {
        return !PhoneNumber::sharedInstance()
                    ->getNumberAttributionWithType(std::string("13912345678"), 3)
                    .value_or("")
                    .empty();
    }

private:
    std::string home_;
};

}  // namespace bench
