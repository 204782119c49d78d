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

#include "platform/base/Utf.h"

namespace platform::text {

// Ranges and UTF-8/UTF-16 conversions live in platform/base/Utf.h (included above).

// White space and line breaks removed from both ends (Unicode White_Space characters).
std::string trim(std::string_view utf8);
// The same, in place: no new text when there is nothing to remove.
void trimInPlace(std::string& utf8);
bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);

// Compares as the phone OS's numeric string comparison: runs of digits by their value
// ("7.10" > "7.9"), other characters by code unit. Negative, zero or positive.
int compareNumeric(std::string_view a, std::string_view b);

// Three orders of names, each negative, zero or positive (TextCompare.cpp):
// plain: by UTF-16 code unit, as the phone OS's literal comparison;
int compareUtf16(std::string_view a, std::string_view b);
// locale-aware: an ICU collator of the device locale (Device::localeIdentifier), so that
// under zh_CN Chinese names order by their reading; ties broken by compareUtf16;
int compareLocalized(std::string_view a, std::string_view b);
// A key for sorting many names: keys compared as byte strings order their texts as
// compareLocalized does (the collator's sort key, then the UTF-16 code units).
std::string localizedSortKey(std::string_view text);
// width-insensitive: full-width and half-width forms compare equal, otherwise plain.
int compareWidthInsensitive(std::string_view a, std::string_view b);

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
