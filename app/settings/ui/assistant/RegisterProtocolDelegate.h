#pragma once
// How a chosen country comes back from the country page; every answer is optional.
#include <string>

class RegisterProtocolDelegate {
public:
    virtual ~RegisterProtocolDelegate() = default;
    // A country was chosen on the page in its plain mode.
    virtual void selectCountry() {}
    // A country other than China.
    virtual void selectCountryWithCountryNameCountryCode(const std::string& name, const std::string& code) {
        (void)name;
        (void)code;
    }
    // China, with the carrier chosen.
    virtual void selectCountryWithCountryNameCountryCodeCarrier(const std::string& name, const std::string& code,
                                                                const std::string& carrier) {
        (void)name;
        (void)code;
        (void)carrier;
    }
};
