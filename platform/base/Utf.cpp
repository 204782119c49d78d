/*
 * Converts text between UTF-8 and UTF-16, and measures, cuts and searches UTF-8 text in UTF-16
 * units. The readers of UTF-8 step through it with decodeUtf8, which moves on by at least one byte
 * per call, so their loops end on ill-formed input too. Substrings and searches work on a
 * temporary UTF-16 copy, while lengths and whole-character prefixes are found directly on the
 * bytes.
 */
#include "platform/base/Utf.h"

#include <algorithm>
#include <cstdint>

namespace platform::text {

// The lead byte gives the number of continuation bytes, n, and the top bits; each continuation
// byte then adds six bits. For E2 82 AC, n is 2 and cp goes 0x2, 0x82, 0x20AC. *ok is cleared on
// failure but never set to true, so the caller sets it first.
char32_t decodeUtf8(std::string_view s, size_t& i, bool* ok) {
    auto b0 = static_cast<unsigned char>(s[i]);
    auto bad = [&] {
        // Skipping just one byte lets a good character after a broken one survive: E2 82 41 gives
        // U+FFFD twice, then "A".
        ++i;
        if (ok) *ok = false;
        return kReplacementCharacter;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t n;
    char32_t cp;
    // C0 and C1 could only start overlong forms, so leaving them out here spares two-byte
    // sequences the check after the loop.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 2;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 3;
        cp = b0 & 0x07;
    } else {
        return bad();
    }
    // The last continuation byte is at i + n, which must lie inside the text before the loop reads
    // it.
    if (i + n >= s.size()) return bad();
    for (size_t k = 1; k <= n; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return bad();
        cp = (cp << 6) | (b & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return bad();
    i += n + 1;
    return cp;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600: the top ten bits, 0x3D, give D83D and the low ten, 0x200, give
        // DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) appendUtf16(out, decodeUtf8(utf8, i));
    return out;
}

std::string fromCodePoint(char32_t cp) {
    std::string out;
    appendUtf8(out, cp);
    return out;
}

std::string fromUtf16(std::u16string_view u) {
    std::string out;
    assignFromUtf16(out, u);
    return out;
}

void assignFromUtf16(std::string& out, std::u16string_view u) {
    // Two passes over the units: the exact length first, then the bytes written in place
    // (names are converted by the hundred on every key press of the dial pad).
    auto isPair = [&](size_t i) {
        // The bounds test comes before u[i + 1] is read, so a high surrogate at the very end
        // counts as lone.
        return u[i] >= 0xD800 && u[i] <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF;
    };
    // This pass must sort units into the same cases as the writing pass below; a difference would
    // leave the string too short or too long for what is written.
    size_t bytes = 0;
    for (size_t i = 0; i < u.size(); ++i) {
        const char16_t c = u[i];
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (isPair(i))
            bytes += 4, ++i;
        else
            bytes += 3;  // a lone surrogate becomes the replacement character, three bytes too
    }
    out.resize(bytes);  // within the string's room when it has enough
    char* p = out.data();
    for (size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (isPair(i)) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            if (c >= 0xD800 && c <= 0xDFFF) c = kReplacementCharacter;
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

bool isValidUtf8(std::string_view bytes) {
    bool ok = true;
    // Stops at the first ill-formed sequence; empty text is valid.
    for (size_t i = 0; i < bytes.size() && ok;) decodeUtf8(bytes, i, &ok);
    return ok;
}

size_t utf16Length(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) n += decodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string substring(std::string_view utf8, size_t location, size_t length) {
    // A cut through a surrogate pair leaves a lone half, which comes back as U+FFFD.
    std::u16string u = toUtf16(utf8);
    if (location >= u.size()) return "";
    // Subtracting, rather than adding location to length, cannot overflow when substringFrom
    // passes SIZE_MAX.
    length = std::min(length, u.size() - location);
    return fromUtf16(std::u16string_view(u).substr(location, length));
}

std::string substringFrom(std::string_view utf8, size_t location) { return substring(utf8, location, SIZE_MAX); }
std::string substringTo(std::string_view utf8, size_t location) { return substring(utf8, 0, location); }

std::string prefixWholeCodePoints(std::string_view utf8, size_t maxUnits) {
    size_t i = 0, units = 0;
    while (i < utf8.size()) {
        // Decoding moves a copy, so i stays before a character that does not fit. With room for 2
        // units, "a" followed by U+1F600 stops at 1 unit and gives "a".
        size_t next = i;
        const char32_t cp = decodeUtf8(utf8, next);
        const size_t width = cp > 0xFFFF ? 2 : 1;
        if (units + width > maxUnits) break;
        units += width;
        i = next;
    }
    return std::string(utf8.substr(0, i));
}

Range rangeOf(std::string_view text, std::string_view needle) {
    // find would report an empty needle at position 0.
    if (needle.empty()) return kNotFoundRange;
    std::u16string t = toUtf16(text), n = toUtf16(needle);
    size_t pos = t.find(n);
    if (pos == std::u16string::npos) return kNotFoundRange;
    return {pos, n.size()};
}

char32_t firstCodePoint(std::string_view utf8) {
    // Text that starts with a real U+0000 gives 0 as well.
    if (utf8.empty()) return 0;
    size_t i = 0;
    return decodeUtf8(utf8, i);
}

}  // namespace platform::text
