#pragma once
// The user's first preferred language.
#include <optional>
#include <string>

class LanguageUtil {
public:
    // The first entry of "AppleLanguages" in the user defaults (a language code such as
    // "zh-Hans"); nothing when the list is empty or missing.
    static std::optional<std::string> getCurrentLanguage();
};
