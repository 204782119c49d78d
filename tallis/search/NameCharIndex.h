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
    NameCharIndex(std::u16string key, int32_t start, int32_t length)
        : key_(std::move(key)), start_(start), length_(length) {}
    // mode 0 letters, 1 keypad digits; alternate 1 asks for a polyphonic
    // character's second reading.
    virtual void getKey(std::u16string& out, int mode, int alternate) const { out = rendering(mode, alternate); }
    // The same rendering, held by the token.
    virtual const std::u16string& rendering(int mode, int alternate) const = 0;
    virtual ~NameCharIndex() = default;
    virtual bool isPolyphone() const { return false; }

    const std::u16string& key() const { return key_; }
    int32_t start() const { return start_; }
    int32_t length() const { return length_; }

protected:
    std::u16string key_;
    int32_t start_;
    int32_t length_;
};

class DigitNameCharIndex : public NameCharIndex {
public:
    using NameCharIndex::NameCharIndex;
    const std::u16string& rendering(int, int) const override { return key_; }
};

class WestLetterNameCharIndex : public NameCharIndex {
public:
    WestLetterNameCharIndex(const std::u16string& run, int32_t start, int32_t length);
    const std::u16string& rendering(int mode, int) const override { return mode == 0 ? key_ : digits_; }

private:
    std::u16string digits_;
};

class PinyinNameCharIndex : public NameCharIndex {
public:
    PinyinNameCharIndex(char16_t character, int32_t start, int32_t length);
    const std::u16string& rendering(int mode, int alternate) const override;
    bool isPolyphone() const override { return polyphone_; }

private:
    std::u16string digits_;
    // The second reading in letters and digits, only for a polyphonic character.
    std::unique_ptr<std::array<std::u16string, 2>> second_;
    bool polyphone_;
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
