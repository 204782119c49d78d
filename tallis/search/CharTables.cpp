/*
 * Answers each question about a single UTF-16 unit from constant tables, so calls need no order or
 * lock. Folding and keypad digits use a binary search, which relies on tables sorted by code,
 * after the plain letters are handled directly. A primary reading is indexed by its offset from
 * U+4E00, while both second-reading functions share one search and so agree on which characters
 * have one.
 */
#include "tallis/search/CharTables.h"

#include <algorithm>

#include "tallis/search/CharTableData.h"

namespace tallis {

using namespace chartables;

namespace {

constexpr char16_t kCjkFirst = 0x4E00;
constexpr char16_t kCjkLast = 0x9FA5;

void assignSyllable(uint16_t index, std::u16string& out) {
    out.clear();
    for (const char* p = kSyllables[index]; *p; ++p) out.push_back(static_cast<char16_t>(*p));
}

const SecondReading* findSecondReading(char16_t c) {
    if (c < kCjkFirst || c > kCjkLast) return nullptr;
    uint16_t offset = static_cast<uint16_t>(c - kCjkFirst);
    const SecondReading* end = kSecondReadings + kSecondReadingCount;
    const SecondReading* it =
        std::lower_bound(kSecondReadings, end, offset, [](const SecondReading& r, uint16_t o) { return r.offset < o; });
    // The search stops at the first offset not below the one sought, so equality is checked here.
    // Rejecting a syllable out of range lets assignSyllable index without a check.
    if (it == end || it->offset != offset || it->syllable >= kSyllableCount) return nullptr;
    return it;
}

}  // namespace

char16_t toLowerCase(char16_t c) {
    if (c < 0xC0) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
    const FoldPair* end = kFoldTable + kFoldCount;
    const FoldPair* it = std::lower_bound(kFoldTable, end, c, [](const FoldPair& p, char16_t v) { return p.code < v; });
    // The delta is signed and the sum wraps at 16 bits: é is 233, and a delta of -132 gives 101,
    // e.
    if (it != end && it->code == c) return static_cast<char16_t>(static_cast<uint16_t>(c + it->delta));
    return c;
}

bool isPunctuation(char16_t c) {
    if (c >= 0xFF01 && c <= 0xFF3D) return true;
    if (c >= 0x3000 && c <= 0x303F) return true;
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

char16_t toKeypadDigit(char16_t c) {
    static const char kKeys[] = "22233344455566677778889999";
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(kKeys[c - u'a']);
    const KeypadPair* end = kKeypadTable + kKeypadCount;
    const KeypadPair* it =
        std::lower_bound(kKeypadTable, end, c, [](const KeypadPair& p, char16_t v) { return p.code < v; });
    if (it != end && it->code == c) return static_cast<char16_t>(u'0' + it->digit);
    return c;
}

void getPinyin(char16_t c, std::u16string& out) {
    // The table's last offset is 20900, U+9FA4, so U+9FA5 must leave here although kCjkLast
    // includes it.
    if (c < kCjkFirst || c > 0x9FA4) return;
    uint16_t index = kReadingTable[c - kCjkFirst];
    if (index == kNoReading || index >= kSyllableCount) return;
    assignSyllable(index, out);
}

void getSecondPinyin(char16_t c, std::u16string& out) {
    if (const SecondReading* r = findSecondReading(c)) assignSyllable(r->syllable, out);
}

bool isPolyphoneChar(char16_t c) { return findSecondReading(c) != nullptr; }

}  // namespace tallis
