#pragma once
// Constant character tables, written at build time by tools/chartables from the
// Unicode character data and the Unihan readings. Read-only: safe on any thread.

#include <cstddef>
#include <cstdint>

namespace tallis::chartables {

struct FoldPair {
    uint16_t code;
    int16_t delta;
};  // folded (lower case, accents off Latin letters) = code + delta (mod 65536)
struct KeypadPair {
    uint16_t code;
    uint16_t digit;
};  // keypad digit 2 to 9
struct SecondReading {
    uint16_t offset;
    uint16_t syllable;
};  // offset from U+4E00

constexpr size_t kReadingCount = 20901;  // U+4E00 to U+9FA4
constexpr uint16_t kNoReading = 0xFFFF;
constexpr size_t kLatinIndexLetterCount = 1872;  // U+0000 to U+074F
constexpr size_t kPinyinInitialCount = 20901;    // U+4E00 to U+9FA4

extern const FoldPair kFoldTable[];
extern const size_t kFoldCount;
extern const KeypadPair kKeypadTable[];
extern const size_t kKeypadCount;
extern const uint16_t kReadingTable[kReadingCount];  // syllable index or kNoReading
extern const char kSyllables[][8];                   // toneless pinyin, ü written v
extern const size_t kSyllableCount;
extern const SecondReading kSecondReadings[];  // sorted by offset
extern const size_t kSecondReadingCount;

// Section letters: 'A' to 'Z', '#', a space, or an upper-case code point above 'z'.
extern const uint32_t latinIndexLetterTable[kLatinIndexLetterCount];
// First letter of an ideograph's reading for its section, or a space.
extern const uint8_t pinyinInitialTable[kPinyinInitialCount];
// Code points below U+10000 that are neither letters nor decimal digits, ascending.
extern const uint16_t nonLetterCodePoints[];
extern const size_t nonLetterCodePointCount;
// Characters a keyword comparison ignores (punctuation, symbols, spaces) up to
// U+215F, ascending; the ranges the character test answers itself are left out.
extern const uint16_t kIgnorableCharacters[];
extern const size_t kIgnorableCharacterCount;

}  // namespace tallis::chartables
