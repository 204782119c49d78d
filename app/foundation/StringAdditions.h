#pragma once
// Additions to text: digests, identifiers, colours, nil and empty handling, a hex dump
// and a substring search that ignores one character. Positions and ranges are UTF-16
// code units, as the platform's text counts them.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Text.h"

namespace StringMD5 {
// MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
std::string MD5Hash(const std::string& text);
// MD5 of the UTF-8 bytes up to the first NUL, in Base64 with padding (24 characters),
// with "/" made "_" and "+" made "-".
std::string md5_base64(const std::string& text);
}  // namespace StringMD5

namespace StringUUID {
// A new UUID text: 36 characters, upper-case hexadecimal groups 8-4-4-4-12.
std::string stringWithNewUUID();
}  // namespace StringUUID

namespace StringColor {
// Colour components (0...1) of a colour string, as platform::Color takes them: "0x" and hexadecimal AARRGGBB, or the
// same number in decimal. Text that is neither gives transparent black.
struct Components {
    double red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Components&) const = default;
};
Components color(const std::string& text);
}  // namespace StringColor

namespace StringScan {
// One integer read from the start (leading blanks and a sign allowed, as a scanner reads
// it), and nothing after it.
bool isPureInt(const std::string& text);
}  // namespace StringScan

namespace ZVHandleNil {
std::string nilToEmpty(const std::optional<std::string>& text);
// nilToEmpty with white space and line breaks removed from both ends.
std::string nilToEmptyTrimmed(const std::optional<std::string>& text);
}  // namespace ZVHandleNil

namespace ZVHandleEmpty {
// Appends the text when it is neither nil nor "".
void appendIfNonEmptyString(std::string& receiver, const std::optional<std::string>& text);
// Appends the text and a line feed when it is neither nil nor "".
void appendWithReturnIfNonEmptyString(std::string& receiver, const std::optional<std::string>& text);
}  // namespace ZVHandleEmpty

namespace ZVHex {
// Every UTF-16 unit as lower-case hexadecimal ("%x"), separated by single spaces.
std::string hexRepresentation(const std::string& text);
}  // namespace ZVHex

namespace MatchSubstringIgnoreCharacter {
// The range in the receiver of the first occurrence of the needle when every occurrence
// of `ignored` is left out of both; the range covers ignored characters inside the
// match and one directly after it. kNotFoundRange when there is none.
platform::text::Range rangeOfStringIgnoreCharacter(const std::string& receiver, const std::string& needle,
                                                   char16_t ignored);
// The same with a byte widened to a UTF-16 unit as a signed value (0x80...0xFF give
// U+FF80...U+FFFF).
platform::text::Range rangeOfStringIgnoreUTF8Character(const std::string& receiver, const std::string& needle,
                                                       char ignored);
// A regular expression that matches the receiver with the separator allowed, once and
// optionally, before, between and after its characters.
std::string formatQueryContent(const std::string& receiver, const std::string& separator);
}  // namespace MatchSubstringIgnoreCharacter
