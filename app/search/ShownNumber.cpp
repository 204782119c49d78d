#include "app/search/ShownNumber.h"

#include <algorithm>
#include <cstddef>

#include "app/numbers/FormatPhoneNumber.h"

namespace {

bool dialable(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#'; }

bool ascii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

std::string dialableOf(const std::string& s) {
    std::string out;
    for (char c : s)
        if (dialable(c)) out.push_back(c);
    return out;
}

}  // namespace

ShownNumber ShownNumber::of(const std::string& number, platform::text::Range hit) {
    std::string grouped = FormatPhoneNumber::formatPhoneNumber(number);
    // Only separators may differ for the digits to be carried over; ASCII text counts its
    // UTF-16 units in bytes. Otherwise the number shows as it is, with its own range.
    if (grouped == number || !ascii(number) || !ascii(grouped) || dialableOf(grouped) != dialableOf(number))
        return {number, hit};
    if (hit.length == 0 || hit.location >= number.size()) return {std::move(grouped), {0, 0}};

    const size_t end = hit.location + std::min(hit.length, number.size() - hit.location);
    size_t before = 0, inside = 0;  // dialable characters before the range and in it
    for (size_t i = 0; i < end; ++i)
        if (dialable(number[i])) ++(i < hit.location ? before : inside);
    if (inside == 0) return {std::move(grouped), {0, 0}};

    // The grouped text's places of the first and the last dialable character of the range.
    size_t seen = 0, from = 0, to = 0;
    for (size_t i = 0; i < grouped.size(); ++i) {
        if (!dialable(grouped[i])) continue;
        if (seen == before) from = i;
        if (seen == before + inside - 1) {
            to = i + 1;
            break;
        }
        ++seen;
    }
    return {std::move(grouped), {from, to - from}};
}
