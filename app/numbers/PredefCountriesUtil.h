#pragma once
// The predefined country list of the application package (countries_english.plist, or
// the file its localised name gives): "all" and "part" map any key to a country entry,
// "top10" lists entries; an entry has "name" (display name) and "code" (calling code
// without "+"). Read once, on first use, and kept unchanged; every accessor gives nothing
// when the file is missing or unreadable.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class PredefCountriesUtil {
public:
    static std::optional<platform::Value::Dictionary> allCountryDict();
    static std::optional<platform::Value::Dictionary> partialCountryDict();
    static std::optional<platform::Value::Array> top10CountryArray();
    // The whole file, as a copy the caller may change.
    static std::optional<platform::Value::Dictionary> sharedDictionary();
    static std::string countriesFilePath();
};
