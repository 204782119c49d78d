/*
 * Turns a name into its section key by taking the first code point, mapping it to a letter through
 * tables and ranges, and writing that letter as text. An absent name travels as code point 0 and
 * ends as '*'.
 */
#include "app/contacts/SectionIndexLetters.h"

#include <algorithm>

#include "platform/base/Utf.h"
#include "tallis/search/CharTableData.h"

namespace ct = tallis::chartables;

uint32_t firstCodePointOfString(std::string_view text) { return platform::text::firstCodePoint(text); }

uint32_t firstCodePointOfString(const std::optional<std::string>& text) {
    return text ? firstCodePointOfString(std::string_view(*text)) : 0;
}

namespace {

uint32_t tableLetter(uint32_t c) {
    // The range check comes before the cast, which would otherwise cut 0x10041 down to 0x41. The
    // binary search needs the table sorted.
    const bool nonLetter = c <= 0xFFFF && std::binary_search(ct::nonLetterCodePoints,
                                                             ct::nonLetterCodePoints + ct::nonLetterCodePointCount,
                                                             static_cast<uint16_t>(c));
    if (nonLetter) return '#';
    if (c < ct::kLatinIndexLetterCount) return ct::latinIndexLetterTable[c];
    if (c >= 0x4E00 && c < 0x4E00 + ct::kPinyinInitialCount) return ct::pinyinInitialTable[c - 0x4E00];
    if (c >= 0x3041 && c <= 0x3093) return c;  // hiragana: a letter without a section
    if (c >= 0xFF10 && c <= 0xFF19) return '#';
    // Full-width letters fold to ASCII capitals: 0xFF23 is 2 past 0xFF21 and gives 'C'.
    if (c >= 0xFF21 && c <= 0xFF3A) return 'A' + (c - 0xFF21);
    if (c >= 0xFF41 && c <= 0xFF5A) return 'A' + (c - 0xFF41);
    return '#';
}

}  // namespace

uint32_t sectionIndexLetterOfCodePoint(uint32_t codePoint) {
    if (codePoint == 0) return '*';
    const uint32_t letter = tableLetter(codePoint);
    // Hiragana comes back as its own code point, above 'z', and becomes '*' here.
    return letter > 'z' ? '*' : letter;
}

std::string stringFromCodePoint(uint32_t codePoint) { return platform::text::fromCodePoint(codePoint); }

std::string sectionKeyOfName(const std::optional<std::string>& name) {
    return stringFromCodePoint(sectionIndexLetterOfCodePoint(firstCodePointOfString(name)));
}
