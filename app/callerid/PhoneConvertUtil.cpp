/*
 * Turns a lookup form into an integer key and back, and does the same for stored names. Making a
 * key adds the position offsets and then rotates left; reading it back rotates right and then
 * subtracts, and that order must stay reversed. The names use one mask in both directions, since
 * exclusive-or undoes itself.
 */
#include "app/callerid/PhoneConvertUtil.h"

#include <algorithm>

#include "app/callerid/CallerIdScramble.h"
#include "platform/foundation/Text.h"

namespace {

constexpr size_t kMaxFormLength = 16;
constexpr size_t kBodyStart = 4;  // "+" and the three prefix digits

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int offsetAt(size_t position) {
    return CallerIdScramble::kDigitOffsets[position % CallerIdScramble::kDigitOffsets.size()];
}

// Rotation on UTF-16 units, as the reverse of the reversed parts.
std::u16string rotate(std::u16string s, int64_t n) {
    const int64_t length = static_cast<int64_t>(s.size());
    if (length == 0) return s;
    // For length 5, a step of -3 becomes 2. A step of -5 becomes 5, a full turn that leaves the
    // text as it was.
    if (n < 0) n = n % length + length;  // as adding the length until it is not negative
    if (n > length) n %= length;
    // For "abcde" and n = 2 the three reversals give "bacde", "baedc" and "cdeab".
    std::reverse(s.begin(), s.begin() + n);
    std::reverse(s.begin() + n, s.end());
    std::reverse(s.begin(), s.end());
    return s;
}

}  // namespace

int64_t PhoneConvertUtil::NSStringToLong(const std::string& form) {
    // "\+8\d{4,}" as a whole, and no longer than 16 characters.
    if (form.size() < 6 || form.size() > kMaxFormLength || form[0] != '+' || form[1] != '8') return 0;
    if (!std::all_of(form.begin() + 1, form.end(), isDigit)) return 0;
    std::string body;
    // For "+8613800" the body "3800" with offsets 7, 3, 9, 1 becomes "0191". Rotated left by three
    // it is "1019", and the key is 8611019.
    for (size_t p = kBodyStart; p < form.size(); ++p)
        body += static_cast<char>('0' + (form[p] - '0' + offsetAt(p - kBodyStart)) % 10);
    // The prefix starts with 8, so the integer loses no digit even when the rotated body starts
    // with 0.
    const std::string digits = form.substr(1, 3) + shiftStringWithStep(body, CallerIdScramble::kRotationStep);
    int64_t key = 0;
    for (char c : digits) key = key * 10 + (c - '0');  // at most 15 digits: no overflow
    return key;
}

std::string PhoneConvertUtil::LongToNSString(int64_t key) {
    // Refuses negative keys too, and leaves at least two digits after the three of the prefix.
    if (key < 10000) return "";
    const std::string digits = std::to_string(key);
    // Undoes the rotation first, because the offsets belong to the positions before it: 8611019
    // has the body "1019", which turns back into "0191".
    const std::string body = shiftStringWithStep(digits.substr(3), -CallerIdScramble::kRotationStep);
    std::string out(1, '+');
    out.append(digits, 0, 3);
    // Adding 10 before subtracting keeps the value from going negative: 0 with offset 7 gives 3.
    for (size_t p = 0; p < body.size(); ++p) out += static_cast<char>('0' + (body[p] - '0' + 10 - offsetAt(p)) % 10);
    return out;
}

std::string PhoneConvertUtil::shiftStringWithStep(const std::string& text, int32_t step) {
    if (text.empty()) return text;
    // An ASCII character is exactly one UTF-16 unit, so plain widening and narrowing can replace
    // the conversion.
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::u16string u(text.begin(), text.end());
        u = rotate(std::move(u), step);
        return std::string(u.begin(), u.end());
    }
    return platform::text::fromUtf16(rotate(platform::text::toUtf16(text), step));
}

std::string PhoneConvertUtil::reverseString(const std::string& text) {
    std::u16string u = platform::text::toUtf16(text);
    std::reverse(u.begin(), u.end());
    return platform::text::fromUtf16(u);
}

std::string PhoneConvertUtil::unConfuseName(const std::vector<uint8_t>& data) {
    std::u16string units;
    units.reserve(data.size() / 2);
    // Takes two bytes a unit; an odd last byte is ignored, so five bytes give two units.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const uint8_t a = data[i] ^ CallerIdScramble::kNameMask;
        const uint8_t b = data[i + 1] ^ CallerIdScramble::kNameMask;
        units += CallerIdScramble::kNameLittleEndian ? static_cast<char16_t>(a | (b << 8))
                                                     : static_cast<char16_t>((a << 8) | b);
    }
    return platform::text::fromUtf16(units);
}

std::vector<uint8_t> PhoneConvertUtil::confuseName(const std::string& name) {
    std::vector<uint8_t> out;
    for (char16_t u : platform::text::toUtf16(name)) {
        const uint8_t lo = static_cast<uint8_t>(u & 0xFF), hi = static_cast<uint8_t>(u >> 8);
        // The letter "A" is the unit 0x0041 and is stored as the bytes 0x1B, 0x5A.
        out.push_back((CallerIdScramble::kNameLittleEndian ? lo : hi) ^ CallerIdScramble::kNameMask);
        out.push_back((CallerIdScramble::kNameLittleEndian ? hi : lo) ^ CallerIdScramble::kNameMask);
    }
    return out;
}
