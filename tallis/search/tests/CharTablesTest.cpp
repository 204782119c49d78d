/*
 * Checks the character functions and the tables behind them against fixed rows of characters and
 * expected values. The first tests call the functions for case folding, punctuation, keypad digits
 * and readings; the later ones read the table arrays directly, by index or by binary search. Many
 * rows sit on the edge of a range or pin an exception, so a table generated anew that shifts by
 * one entry or drops a special case fails here. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tallis/search/CharTableData.h"
#include "tallis/search/CharTables.h"

using namespace tallis;

namespace {

// The "?" put in beforehand shows whether getPinyin wrote anything: it survives when the character
// has no reading, and a reading appended instead of assigned would show as "?zhang".
std::u16string primary(char16_t c) {
    std::u16string out = u"?";
    getPinyin(c, out);
    return out;
}

std::u16string second(char16_t c) {
    std::u16string out = u"?";
    getSecondPinyin(c, out);
    return out;
}

}  // namespace

// Pins exceptions as well as plain folding: 0xD7 moves by 0x20 to 0xF7 though neither is a letter,
// and the capitals 0x10A0, 0x13A0 and 0x2C00 stay as they are.
TEST(CharTables, LowerCaseFolding) {
    struct {
        char16_t in, out;
    } rows[] = {
        {u'A', u'a'},
        {u'z', u'z'},
        {0xD7, 0xF7},
        {0x130, u'i'},
        {0xB5, 0xB5},
        {0x10A0, 0x10A0},
        {0xFF21, 0xFF41},
        {0x2160, 0x2170},
        {0x24B6, 0x24D0},
        {0x391, 0x3B1},
        {0x410, 0x430},
        {0x4E2D, 0x4E2D},
        {0x13A0, 0x13A0},
        {0x2C00, 0x2C00},
        // Accented Latin letters fold to the plain letter; other scripts keep theirs.
        {0xC9, u'e'},
        {0xE9, u'e'},
        {0xFC, u'u'},
        {0xEB, u'e'},
        {0xD8, u'o'},
        {0xF8, u'o'},
        {0x141, u'l'},
        {0x111, u'd'},
        {0x1EC7, u'e'},
        {0x1EC6, u'e'},
        {0x15A, u's'},
        {0x1FE, u'o'},
        {0xDF, 0xDF},
        {0xE6, 0xE6},
        {0x3AC, 0x3AC},
        {0x439, 0x439},
    };
    for (auto r : rows) EXPECT_EQ(toLowerCase(r.in), r.out) << std::hex << int(r.in);
}

// Full-width forms are split: the digit 0xFF10 and the capital 0xFF21 count as punctuation, the
// small letter 0xFF41 does not. Folding turns 0xFF21 into 0xFF41, so folding first changes the
// answer. Likewise the plain space is not punctuation but the ideographic space 0x3000 is.
TEST(CharTables, Punctuation) {
    for (char16_t c : std::initializer_list<char16_t>{u'!', u'/', u':', u'@', u'[', u'`', u'{', u'~', char16_t(0xFF10),
                                                      char16_t(0xFF21), char16_t(0x3000), char16_t(0x303F)})
        EXPECT_TRUE(isPunctuation(c)) << std::hex << int(c);
    for (char16_t c :
         std::initializer_list<char16_t>{u'a', u'0', u' ', char16_t(0xB7), char16_t(0xFF41), char16_t(0x4E2D)})
        EXPECT_FALSE(isPunctuation(c)) << std::hex << int(c);
}

// Case matters outside the basic letters: 0x44F and 0x1EF9 give 9, while their capitals 0x42F and
// 0x1EF8 come back unchanged. A character without a key is returned as it is, so the result need
// not be a digit.
TEST(CharTables, KeypadDigits) {
    struct {
        char16_t in, out;
    } rows[] = {
        {u'A', u'2'},   {u's', u'7'},  {0xE9, u'3'},  {0x1EC, u'7'},  {u'5', u'5'},     {u' ', u' '},  {0x4E2D, 0x4E2D},
        {0xDF, u'7'},   {0xE6, u'2'},  {0x142, u'5'}, {0x3A9, u'9'},  {0x3C2, u'7'},    {0x430, u'2'}, {0x44F, u'9'},
        {0x42F, 0x42F}, {0x5D0, u'3'}, {0x627, u'3'}, {0x1EF9, u'9'}, {0x1EF8, 0x1EF8},
    };
    for (auto r : rows) EXPECT_EQ(toKeypadDigit(r.in), r.out) << std::hex << int(r.in);
}

// The order of the two readings is part of what is checked: 0x66FE must give "ceng" first and
// "zeng" second. A "?" in a column means that no such reading exists; 0x4E64 and 0x4E65 lie among
// the ideographs and still have none.
TEST(CharTables, ReadingsFollowOurRows) {
    struct {
        char16_t c;
        const char16_t* first;
        const char16_t* second;
    } rows[] = {
        {0x5F20, u"zhang", u"?"},     {0x738B, u"wang", u"?"},    {0x674E, u"li", u"?"},
        {0x9648, u"chen", u"?"},      {0x66FE, u"ceng", u"zeng"}, {0x5355, u"shan", u"dan"},
        {0x89E3, u"jie", u"xie"},     {0x4E50, u"le", u"yue"},    {0x91CD, u"chong", u"zhong"},
        {0x957F, u"chang", u"zhang"}, {0x671D, u"chao", u"zhao"}, {0x884C, u"hang", u"xing"},
        {0x4EC7, u"chou", u"qiu"},    {0x533A, u"ou", u"qu"},     {0x67E5, u"cha", u"zha"},
        {0x6734, u"piao", u"pu"},     {0x7FDF, u"di", u"zhai"},   {0x5C09, u"wei", u"yu"},
        {0x4FDF, u"qi", u"si"},       {0x4E64, u"?", u"?"},       {0x4E65, u"?", u"?"},
        {0x4E09, u"san", u"?"},
    };
    for (auto r : rows) {
        EXPECT_EQ(primary(r.c), r.first) << std::hex << int(r.c);
        EXPECT_EQ(second(r.c), r.second) << std::hex << int(r.c);
        // A character counts as a polyphone exactly when it has a second reading, so the two
        // lookups must agree.
        EXPECT_EQ(isPolyphoneChar(r.c), std::u16string(r.second) != u"?") << std::hex << int(r.c);
    }
    // The reading table stops at U+9FA4; outside the ideographs nothing is read.
    EXPECT_EQ(u"?", primary(0x9FA5));
    EXPECT_EQ(u"?", primary(u'a'));
    EXPECT_FALSE(isPolyphoneChar(u'a'));
}

TEST(CharTables, SyllableTableShape) {
    using namespace chartables;
    EXPECT_STREQ(kSyllables[0], "a");
    EXPECT_STREQ(kSyllables[kSyllableCount - 1], "zuo");
    EXPECT_LE(kSyllableCount, 471u);
    // Ascending offsets are what a binary search by offset needs. Equal neighbours would pass, as
    // just a smaller offset after a larger one fails.
    EXPECT_TRUE(std::is_sorted(kSecondReadings, kSecondReadings + kSecondReadingCount,
                               [](const SecondReading& a, const SecondReading& b) { return a.offset < b.offset; }));
}

// Tables generated for the section letters and the keyword character test.
TEST(CharTables, SectionLetterTables) {
    using namespace chartables;
    // The table starts at U+4E00, so 0x4E2C reads entry 0x2C. There is no range check: a smaller
    // code point would wrap to a huge index.
    auto initial = [](char32_t c) { return static_cast<char>(pinyinInitialTable[c - 0x4E00]); };
    struct {
        char32_t c;
        char letter;
    } rows[] = {
        {0x4E00, 'Y'}, {0x5F20, 'Z'}, {0x674E, 'L'}, {0x738B, 'W'}, {0x9648, 'C'}, {0x963F, 'A'},
        {0x66FE, 'Z'}, {0x5355, 'S'}, {0x89E3, 'X'}, {0x53EC, 'S'}, {0x7FDF, 'Z'}, {0x5C09, 'Y'},
        {0x8983, 'Q'}, {0x4EC7, 'C'}, {0x533A, 'Q'}, {0x67E5, 'C'}, {0x957F, 'C'}, {0x91CD, 'Z'},
        {0x4E50, 'L'}, {U'屗', 'U'},  {0x4E2C, ' '}, {0x9FA4, 'X'},
    };
    // The section letter is independent of the first reading: 0x66FE is filed under Z although its
    // first reading is "ceng", and 0x89E3 under X although its first is "jie".
    for (auto r : rows) EXPECT_EQ(initial(r.c), r.letter) << std::hex << int(r.c);
    for (size_t i = 0; i < kPinyinInitialCount; ++i) {
        char l = static_cast<char>(pinyinInitialTable[i]);
        ASSERT_TRUE(l == ' ' || (l >= 'A' && l <= 'Z' && l != 'I' && l != 'V')) << i;
    }

    struct {
        char32_t c;
        uint32_t v;
    } latin[] = {
        {'A', 'A'},     {'z', 'Z'},     {'7', '#'},     {0xC6, 'A'},  {0xC7, 'C'},  {0xD1, 'N'},
        {0xD8, 'O'},    {0xE9, 'E'},    {0xFF, 'Y'},    {0x105, 'A'}, {0x17F, 'S'}, {0xDF, 0xDF},
        {0x3B1, 0x391}, {0x430, 0x410}, {0x5D0, 0x5D0}, {0x237, ' '}, {0x527, ' '}, {0x63F, ' '},
    };
    // An entry may be a capital, '#' for a digit, a space, or the character itself, as for 0xDF
    // and 0x5D0.
    for (auto r : latin) EXPECT_EQ(latinIndexLetterTable[r.c], r.v) << std::hex << int(r.c);
    EXPECT_GT(latinIndexLetterTable[0x74F], uint32_t('z'));

    auto nonLetter = [](char32_t c) {
        // Binary search gives right answers just while the list is ascending.
        return std::binary_search(nonLetterCodePoints, nonLetterCodePoints + nonLetterCodePointCount, c);
    };
    // Several values sit right beside accepted ranges: 0x2F and 0x3A enclose the digits, 0x40 and
    // 0x5B the capitals, 0x60 and 0x7B the small letters.
    for (char32_t c : std::initializer_list<char32_t>{0x0u,   0x2F,   0x3A,   0x40,   0x5B,   0x60,   0x7B,   0xA9,
                                                      0x37F,  0x528,  0x52F,  0xD800, 0xE000, 0xF8FF, 0xFF00, 0xFF0F,
                                                      0xFF1A, 0xFF20, 0xFF3B, 0xFF40, 0xFF5B, 0xFF65})
        EXPECT_TRUE(nonLetter(c)) << std::hex << int(c);
    for (char32_t c : std::initializer_list<char32_t>{U'0', U'9', U'A', U'z', U'\u00AA', U'\u00B5', 0xBA, 0xFF10,
                                                      0xFF21, 0xFF41, 0x4E00, 0x9FA5, 0x3042})
        EXPECT_FALSE(nonLetter(c)) << std::hex << int(c);
}

TEST(CharTables, IgnorableCharacterList) {
    using namespace chartables;
    auto listed = [](char32_t c) {
        return std::binary_search(kIgnorableCharacters, kIgnorableCharacters + kIgnorableCharacterCount, c);
    };
    // The first and last entries bound the sorted list, so an addition outside 0x09 to 0x215F
    // shows up here.
    EXPECT_EQ(0x09, kIgnorableCharacters[0]);
    EXPECT_EQ(0x215F, kIgnorableCharacters[kIgnorableCharacterCount - 1]);
    for (char32_t c : std::initializer_list<char32_t>{0x09u, 0x0D, 0x1C, 0x20, 0x23, 0x25, 0x2C, 0x2D, 0x40, 0x5B, 0x60,
                                                      0x7E, 0xA0, 0xA1, 0xA9, 0xAB, 0xD7, 0xF7, 0x2022})
        EXPECT_TRUE(listed(c)) << std::hex << int(c);
    // Near misses: 0x08 and 0x0E enclose the listed run from 0x09 to 0x0D, and 0x1B comes just
    // before 0x1C. The signs 0x24, 0xA2 and 0xA5 are kept although 0x23 and 0x25 are ignorable.
    for (char32_t c : std::initializer_list<char32_t>{0x00u, 0x08, 0x0E, 0x1B, 0x24, 0x5F, 0x7F, 0x9F, 0xA2, 0xA5, 0xAA,
                                                      0xC0, U'a', U'0'})
        EXPECT_FALSE(listed(c)) << std::hex << int(c);
}
