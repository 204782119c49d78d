#pragma once
// What the city groups need of the number core: a number judged by the SIM
// operator's country (number type 0), its attribution and the SIM's country.
// The number core's adapter implements it over tallis::PhoneNumber,
// tallis::queryNumberAttribution, tallis::Option and tallis::PhoneRuleManager.

#include <memory>
#include <string>

namespace tallis {

// The two answers of a number object the city groups read.
class ICityNumber {
public:
    virtual ~ICityNumber() = default;
    virtual std::string getNormalizedNumber() const = 0;
    // The form normalisation read the number in: "{L}" for a number kept local.
    virtual std::string getTransformFormat() const = 0;
};

class ICityNumberSource {
public:
    virtual ~ICityNumberSource() = default;
    // A new number object of a UTF-8 number with the given number type.
    virtual std::unique_ptr<ICityNumber> newPhoneNumber(const std::string& number, int numberType) = 0;
    // Attribution areas of level 1 (wider area) and 2 (city); false when the
    // data hold nothing for the number.
    [[nodiscard]] virtual bool queryNumberAttribution(const std::string& number, std::string& area1,
                                                      std::string& area2) = 0;
    // Two-letter country code of the SIM operator.
    virtual std::string simCountryCode() = 0;
    // Calling code (digits, no "+") of a two-letter country code.
    virtual std::string callingCodeOfCountry(const std::string& countryCode) = 0;
};

}  // namespace tallis
