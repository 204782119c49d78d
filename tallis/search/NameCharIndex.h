#pragma once
// One token of a contact's name: a run of digits, a run of Western letters or
// one Chinese character, with its rendering as letters and as keypad digits.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tallis {

// A token is held by value in its record's token list (no heap object per token): a
// digit run points at its digits, a letter run at its folded letters and their keypad
// digits (side by side, in text its record holds), and a Chinese character at its
// character's shared readings. The three kinds below only make tokens: they add no
// members, so that any of them is held as a NameCharIndex.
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
    // The same rendering, in the text the token points at (or, for a Chinese character,
    // shared by every token of that character).
    std::u16string_view rendering(int mode, int alternate) const {
        if (isChinese_) {
            if (alternate == 1 && readings_->polyphone)
                return mode == 1 ? readings_->secondDigits : readings_->secondLetters;
            return mode == 1 ? readings_->digits : readings_->letters;
        }
        return {text_ + (mode == 1 && isLetters_ ? size_ : 0), size_};
    }
    bool isPolyphone() const { return isChinese_ && readings_->polyphone; }

    // The token's letters (its primary reading for a Chinese character).
    std::u16string_view key() const {
        return isChinese_ ? std::u16string_view(readings_->letters) : std::u16string_view(text_, size_);
    }
    int32_t start() const { return start_; }
    int32_t length() const { return length_; }

    // The units of text a run of digits (type 2) or letters (any other) of that many
    // units takes, at most.
    static size_t textUnits(size_t runLength, int type) { return type == 2 ? runLength : 2 * runLength; }

protected:
    NameCharIndex(int32_t start, int32_t length) : start_(start), length_(length) {}

    int32_t start_;
    int32_t length_;
    uint32_t size_ : 30 = 0;  // units of a digit or letter run's key
    bool isLetters_ : 1 = false;
    bool isChinese_ : 1 = false;
    union {
        const char16_t* text_ = nullptr;  // a digit or letter run's: its key, then a letter run's digits
        const Readings* readings_;        // a Chinese character's
    };
};

// A run of digits: its key whatever the mode. The run's digits are written at text, which
// is moved past them.
class DigitNameCharIndex : public NameCharIndex {
public:
    DigitNameCharIndex(const std::u16string& run, int32_t start, int32_t length, char16_t*& text);
};

// A run of Western letters, lower-cased and folded: mode 0 its key, any other its digits.
// The key and then its digits are written at text, which is moved past them.
class WestLetterNameCharIndex : public NameCharIndex {
public:
    WestLetterNameCharIndex(const std::u16string& run, int32_t start, int32_t length, char16_t*& text);
};

// One Chinese character, with its character's shared readings.
class PinyinNameCharIndex : public NameCharIndex {
public:
    PinyinNameCharIndex(char16_t character, int32_t start, int32_t length);
};

static_assert(sizeof(DigitNameCharIndex) == sizeof(NameCharIndex) &&
              sizeof(WestLetterNameCharIndex) == sizeof(NameCharIndex) &&
              sizeof(PinyinNameCharIndex) == sizeof(NameCharIndex));
static_assert(sizeof(NameCharIndex) == 24);

class CharIndexFactory {
public:
    // type 2 makes a digit token, anything else a Western letter token; its text is
    // written at text (room for NameCharIndex::textUnits), which is moved past it.
    static NameCharIndex newCharIndex(const std::u16string& run, int32_t start, int32_t length, int type,
                                      char16_t*& text);
    // One Chinese character; type is not used.
    static NameCharIndex newCharIndex(char16_t character, int32_t start, int32_t length, int type);
};

}  // namespace tallis
