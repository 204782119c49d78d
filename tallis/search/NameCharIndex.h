#pragma once
// One token of a contact's name: a run of digits, a run of Western letters or
// one Chinese character, with its rendering as letters and as keypad digits.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tallis {

// A token is held by value in its record's token list (no heap object per token): a
// digit run keeps its digits, a letter run its folded letters and their keypad digits,
// and a Chinese character points at its character's shared readings. The three kinds
// below only make tokens: they add no members, so that any of them is held as a
// NameCharIndex.
class NameCharIndex {
public:
    // A character's readings in letters and digits, made once per character and shared
    // by all its tokens (a book repeats the same few hundred characters).
    struct Readings {
        std::u16string letters, digits;
        // The second reading in letters and digits, only for a polyphonic character.
        std::u16string secondLetters, secondDigits;
        bool polyphone = false;
    };

    // mode 0 letters, 1 keypad digits; alternate 1 asks for a polyphonic
    // character's second reading.
    void getKey(std::u16string& out, int mode, int alternate) const { out = rendering(mode, alternate); }
    // The same rendering, held by the token (or, for a Chinese character, shared by every
    // token of that character).
    const std::u16string& rendering(int mode, int alternate) const {
        if (readings_) {
            if (alternate == 1 && readings_->polyphone)
                return mode == 1 ? readings_->secondDigits : readings_->secondLetters;
            return mode == 1 ? readings_->digits : readings_->letters;
        }
        return mode == 1 && isLetters_ ? digits_ : key_;
    }
    bool isPolyphone() const { return readings_ && readings_->polyphone; }

    // The token's letters (its primary reading for a Chinese character).
    const std::u16string& key() const { return readings_ ? readings_->letters : key_; }
    int32_t start() const { return start_; }
    int32_t length() const { return length_; }

protected:
    NameCharIndex(int32_t start, int32_t length) : start_(start), length_(length) {}

    int32_t start_;
    int32_t length_ : 31;
    bool isLetters_ : 1 = false;
    const Readings* readings_ = nullptr;
    std::u16string key_;
    std::u16string digits_;  // a letter run's keypad digits
};

// A run of digits: its key whatever the mode.
class DigitNameCharIndex : public NameCharIndex {
public:
    DigitNameCharIndex(std::u16string run, int32_t start, int32_t length);
};

// A run of Western letters, lower-cased and folded: mode 0 its key, any other its digits.
class WestLetterNameCharIndex : public NameCharIndex {
public:
    WestLetterNameCharIndex(const std::u16string& run, int32_t start, int32_t length);
};

// One Chinese character, with its character's shared readings.
class PinyinNameCharIndex : public NameCharIndex {
public:
    PinyinNameCharIndex(char16_t character, int32_t start, int32_t length);
};

static_assert(sizeof(DigitNameCharIndex) == sizeof(NameCharIndex) &&
              sizeof(WestLetterNameCharIndex) == sizeof(NameCharIndex) &&
              sizeof(PinyinNameCharIndex) == sizeof(NameCharIndex));

class CharIndexFactory {
public:
    // type 2 makes a digit token, anything else a Western letter token.
    static NameCharIndex newCharIndex(const std::u16string& run, int32_t start, int32_t length, int type);
    // One Chinese character; type is not used.
    static NameCharIndex newCharIndex(char16_t character, int32_t start, int32_t length, int type);
};

}  // namespace tallis
