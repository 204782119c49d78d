#pragma once
// The number core as the contact engine's city groups see it: number objects judged by
// the SIM operator's country, attribution areas, the SIM's country and calling codes.
#include <memory>
#include <string>

#include "tallis/search/CityNumberSource.h"

class CityNumberSourceAdapter : public tallis::ICityNumberSource {
public:
    std::unique_ptr<tallis::ICityNumber> newPhoneNumber(const std::string& number, int numberType) override;
    [[nodiscard]] bool queryNumberAttribution(const std::string& number, std::string& area1,
                                              std::string& area2) override;
    std::string simCountryCode() override;
    std::string callingCodeOfCountry(const std::string& countryCode) override;
};
