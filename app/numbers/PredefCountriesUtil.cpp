/*
 * Holds one property list from the resources directory as a shared value for the life of the
 * process. The accessors check that the list was loaded, and those for a single part also check
 * that part's type, so a malformed part gives nothing.
 */
#include "app/numbers/PredefCountriesUtil.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"

namespace {

// Loaded once, before any caller sees it; only read afterwards.
const std::optional<platform::Value>& countries() {
    // A failed read is remembered too and not tried again. The path is fixed at first use, so a
    // later language change does not load another file.
    static const std::optional<platform::Value> loaded = [] {
        auto value = platform::PropertyList::readFile(PredefCountriesUtil::countriesFilePath());
        return value && value->isDictionary() ? value : std::nullopt;
    }();
    return loaded;
}

}  // namespace

std::string PredefCountriesUtil::countriesFilePath() {
    std::string name = platform::Localization::localizedString("countries_english.plist", "");
    return platform::Files::join(platform::Files::resourcesDirectory(), name);
}

std::optional<platform::Value::Dictionary> PredefCountriesUtil::sharedDictionary() {
    if (!countries()) return std::nullopt;
    return countries()->dictionaryValue();
}

std::optional<platform::Value::Dictionary> PredefCountriesUtil::allCountryDict() {
    // The first test must stay in front, as it protects the dereference in the second.
    if (!countries() || !(*countries())["all"].isDictionary()) return std::nullopt;
    return (*countries())["all"].dictionaryValue();
}

std::optional<platform::Value::Dictionary> PredefCountriesUtil::partialCountryDict() {
    if (!countries() || !(*countries())["part"].isDictionary()) return std::nullopt;
    return (*countries())["part"].dictionaryValue();
}

std::optional<platform::Value::Array> PredefCountriesUtil::top10CountryArray() {
    if (!countries() || !(*countries())["top10"].isArray()) return std::nullopt;
    return (*countries())["top10"].arrayValue();
}
