#pragma once
// Localised texts from the application package: one string table per language,
// resources/<language>.lproj/<table>.strings, in the text form
//     /* comment */ "key" = "value";
// A key missing from the table shows the given value, or the key itself when no value
// is given. The language is the first of the device's preferred languages that the
// package has (a region or script variant falls back to its base language), else "en".
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Localization {
public:
    static std::string localizedString(const std::string& key, const std::string& value = "",
                                       const std::string& table = "Localizable");
    // The language folder in use ("zh-Hans", "en"...), or "" when the package has none.
    static std::string currentLanguage();
    // Forgets loaded tables (after the language or the package folder changed).
    static void reload();
    // Moves on every reload and every change of a device setting: a text looked up under
    // one value stays the same until it moves.
    static uint64_t generation();

    // Parses a string table; nothing (and a message naming the line) for malformed text.
    [[nodiscard]] static std::optional<std::map<std::string, std::string>> parseStringsTable(
        std::string_view text, std::string* error = nullptr);
};

// Shorthand for the default table.
inline std::string L(const std::string& key) { return Localization::localizedString(key); }

}  // namespace platform
