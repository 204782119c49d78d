// TallisEngine::isLetterOrDigit: the character test of the searchers.
#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

#include "app/search/TallisEngine.h"

namespace {

// The non-letter characters up to U+215F, sorted: the separators, the space and the
// ASCII and Latin-1 signs that are neither letters nor digits (not the dollar sign,
// the low line, the currency signs or the other control characters), and above U+00FF
// every code point that is not a letter, a decimal digit, a combining mark, connecting
// punctuation, a currency sign, a control or a format character.
const std::vector<char16_t>& nonLetterCharacters() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> out;
        auto add = [&](char16_t from, char16_t to) {
            for (char32_t c = from; c <= to; ++c) out.push_back(static_cast<char16_t>(c));
        };
        add(0x0009, 0x000D);
        add(0x001C, 0x0023);
        add(0x0025, 0x002F);
        add(0x003A, 0x0040);
        add(0x005B, 0x005E);
        add(0x0060, 0x0060);
        add(0x007B, 0x007E);
        add(0x00A0, 0x00A1);
        add(0x00A6, 0x00A9);
        add(0x00AB, 0x00AC);
        add(0x00AE, 0x00B4);
        add(0x00B6, 0x00B9);
        add(0x00BB, 0x00BF);
        add(0x00D7, 0x00D7);
        add(0x00F7, 0x00F7);
        for (UChar32 c = 0x0100; c <= 0x215F; ++c) {
            switch (u_charType(c)) {
            case U_UPPERCASE_LETTER:
            case U_LOWERCASE_LETTER:
            case U_TITLECASE_LETTER:
            case U_MODIFIER_LETTER:
            case U_OTHER_LETTER:
            case U_DECIMAL_DIGIT_NUMBER:
            case U_NON_SPACING_MARK:
            case U_ENCLOSING_MARK:
            case U_COMBINING_SPACING_MARK:
            case U_CONNECTOR_PUNCTUATION:
            case U_CURRENCY_SYMBOL:
            case U_CONTROL_CHAR:
            case U_FORMAT_CHAR:
            case U_PRIVATE_USE_CHAR:
            case U_SURROGATE: break;
            default: out.push_back(static_cast<char16_t>(c));
            }
        }
        return out;
    }();
    return table;
}

}  // namespace

bool TallisEngine::isLetterOrDigit(int c) {
    if (c > 0x9FA5) return true;
    if (c >= 0x2184 && c < 0x4E00) return true;
    if (c >= 0x197F && c < 0x1CFF) return true;
    if (c >= 0x1D6C && c <= 0x1F1F) return true;
    if (c >= 0x0750 && c <= 0x0957) return true;
    if (c >= 0x1878 && c <= 0x18FF) return true;
    if (c < 0 || c > 0xFFFF) return false;
    const auto& table = nonLetterCharacters();
    return std::binary_search(table.begin(), table.end(), static_cast<char16_t>(c));
}
