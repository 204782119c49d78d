#include "tallis/search/ContactIndexRecord.h"

#include "tallis/search/CharTables.h"

namespace tallis {

namespace {

bool isChinese(char16_t c) { return c >= 0x4E00 && c <= 0x9FA5; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isNameLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == 0xAA || c == 0xBA ||
           (c >= 0xC0 && c <= 0x6CC) || (c >= 0x1EA0 && c <= 0x1EF9);
}
bool isSeparator(char16_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || isPunctuation(c);
}

}  // namespace

ContactIndexRecord::ContactIndexRecord(int32_t id, const std::u16string& name, int32_t weight, int32_t tag,
                                       bool enabled, bool hasNumber)
    : record_(id, name, weight, tag, enabled, hasNumber) {}

void ContactIndexRecord::buildCharIndexes() {
    enum { kNone, kLetters, kDigits } kind = kNone;
    std::u16string run;
    const std::u16string& name = record_.getName();
    int32_t i = 0;
    auto flush = [&]() {
        if (run.empty()) return;
        int32_t len = static_cast<int32_t>(run.size());
        auto token = CharIndexFactory::newCharIndex(run, i - len, len, kind == kDigits ? 2 : 1);
        if (!token->key().empty()) tokens_.push_back(std::move(token));  // not a run of accents alone
        run.clear();
        kind = kNone;
    };
    for (; i < static_cast<int32_t>(name.size()); ++i) {
        char16_t c = name[i];
        if (isChinese(c)) {
            hasChinese_ = true;
            flush();
            auto token = CharIndexFactory::newCharIndex(c, i, 1, 0);
            if (!token->key().empty()) tokens_.push_back(std::move(token));
        } else if (isDigit(c)) {
            if (kind == kLetters) flush();
            run.push_back(c);
            kind = kDigits;
        } else if (isNameLetter(c)) {
            if (kind == kDigits) flush();
            run.push_back(c);
            kind = kLetters;
        } else if (isSeparator(c)) {
            flush();
        }
        // Any other character is skipped without ending the run.
    }
    flush();
    tokensBuilt_ = true;
}

void ContactIndexRecord::renderTokens(int mode, int variant, std::vector<std::u16string>& out) const {
    out.clear();
    forEachRendering(mode, variant, [&out](size_t, const std::u16string& text) { out.push_back(text); });
}

int ContactIndexRecord::polyphoneCount() const {
    int n = 0;
    for (const auto& token : tokens_) n += token->isPolyphone() ? 1 : 0;
    return n;
}

void ContactIndexRecord::getKeys(KeyList& out, unsigned kinds) const {
    KeyScratch scratch;
    forEachBulkKey(kinds, scratch, [&out](std::u16string_view key, int kind) { out.emplace_back(key, kind); });
}

void ContactIndexRecord::prepareKey(int mode, int variant, PreparedKey& out) const {
    out.key.clear();
    out.starts.clear();
    out.spans.clear();
    forEachRendering(mode, variant, [&](size_t i, const std::u16string& text) {
        if (text.empty()) return;
        out.starts.push_back(static_cast<char16_t>(out.key.size()));
        out.key += text;
        out.spans.push_back(static_cast<char16_t>(tokens_[i]->start()));
        out.spans.push_back(static_cast<char16_t>(tokens_[i]->length()));
    });
    if (!out.starts.empty()) out.starts.push_back(static_cast<char16_t>(out.key.size()));
}

}  // namespace tallis
