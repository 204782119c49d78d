#pragma once
// UTF-8 and UTF-16 text, and ranges in UTF-16 code units: where the program counts,
// indexes or ranges characters it means UTF-16 code units, as the phone OS counts
// them. No dependencies beyond the standard library, so that the platform, the
// native cores and the application share one decoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

// A range in UTF-16 code units; location kNotFound with length 0 means "not found".
struct Range {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const Range&) const = default;
};
inline constexpr size_t kNotFound = static_cast<size_t>(INT64_MAX);
inline constexpr Range kNotFoundRange{kNotFound, 0};

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at utf8[i] and moves i past it. An ill-formed sequence
// (bad lead or continuation byte, overlong form, surrogate, beyond U+10FFFF) gives
// U+FFFD, consumes one byte and clears *ok. i must be below utf8.size().
char32_t decodeUtf8(std::string_view utf8, size_t& i, bool* ok = nullptr);
// Appends one code point as UTF-16 (a surrogate pair above U+FFFF).
void appendUtf16(std::u16string& out, char32_t cp);
// Appends one code point as UTF-8; surrogates and values beyond U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

// UTF-8 <-> UTF-16. Ill-formed input (bad bytes, lone surrogates) becomes U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);
// fromUtf16 into `out`, reusing its room.
void assignFromUtf16(std::string& out, std::u16string_view utf16);
bool isValidUtf8(std::string_view bytes);
// One code point as UTF-8.
std::string fromCodePoint(char32_t cp);

size_t utf16Length(std::string_view utf8);
// The units [location, location + length) clamped to the text.
std::string substring(std::string_view utf8, size_t location, size_t length);
std::string substringFrom(std::string_view utf8, size_t location);
std::string substringTo(std::string_view utf8, size_t location);
// The longest prefix of at most maxUnits UTF-16 units that ends between two code points: a
// character of two units (a surrogate pair) that would be cut in half is left out whole.
std::string prefixWholeCodePoints(std::string_view utf8, size_t maxUnits);
// First literal occurrence of `needle` (UTF-16 positions); kNotFoundRange when absent or
// when the needle is empty.
Range rangeOf(std::string_view text, std::string_view needle);
// The first code point, or 0 for empty text.
char32_t firstCodePoint(std::string_view utf8);

}  // namespace platform::text
