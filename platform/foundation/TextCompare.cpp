/*
 * Orders names after converting them to UTF-16. The localized comparison asks the calling thread's
 * ICU collator first and falls back to code units for a tie or when there is no collator. The sort
 * key lays out the same two stages as bytes, so a change to one of the two functions needs the
 * same change in the other.
 */
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"

namespace platform::text {

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// Units compare as unsigned numbers, so characters above U+FFFF, stored as surrogates from 0xD800,
// sort before U+E000 to U+FFFF.
int compareUnits(const std::u16string& a, const std::u16string& b) { return sign(a.compare(b)); }

// Collators are not shared between threads: each thread keeps its own for the locale it
// last compared under.
icu::Collator* collatorFor(const std::string& locale) {
    thread_local std::string cachedLocale;
    thread_local std::unique_ptr<icu::Collator> cached;
    // A failed creation leaves cached null, so the next call tries again, and callers take null to
    // mean code unit order. The returned pointer belongs to this thread's cache and lasts until
    // the thread asks for another locale.
    if (!cached || cachedLocale != locale) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status)) made.reset();
        cached = std::move(made);
        cachedLocale = locale;
    }
    return cached.get();
}

// Full-width forms to their half-width letters, digits, signs and space; half-width
// katakana to its full-width forms (the folding of a width-insensitive
// comparison).
char16_t foldWidth(char16_t c) {
    // The full-width block runs parallel to ASCII: U+FF21 minus 0xFEE0 is 0x41, "A".
    if (c >= 0xFF01 && c <= 0xFF5E) return static_cast<char16_t>(c - 0xFEE0);
    if (c == 0x3000) return u' ';
    switch (c) {
    case 0xFFE0: return 0x00A2;
    case 0xFFE1: return 0x00A3;
    case 0xFFE2: return 0x00AC;
    case 0xFFE3: return 0x00AF;
    case 0xFFE4: return 0x00A6;
    case 0xFFE5: return 0x00A5;
    case 0xFFE6: return 0x20A9;
    default: break;
    }
    // Indexed by distance from U+FF61, so the order and the 63 entries must match the range tested
    // below: U+FF71 is entry 16, U+30A2.
    static const char16_t kKatakana[] =
        u"\u3002\u300C\u300D\u3001\u30FB\u30F2\u30A1\u30A3\u30A5\u30A7\u30A9\u30E3"
        u"\u30E5\u30E7\u30C3\u30FC\u30A2\u30A4\u30A6\u30A8\u30AA\u30AB\u30AD\u30AF"
        u"\u30B1\u30B3\u30B5\u30B7\u30B9\u30BB\u30BD\u30BF\u30C1\u30C4\u30C6\u30C8"
        u"\u30CA\u30CB\u30CC\u30CD\u30CE\u30CF\u30D2\u30D5\u30D8\u30DB\u30DE\u30DF"
        u"\u30E0\u30E1\u30E2\u30E4\u30E6\u30E8\u30E9\u30EA\u30EB\u30EC\u30ED\u30EF"
        u"\u30F3\u3099\u309A";
    if (c >= 0xFF61 && c <= 0xFF9F) return kKatakana[c - 0xFF61];
    return c;
}

}  // namespace

int compareUtf16(std::string_view a, std::string_view b) { return compareUnits(toUtf16(a), toUtf16(b)); }

int compareLocalized(std::string_view a, std::string_view b) {
    // These strings must outlive the comparison: the UnicodeString objects made with false alias
    // their buffers without copying.
    const std::u16string ua = toUtf16(a), ub = toUtf16(b);
    if (icu::Collator* collator = collatorFor(Device::localeIdentifier())) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r =
            collator->compare(icu::UnicodeString(false, ua.data(), static_cast<int32_t>(ua.size())),
                              icu::UnicodeString(false, ub.data(), static_cast<int32_t>(ub.size())), status);
        // An equal or failed collation falls through to the code units, so 0 is returned only for
        // identical UTF-16 texts.
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return compareUnits(ua, ub);
}

std::string localizedSortKey(std::string_view text) {
    const std::u16string units = toUtf16(text);
    std::string key;
    if (icu::Collator* collator = collatorFor(Device::localeIdentifier())) {
        const icu::UnicodeString source(false, units.data(), static_cast<int32_t>(units.size()));
        // The collator's key ends with its only zero byte, so a shorter key that is the
        // start of a longer one still sorts first, and the code units decide only ties.
        uint8_t buffer[128];
        // getSortKey returns the size it needs, terminating zero included, even when the buffer is
        // too small; a longer key is then made again at its full size.
        const int32_t size = collator->getSortKey(source, buffer, sizeof buffer);
        if (size > static_cast<int32_t>(sizeof buffer)) {
            key.resize(static_cast<size_t>(size));
            collator->getSortKey(source, reinterpret_cast<uint8_t*>(key.data()), size);
        } else {
            key.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
        }
    }
    key.reserve(key.size() + 2 * units.size());
    // The high byte goes first so that byte order equals unit order: 0x00FF gives 00 FF and 0x0100
    // gives 01 00, which low byte first would reverse.
    for (char16_t unit : units) {
        key.push_back(static_cast<char>(unit >> 8));
        key.push_back(static_cast<char>(unit & 0xFF));
    }
    return key;
}

int compareWidthInsensitive(std::string_view a, std::string_view b) {
    std::u16string ua = toUtf16(a), ub = toUtf16(b);
    for (auto& c : ua) c = foldWidth(c);
    for (auto& c : ub) c = foldWidth(c);
    return compareUnits(ua, ub);
}

}  // namespace platform::text
