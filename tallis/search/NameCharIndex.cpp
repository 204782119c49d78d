#include "tallis/search/NameCharIndex.h"

#include "tallis/search/CharTables.h"

namespace tallis {

namespace {

std::u16string keypadDigits(const std::u16string& letters) {
    std::u16string digits;
    digits.reserve(letters.size());
    for (char16_t c : letters) digits.push_back(toKeypadDigit(c));
    return digits;
}

std::u16string lowerCased(const std::u16string& run) {
    std::u16string out;
    out.reserve(run.size());
    for (char16_t c : run) out.push_back(toLowerCase(c));
    return out;
}

std::u16string primaryReading(char16_t c) {
    std::u16string out;
    getPinyin(c, out);
    return out;
}

}  // namespace

WestLetterNameCharIndex::WestLetterNameCharIndex(const std::u16string& run, int32_t start, int32_t length)
    : NameCharIndex(lowerCased(run), start, length), digits_(keypadDigits(key_)) {}

PinyinNameCharIndex::PinyinNameCharIndex(char16_t character, int32_t start, int32_t length)
    : NameCharIndex(primaryReading(character), start, length),
      digits_(keypadDigits(key_)),
      polyphone_(isPolyphoneChar(character)) {
    if (polyphone_) {
        second_ = std::make_unique<std::array<std::u16string, 2>>();
        getSecondPinyin(character, (*second_)[0]);
        (*second_)[1] = keypadDigits((*second_)[0]);
    }
}

const std::u16string& PinyinNameCharIndex::rendering(int mode, int alternate) const {
    if (alternate == 1 && second_) return (*second_)[mode == 1 ? 1 : 0];
    return mode == 1 ? digits_ : key_;
}

std::unique_ptr<NameCharIndex> CharIndexFactory::newCharIndex(const std::u16string& run, int32_t start, int32_t length,
                                                              int type) {
    if (type == 2) return std::make_unique<DigitNameCharIndex>(run, start, length);
    return std::make_unique<WestLetterNameCharIndex>(run, start, length);
}

std::unique_ptr<NameCharIndex> CharIndexFactory::newCharIndex(char16_t character, int32_t start, int32_t length, int) {
    return std::make_unique<PinyinNameCharIndex>(character, start, length);
}

}  // namespace tallis
