#pragma once
// The section a name is listed under, from its first character alone: an upper-case
// letter 'A' to 'Z' (Chinese characters by the first letter of their reading, so 张
// files under Z), '#' for digits, symbols and scripts without sections, '*' for other
// letters and the empty name, or a space for a character that has no section.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The first code point of the text (a surrogate pair gives the one it encodes); 0 for
// an empty or absent text.
uint32_t firstCodePointOfString(const std::optional<std::string>& text);
uint32_t firstCodePointOfString(std::string_view text);
inline uint32_t firstCodePointOfString(const std::string& text) {
    return firstCodePointOfString(std::string_view(text));
}
inline uint32_t firstCodePointOfString(const char* text) { return firstCodePointOfString(std::string_view(text)); }
// ' ', '#', '*' or 'A' to 'Z'. As numbers these order ' ' < '#' < '*' < 'A'...'Z'.
uint32_t sectionIndexLetterOfCodePoint(uint32_t codePoint);
// The one-character text of the code point (the section key of a letter).
std::string stringFromCodePoint(uint32_t codePoint);
// The section key of a name: the three steps above in one.
std::string sectionKeyOfName(const std::optional<std::string>& name);
