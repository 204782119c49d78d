#include "calder/ValueText.h"

#include <array>
#include <charconv>

namespace calder {

std::string int64ToString(long long value) { return std::to_string(value); }

std::string uint64ToString(long long value) { return std::to_string(static_cast<unsigned long long>(value)); }

std::string doubleToString(double value) {
    // Large magnitudes need every integer digit: 309 digits, sign, point, six decimals.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

std::string boolToString(bool value) { return value ? "true" : "false"; }

namespace {

constexpr std::array<bool, 256> makeUnreserved() {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
    return t;
}
constexpr std::array<bool, 256> kCopied = makeUnreserved();

}  // namespace

std::string percentEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (kCopied[c]) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace calder
