#pragma once
// Text helpers. Text is UTF-8 std::string; where the program counts, indexes or ranges
// characters it means UTF-16 code units, as the phone OS counts them, and these helpers
// do the conversions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// A range in UTF-16 code units; location kNotFound with length 0 means "not found".
struct Range {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const Range&) const = default;
};
inline constexpr size_t kNotFound = static_cast<size_t>(INT64_MAX);
inline constexpr Range kNotFoundRange{kNotFound, 0};

// UTF-8 <-> UTF-16. Ill-formed input (bad bytes, lone surrogates) becomes U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);
bool isValidUtf8(std::string_view bytes);
// One code point as UTF-8.
std::string fromCodePoint(char32_t cp);

size_t utf16Length(std::string_view utf8);
// The units [location, location + length) clamped to the text.
std::string substring(std::string_view utf8, size_t location, size_t length);
std::string substringFrom(std::string_view utf8, size_t location);
std::string substringTo(std::string_view utf8, size_t location);
// First literal occurrence of `needle` (UTF-16 positions); kNotFoundRange when absent or
// when the needle is empty.
Range rangeOf(std::string_view text, std::string_view needle);
// The first code point, or 0 for empty text.
char32_t firstCodePoint(std::string_view utf8);

// White space and line breaks removed from both ends (Unicode White_Space characters).
std::string trim(std::string_view utf8);
bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);

// Compares as the phone OS's numeric string comparison: runs of digits by their value
// ("7.10" > "7.9"), other characters by code unit. Negative, zero or positive.
int compareNumeric(std::string_view a, std::string_view b);

// Percent-encoding of UTF-8 bytes: every byte outside the RFC 3986 unreserved characters
// (ALPHA DIGIT - . _ ~) and outside `keep` becomes %XX (upper-case hex).
std::string percentEncode(std::string_view text, std::string_view keep = "");
// "%XX" sequences decoded; nothing for a malformed escape or a result that is not UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

// Standard Base64 with padding.
std::string base64Encode(const void* bytes, size_t size);
inline std::string base64Encode(std::string_view bytes) { return base64Encode(bytes.data(), bytes.size()); }
// Nothing for text that is not Base64 (white space is skipped).
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

// MD5 digest (OpenSSL libcrypto).
std::array<uint8_t, 16> md5(const void* bytes, size_t size);
std::string hexLower(const void* bytes, size_t size);
std::string md5Hex(std::string_view bytes);

// A new random UUID in upper-case 8-4-4-4-12 form.
std::string newUUID();

}  // namespace platform::text
