#pragma once
// Spelling helpers over UTF-16 code units: lower-case folding, punctuation,
// keypad digits and Mandarin readings. Pure functions over constant tables.

#include <string>

namespace tallis {

// Lower case, with accented Latin letters folded to their plain letter (é to e,
// Ø to o): one unit for one unit, so that ranges stay those of the name.
char16_t toLowerCase(char16_t c);
bool isPunctuation(char16_t c);
// A combining accent of Latin letters (U+0300 to U+036F).
inline bool isCombiningMark(char16_t c) { return c >= 0x0300 && c <= 0x036F; }
// The digit character '2' to '9', or c unchanged.
char16_t toKeypadDigit(char16_t c);
// The primary reading of an ideograph; out is left as it was when there is none.
void getPinyin(char16_t c, std::u16string& out);
// The second reading of a polyphonic ideograph; out is left as it was otherwise.
void getSecondPinyin(char16_t c, std::u16string& out);
bool isPolyphoneChar(char16_t c);

}  // namespace tallis
