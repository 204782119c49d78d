#pragma once
// Conversions between the application's text (UTF-8 std::string, nil as nothing) and the
// native cores' text types: UTF-16 strings for names, UTF-8 byte strings for numbers and
// service requests.
#include <optional>
#include <string>

// The same units as text; "" for an empty input.
std::string convertU16StringToNSString(const std::u16string& text);
// The text's UTF-16 units in order; empty for nil or "".
std::u16string convertNSStringToU16String(const std::optional<std::string>& text);
// The bytes decoded as UTF-8; "" for null or ""; nothing when they are not valid UTF-8.
std::optional<std::string> convertCStringToNSString(const char* bytes);
// The text's UTF-8 bytes; empty for nil or "".
std::string convertNSStringToStdString(const std::optional<std::string>& text);
