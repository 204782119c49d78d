/*
 * Checks how a name turns into the one-character section it is listed under, and the helpers that
 * go between strings and code points. A name passes through firstCodePointOfString and then
 * sectionIndexLetterOfCodePoint; sectionKeyOfName gives the same answer in one call, so the table
 * of names is run through both ways. The second test pins the numeric order of the letters.
 */
#include <gtest/gtest.h>

#include "app/contacts/SectionIndexLetters.h"
#include "platform/base/Utf.h"

namespace {

TEST(SectionLetter, FirstCharacterOfANameGivesItsSection) {
    struct Case {
        const char* name;
        char expected;
    };
    const Case cases[] = {
        {"Zoe", 'Z'},        {"zoe", 'Z'},        {"张三", 'Z'},     {"\uFF3A", 'Z'},  // full-width Ｚ
        {"曾", 'Z'},         {"\u00C9mile", 'E'}, {"7-Eleven", '#'}, {"(home)", '#'},
        {"+8613", '#'},      {"\uFF11", '#'},     {"\u30AB", '#'},   {"\uD55C", '#'},  // １, katakana, hangul
        {"\U0001F600", '#'},                                                           // an emoji
        {"\u00DF", '*'},     {"\u03B1", '*'},     {"\u0430", '*'},   {"\u3042", '*'},  // ß, α, а, あ
        {"", '*'},           {"\u4E2C", ' '},     {"\u0237", ' '},                     // 丬, ȷ
        {"\u074F", '*'},     {"\u0750", '#'},     {"\u9FA4", 'X'},   {"\u9FA5", '#'},  // table ends
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uint32_t(c.expected), sectionIndexLetterOfCodePoint(firstCodePointOfString(c.name)))
            << "name " << c.name;
        EXPECT_EQ(std::string(1, c.expected), sectionKeyOfName(std::string(c.name))) << "name " << c.name;
    }
    // A missing name lands in '*', where the table above puts the empty one.
    EXPECT_EQ("*", sectionKeyOfName(std::nullopt));
}

TEST(SectionLetter, CodePointsAndStrings) {
    EXPECT_EQ(0u, firstCodePointOfString(std::nullopt));
    // The trailing x shows that only the first character counts.
    EXPECT_EQ(0x1F600u, firstCodePointOfString("\U0001F600x"));  // a surrogate pair is one code point
    EXPECT_EQ("\u2661", stringFromCodePoint(0x2661));
    EXPECT_EQ("\U0001F600", stringFromCodePoint(0x1F600));
    // As numbers the letters order the space first, then '#', '*' and the letters.
    EXPECT_LT(sectionIndexLetterOfCodePoint(0x4E2C), sectionIndexLetterOfCodePoint('1'));
    // In numbers ' ' is 32, '#' is 35, '*' is 42 and 'A' is 65, so a plain numeric comparison
    // gives this order.
    EXPECT_LT(sectionIndexLetterOfCodePoint('1'), sectionIndexLetterOfCodePoint(0x3042));
    EXPECT_LT(sectionIndexLetterOfCodePoint(0x3042), sectionIndexLetterOfCodePoint('a'));
}

}  // namespace
