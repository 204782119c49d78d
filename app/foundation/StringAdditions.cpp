/*
 * Collects stateless text helpers, leaning on platform::text for hashing, trimming and UTF-16
 * conversion. The search helpers are the involved part. rangeOfStringIgnoreCharacter searches
 * copies with one character stripped out and maps the hit back to the original positions, while
 * formatQueryContent builds a pattern with optional separators for a regular expression engine.
 */
#include "app/foundation/StringAdditions.h"

#include <cctype>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/foundation/Regex.h"

namespace text = platform::text;

namespace StringMD5 {

std::string MD5Hash(const std::string& s) { return text::md5Hex(s); }

std::string md5_base64(const std::string& s) {
    std::string_view bytes(s.c_str());  // up to the first NUL
    auto digest = text::md5(bytes.data(), bytes.size());
    std::string b64 = text::base64Encode(digest.data(), digest.size());
    // "/" and "+" have meanings of their own in paths and URLs; the "=" padding is left in place.
    for (auto& c : b64) {
        if (c == '/')
            c = '_';
        else if (c == '+')
            c = '-';
    }
    return b64;
}

}  // namespace StringMD5

namespace StringUUID {
std::string stringWithNewUUID() { return text::newUUID(); }
}  // namespace StringUUID

namespace StringColor {

Components color(const std::string& s) {
    uint64_t v = 0;
    char* end = nullptr;
    std::string t = text::trim(s);
    if (t.empty()) return {};
    // A bare "0x" fails the length test and goes to the decimal branch, where parsing stops at the
    // "x" and the text is refused.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        v = std::strtoull(t.c_str() + 2, &end, 16);
    else
        v = std::strtoull(t.c_str(), &end, 10);
    // Parsing must have reached the end of the text: "0xFF00GG" stops at the first "G" and gives
    // the default components.
    if (!end || *end != '\0') return {};
    // "0x80FF0000" gives red 255/255 = 1, green 0, blue 0 and alpha 128/255, about 0.5. Six digits
    // leave the top byte 0, so "0xFF0000" has alpha 0.
    auto part = [v](int shift) { return static_cast<double>((v >> shift) & 0xFF) / 255.0; };
    return {part(16), part(8), part(0), part(24)};
}

}  // namespace StringColor

namespace ZVHandleNil {
std::string nilToEmpty(const std::optional<std::string>& s) { return s.value_or(std::string()); }
std::string nilToEmptyTrimmed(const std::optional<std::string>& s) { return text::trim(nilToEmpty(s)); }
}  // namespace ZVHandleNil

namespace StringScan {
// Scans characters without converting them, so the number may be longer than an integer type could
// hold.
bool isPureInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // At least one digit is required, so "" and "+" fail; "12 " fails because the scan stops
    // before the end.
    return i > digits && i == text.size();
}
}  // namespace StringScan

namespace ZVHandleEmpty {
void appendIfNonEmptyString(std::string& receiver, const std::optional<std::string>& s) {
    if (s && !s->empty()) receiver += *s;
}
void appendWithReturnIfNonEmptyString(std::string& receiver, const std::optional<std::string>& s) {
    if (s && !s->empty()) receiver += *s + "\n";
}
}  // namespace ZVHandleEmpty

namespace ZVHex {
std::string hexRepresentation(const std::string& s) {
    std::string out;
    char buf[8];
    // Works by UTF-16 unit: "A€" gives "41 20ac", and a character outside the basic plane gives
    // two groups.
    for (char16_t u : text::toUtf16(s)) {
        if (!out.empty()) out += ' ';
        // A 16-bit unit needs at most four digits and the terminator, which fits the buffer.
        std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(u));
        out += buf;
    }
    return out;
}
}  // namespace ZVHex

namespace MatchSubstringIgnoreCharacter {

text::Range rangeOfStringIgnoreCharacter(const std::string& receiver, const std::string& needle, char16_t ignored) {
    std::u16string t = text::toUtf16(receiver);
    std::u16string n = text::toUtf16(needle);
    // Positions of the ignored character in the receiver, ascending.
    std::vector<size_t> positions;
    // The receiver and the needle without the ignored character; the search runs on these.
    std::u16string t2, n2;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == ignored)
            positions.push_back(i);
        else
            t2 += t[i];
    }
    for (char16_t c : n)
        if (c != ignored) n2 += c;
    // A needle that is empty, or holds nothing but the ignored character, finds nothing instead of
    // matching at 0.
    if (n2.empty()) return text::kNotFoundRange;
    size_t found = t2.find(n2);
    if (found == std::u16string::npos) return text::kNotFoundRange;
    size_t location = found, length = n2.size();
    // Puts the ignored characters back, one position at a time. For "1-23-4", needle "23" and "-"
    // ignored, the hit in "1234" is at 1 with length 2 and the positions are 1 and 4. Position 1
    // moves the location to 2; position 4 is within 2 + 2 and makes the length 3, so the range
    // covers "23-". This relies on ascending order, which also allows the early break.
    for (size_t p : positions) {
        if (p <= location)
            ++location;
        else if (p <= location + length)
            ++length;
        else
            break;
    }
    return {location, length};
}

text::Range rangeOfStringIgnoreUTF8Character(const std::string& receiver, const std::string& needle, char ignored) {
    // Going through signed char gives the same unit whether or not plain char is signed on the
    // platform: byte 0xE9 becomes U+FFE9.
    auto widened = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(ignored)));
    return rangeOfStringIgnoreCharacter(receiver, needle, widened);
}

std::string formatQueryContent(const std::string& receiver, const std::string& separator) {
    // Every metacharacter is escaped, in the query and in the separator, so that any
    // typed text gives a valid pattern that matches it literally.
    std::string sep = platform::Regex::escape(separator);
    std::u16string q = text::toUtf16(receiver);
    std::u16string s = text::toUtf16(separator);
    // A single character that needs escaping is returned as its escape alone, without separators;
    // one that needs none goes on to the general build.
    if (text::utf16Length(receiver) == 1) {
        std::string escaped = platform::Regex::escape(receiver);
        if (escaped != receiver) return escaped;
    }
    // An empty separator allows nothing (a bare "?" would not compile).
    std::string optional = sep.empty() ? "" : sep + "?";
    std::string pattern = optional;
    // Each kept character is followed by the optional separator: "12" with separator "x" gives
    // "x?1x?2x?".
    for (size_t i = 0; i < q.size(); ++i) {
        // Whole code points: a surrogate pair stays together.
        size_t n = (q[i] >= 0xD800 && q[i] <= 0xDBFF && i + 1 < q.size()) ? 2 : 1;
        std::u16string ch = q.substr(i, n);
        i += n - 1;
        // A separator typed in the query is dropped, since the optional one already covers its
        // place: "1x2" gives the same pattern as "12".
        if (!s.empty() && ch == s) continue;
        pattern += platform::Regex::escape(text::fromUtf16(ch)) + optional;
    }
    return pattern;
}

}  // namespace MatchSubstringIgnoreCharacter
