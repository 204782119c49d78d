/*
 * Works on UTF-8 text and raw bytes without shared state: trimming, searching, comparing,
 * percent-encoding, Base64, digests and UUIDs. Searching and ASCII case changes go byte by byte,
 * which is sound in UTF-8 because the bytes of a multi-byte character are never ASCII. Trimming
 * decodes characters, and the numeric comparison converts to UTF-16 first. The decoders return
 * nothing for malformed input instead of a partial result.
 */
#include "platform/foundation/Text.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/base/PercentEncoding.h"

namespace platform::text {

namespace {
bool isWhite(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The digit's value 0 to 15, or -1, which percentDecode detects by its sign.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

namespace {
// Where the text starts and ends without white space: the start found forward, the end
// backward, so a long text with plain ends costs two decodes.
std::pair<size_t, size_t> trimBounds(std::string_view utf8) {
    size_t begin = 0;
    while (begin < utf8.size()) {
        size_t i = begin;
        if (!isWhite(decodeUtf8(utf8, i))) break;
        begin = i;
    }
    size_t end = utf8.size();
    while (end > begin) {
        // Steps back over at most three continuation bytes (10xxxxxx) to the lead byte. For "a"
        // followed by U+3000 (E3 80 80), end is 4 and lead goes from 3 to 1; decoding from there
        // stops at 4 again, so end becomes 1.
        size_t lead = end - 1;
        while (lead > begin && end - lead < 4 && (static_cast<unsigned char>(utf8[lead]) & 0xC0) == 0x80) --lead;
        size_t i = lead;
        const char32_t c = decodeUtf8(utf8, i);
        if (i != end || !isWhite(c)) break;  // a broken sequence is no white space either
        end = lead;
    }
    return {begin, end};
}
}  // namespace

std::string trim(std::string_view utf8) {
    const auto [begin, end] = trimBounds(utf8);
    return std::string(utf8.substr(begin, end - begin));
}

void trimInPlace(std::string& utf8) {
    const auto [begin, end] = trimBounds(utf8);
    // The tail goes first: both offsets refer to the original text, and erasing the front would
    // shift end.
    utf8.erase(end);
    utf8.erase(0, begin);
}

// substr cuts the count to what is there, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text is found at every position without moving i forward, so the loop would
    // never end.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t i = 0;
    while (true) {
        size_t p = text.find(from, i);
        if (p == std::string_view::npos) break;
        out.append(text.substr(i, p - i));
        out.append(to);
        // The search resumes in the source text, after the match, so inserted text is not searched
        // again: replacing "a" by "aa" ends.
        i = p + from.size();
    }
    out.append(text.substr(i));
    return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    // Empty parts are kept: "a,,b" split at "," gives "a", "" and "b", and an empty text gives one
    // empty part.
    size_t i = 0;
    while (true) {
        size_t p = text.find(separator, i);
        if (p == std::string_view::npos) break;
        parts.emplace_back(text.substr(i, p - i));
        i = p + separator.size();
    }
    parts.emplace_back(text.substr(i));
    return parts;
}

std::string toLowerAscii(std::string_view text) {
    std::string s(text);
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string toUpperAscii(std::string_view text) {
    std::string s(text);
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

int compareNumeric(std::string_view a, std::string_view b) {
    std::u16string x = toUtf16(a), y = toUtf16(b);
    size_t i = 0, j = 0;
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    while (i < x.size() && j < y.size()) {
        if (digit(x[i]) && digit(y[j])) {
            // Both sides stand at a digit, so whole runs are compared. For "a007" and "a10" the
            // zeros are skipped, leaving lengths 1 and 2, so the first is smaller. The
            // zero-skipping stops before the last digit, so "000" still counts as "0".
            size_t si = i, sj = j;
            while (i < x.size() && digit(x[i])) ++i;
            while (j < y.size() && digit(y[j])) ++j;
            // Compare the runs by value: skip leading zeros, then length, then digits.
            size_t zi = si, zj = sj;
            while (zi + 1 < i && x[zi] == u'0') ++zi;
            while (zj + 1 < j && y[zj] == u'0') ++zj;
            size_t li = i - zi, lj = j - zj;
            if (li != lj) return li < lj ? -1 : 1;
            for (size_t k = 0; k < li; ++k)
                if (x[zi + k] != y[zj + k]) return x[zi + k] < y[zj + k] ? -1 : 1;
            // i and j are already past their runs, which may differ in length: "01" and "1"
            // compare equal.
            continue;
        }
        if (x[i] != y[j]) return x[i] < y[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One text ran out with everything before equal, so the longer one is greater.
    if (i < x.size()) return 1;
    if (j < y.size()) return -1;
    return 0;
}

std::string percentEncode(std::string_view text, std::string_view keep) {
    ByteSet kept = percent::kUnreserved;
    // Non-ASCII bytes in keep are ignored, so the bytes of non-ASCII characters are encoded
    // whatever the caller passes.
    for (char c : keep)
        if (static_cast<unsigned char>(c) < 0x80) kept = kept.with(std::string_view(&c, 1));
    return platform::percentEncode(text, kept);
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both hex digits must lie inside the text: "%41" has its last digit at index 2 of size 3
        // and passes, while "%4" fails.
        if (i + 2 >= text.size()) return std::nullopt;
        int h = hexValue(text[i + 1]), l = hexValue(text[i + 2]);
        if (h < 0 || l < 0) return std::nullopt;
        out.push_back(static_cast<char>(h * 16 + l));
        i += 2;
    }
    // Validity can be judged only on the whole result, since one character may span several
    // escapes: "%C3%A9" is valid, "%C3" alone is not.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

std::string base64Encode(const void* bytes, size_t size) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto p = static_cast<const uint8_t*>(bytes);
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        // Three bytes form 24 bits, read out as four 6-bit indexes. "Man" is 0x4D616E, which gives
        // 19, 22, 5 and 46, or "TWFu".
        uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One byte left over needs two symbols and "=="; two bytes need three symbols and "=". The
    // missing low bits are zero.
    if (i + 1 == size) {
        uint32_t v = p[i] << 16;
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == size) {
        uint32_t v = (p[i] << 16) | (p[i + 1] << 8);
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0, symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding) return std::nullopt;  // data after padding
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            return std::nullopt;
        ++symbols;
        // Old bits shift out of the top of acc harmlessly: at most 6 bits are pending before a
        // symbol is added, and only those and the new 6 are read.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // A lone last symbol holds 6 bits, too few for a byte. Padding may be left out, but when
    // present it must complete a group of four: "QQ" and "QQ==" both give one byte 0x41, "QQ="
    // gives nothing.
    if (symbols % 4 == 1 || padding > 2 || (padding && (symbols + padding) % 4 != 0)) return std::nullopt;
    return out;
}

std::array<uint8_t, 16> md5(const void* bytes, size_t size) {
    std::array<uint8_t, 16> digest{};
    unsigned int len = 0;
    EVP_Digest(bytes, size, digest.data(), &len, EVP_md5(), nullptr);
    return digest;
}

std::string hexLower(const void* bytes, size_t size) {
    static const char* hex = "0123456789abcdef";
    auto p = static_cast<const uint8_t*>(bytes);
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += hex[p[i] >> 4];
        out += hex[p[i] & 15];
    }
    return out;
}

std::string md5Hex(std::string_view bytes) {
    auto d = md5(bytes.data(), bytes.size());
    return hexLower(d.data(), d.size());
}

std::string newUUID() {
    uint8_t b[16];
    // When OpenSSL's generator reports failure, all the bytes are drawn from the system's random
    // device instead.
    if (RAND_bytes(b, sizeof b) != 1) {
        std::random_device rd;
        for (auto& x : b) x = static_cast<uint8_t>(rd());
    }
    // The high half of byte 6 carries version 4 and the top two bits of byte 8 the variant 10, so
    // 0xAB becomes 0x4B and 0xFF becomes 0xBF. The other 122 bits stay random.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return buf;
}

}  // namespace platform::text
