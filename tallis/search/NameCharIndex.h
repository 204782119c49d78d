#pragma once
// One token of a contact's name: a run of digits, a run of Western letters or
// one Chinese character, with its rendering as letters and as keypad digits.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tallis {

class NameCharIndex {
public:
    // mode 0 letters, 1 keypad digits; alternate 1 asks for a polyphonic
    // character's second reading.
    virtual void getKey(std::u16string& out, int mode, int alternate) const { out = rendering(mode, alternate); }
    // The same rendering, held by the token (or, for a Chinese character, shared by every
    // token of that character).
    virtual const std::u16string& rendering(int mode, int alternate) const = 0;
    virtual ~NameCharIndex() = default;
    virtual bool isPolyphone() const { return false; }

    // The token's letters (its primary reading for a Chinese character).
    virtual const std::u16string& key() const = 0;
    int32_t start() const { return start_; }
    int32_t length() const { return length_; }

    NameCharIndex(const NameCharIndex&) = delete;
    NameCharIndex& operator=(const NameCharIndex&) = delete;

protected:
    NameCharIndex(int32_t start, int32_t length) : start_(start), length_(length) {}

    int32_t start_;
    int32_t length_;
};

class DigitNameCharIndex : public NameCharIndex {
public:
    DigitNameCharIndex(std::u16string run, int32_t start, int32_t length)
        : NameCharIndex(start, length), key_(std::move(run)) {}
    const std::u16string& rendering(int, int) const override { return key_; }
    const std::u16string& key() const override { return key_; }

private:
    std::u16string key_;
};

class WestLetterNameCharIndex : public NameCharIndex {
public:
    WestLetterNameCharIndex(const std::u16string& run, int32_t start, int32_t length);
    const std::u16string& rendering(int mode, int) const override { return mode == 0 ? key_ : digits_; }
    const std::u16string& key() const override { return key_; }

private:
    std::u16string key_;
    std::u16string digits_;
};

class PinyinNameCharIndex : public NameCharIndex {
public:
    PinyinNameCharIndex(char16_t character, int32_t start, int32_t length);
    const std::u16string& rendering(int mode, int alternate) const override;
    bool isPolyphone() const override { return readings_->polyphone; }
    const std::u16string& key() const override { return readings_->letters; }

    // A character's readings in letters and digits, made once per character and shared
    // by all its tokens (a book repeats the same few hundred characters).
    struct Readings {
        std::u16string letters, digits;
        // The second reading in letters and digits, only for a polyphonic character.
        std::u16string secondLetters, secondDigits;
        bool polyphone = false;
    };

private:
    const Readings* readings_;
};

class CharIndexFactory {
public:
    // type 2 makes a digit token, anything else a Western letter token.
    static std::unique_ptr<NameCharIndex> newCharIndex(const std::u16string& run, int32_t start, int32_t length,
                                                       int type);
    // One Chinese character; type is not used.
    static std::unique_ptr<NameCharIndex> newCharIndex(char16_t character, int32_t start, int32_t length, int type);
};

}  // namespace tallis
