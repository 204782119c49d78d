#include "tallis/search/NameCharIndex.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/base/Mutex.h"
#include "tallis/search/CharTables.h"

namespace tallis {

namespace {

std::u16string keypadDigits(const std::u16string& letters) {
    std::u16string digits;
    digits.reserve(letters.size());
    for (char16_t c : letters) digits.push_back(toKeypadDigit(c));
    return digits;
}

// The shared readings of a character, made at its first token. The table only grows
// (by the characters met, a few thousand at most) and is shared by every engine.
struct ReadingsTable {
    platform::Mutex mutex;
    std::unordered_map<char16_t, std::unique_ptr<NameCharIndex::Readings>> byCharacter GUARDED_BY(mutex);
};

const NameCharIndex::Readings& readingsOf(char16_t c) {
    // The readings this thread found last for each character of the same low byte: a name
    // repeats a few hundred characters, so most are found here without the table's lock.
    // The table never lets readings go, so what is kept here stays valid.
    struct Found {
        char16_t character;
        const NameCharIndex::Readings* readings;
    };
    thread_local std::array<Found, 256> found{};
    Found& mine = found[c & 0xFF];
    if (mine.readings && mine.character == c) return *mine.readings;
    static ReadingsTable table;
    platform::MutexLock lock(table.mutex);
    auto& readings = table.byCharacter[c];
    if (!readings) {
        readings = std::make_unique<NameCharIndex::Readings>();
        getPinyin(c, readings->letters);
        readings->digits = keypadDigits(readings->letters);
        readings->polyphone = isPolyphoneChar(c);
        if (readings->polyphone) {
            getSecondPinyin(c, readings->secondLetters);
            readings->secondDigits = keypadDigits(readings->secondLetters);
        }
    }
    mine = {c, readings.get()};
    return *readings;
}

}  // namespace

DigitNameCharIndex::DigitNameCharIndex(const std::u16string& run, int32_t start, int32_t length, char16_t*& text)
    : NameCharIndex(start, length) {
    text_ = text;
    size_ = static_cast<uint32_t>(run.size());
    text = std::copy(run.begin(), run.end(), text);
}

// Lower-cased and folded; combining accents (e + U+0301, as some address books store
// é) are left out, so that the plain letters spell the word. The token's span in the
// name still covers them.
WestLetterNameCharIndex::WestLetterNameCharIndex(const std::u16string& run, int32_t start, int32_t length,
                                                 char16_t*& text)
    : NameCharIndex(start, length) {
    isLetters_ = true;
    text_ = text;
    for (char16_t c : run)
        if (!isCombiningMark(c)) *text++ = toLowerCase(c);
    size_ = static_cast<uint32_t>(text - text_);
    for (size_t i = 0; i < size_; ++i) *text++ = toKeypadDigit(text_[i]);
}

PinyinNameCharIndex::PinyinNameCharIndex(char16_t character, int32_t start, int32_t length)
    : NameCharIndex(start, length) {
    isChinese_ = true;
    readings_ = &readingsOf(character);
}

NameCharIndex CharIndexFactory::newCharIndex(const std::u16string& run, int32_t start, int32_t length, int type,
                                             char16_t*& text) {
    if (type == 2) return DigitNameCharIndex(run, start, length, text);
    return WestLetterNameCharIndex(run, start, length, text);
}

NameCharIndex CharIndexFactory::newCharIndex(char16_t character, int32_t start, int32_t length, int) {
    return PinyinNameCharIndex(character, start, length);
}

}  // namespace tallis
