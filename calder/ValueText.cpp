/*
 * Turns single values into query text with standard library conversions and the platform's percent
 * encoder.
 */
#include "calder/ValueText.h"

#include <charconv>

#include "platform/base/PercentEncoding.h"

namespace calder {

std::string int64ToString(long long value) { return std::to_string(value); }

std::string uint64ToString(long long value) { return std::to_string(static_cast<unsigned long long>(value)); }

std::string doubleToString(double value) {
    // Large magnitudes need every integer digit: 309 digits, sign, point, six decimals.
    char buf[400];
    // to_chars ignores the locale, so the point stays '.'; 1.5 gives "1.500000". The longest
    // finite result has 317 characters and fits the buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

std::string boolToString(bool value) { return value ? "true" : "false"; }

std::string percentEncode(const std::string& text) {
    return platform::percentEncode(text, platform::percent::kAlphanumerics);
}

}  // namespace calder
