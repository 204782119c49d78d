/*
 * Forwards the contact engine's questions about numbers to the number core. Number objects are
 * wrapped so the engine sees only its own interface, while attribution, SIM country and calling
 * code are looked up on each call. Whatever the core cannot answer becomes null, false or an empty
 * string.
 */
#include "app/search/CityNumberSourceAdapter.h"

#include "tallis/number/AttrResult.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumberCache.h"
#include "tallis/number/PhoneRuleManager.h"

namespace {

// Holds the core's number object for as long as the engine keeps the wrapper, and answers with
// empty strings if it holds none.
class CachedNumber : public tallis::ICityNumber {
public:
    explicit CachedNumber(tallis::PhoneNumberPtr number) : number_(std::move(number)) {}
    std::string getNormalizedNumber() const override { return number_ ? number_->getNormalizedNumber() : ""; }
    std::string getTransformFormat() const override { return number_ ? number_->getTransformFormat() : ""; }

private:
    tallis::PhoneNumberPtr number_;
};

}  // namespace

std::unique_ptr<tallis::ICityNumber> CityNumberSourceAdapter::newPhoneNumber(const std::string& number,
                                                                             int numberType) {
    auto object = tallis::getCachedPhoneNumber(number, numberType);
    if (!object) return nullptr;
    return std::make_unique<CachedNumber>(std::move(object));
}

bool CityNumberSourceAdapter::queryNumberAttribution(const std::string& number, std::string& area1,
                                                     std::string& area2) {
    tallis::AttrResult result;
    // On failure both areas keep whatever the caller had in them, so the result has to be checked
    // first.
    if (!tallis::queryNumberAttribution(number, result)) return false;
    area1 = result.getArea(1);
    area2 = result.getArea(2);
    return true;
}

std::string CityNumberSourceAdapter::simCountryCode() {
    auto* options = tallis::Option::getInstance()->getInstancePointer();
    return options ? options->getSimOperatorInfo().isoCode : "";
}

std::string CityNumberSourceAdapter::callingCodeOfCountry(const std::string& countryCode) {
    auto rule = tallis::PhoneRuleManager::getInstance()->getRuleByCountry(countryCode);
    return rule ? rule->getCountryCode() : "";
}
