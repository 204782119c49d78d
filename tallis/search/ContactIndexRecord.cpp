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

// Calls run(start, end, kind) for each digit or letter run (kind 2 digits, 1 letters; the
// run's units are those of the name in [start, end) that are digits or letters) and
// chinese(at) for each Chinese character, in the name's order.
template <typename Run, typename Chinese>
void cutName(const std::u16string& name, Run&& run, Chinese&& chinese) {
    int kind = 0;  // 0 none, 1 letters, 2 digits
    int32_t runStart = 0;
    int32_t i = 0;
    auto flush = [&]() {
        if (kind != 0) run(runStart, i, kind);
        kind = 0;
    };
    for (; i < static_cast<int32_t>(name.size()); ++i) {
        char16_t c = name[i];
        if (isChinese(c)) {
            flush();
            chinese(i);
        } else if (isDigit(c)) {
            if (kind == 1) flush();
            if (kind == 0) runStart = i;
            kind = 2;
        } else if (isNameLetter(c)) {
            if (kind == 2) flush();
            if (kind == 0) runStart = i;
            kind = 1;
        } else if (isSeparator(c)) {
            flush();
        }
        // Any other character is skipped without ending the run.
    }
    flush();
}

}  // namespace

ContactIndexRecord::ContactIndexRecord(int32_t id, const std::u16string& name, int32_t weight, int32_t tag,
                                       bool enabled, bool hasNumber)
    : record_(id, name, weight, tag, enabled, hasNumber) {}

namespace {

// The room the name's tokens and their runs' text take, at most (a run of accents alone or
// a character without a reading makes no token); count: the most tokens.
size_t tokenRoom(const std::u16string& name, size_t& count) {
    size_t units = 0;
    count = 0;
    cutName(
        name,
        [&](int32_t start, int32_t end, int kind) {
            ++count;
            units += NameCharIndex::textUnits(static_cast<size_t>(end - start), kind);
        },
        [&](int32_t) { ++count; });
    return count * sizeof(NameCharIndex) + units * sizeof(char16_t);
}

// Cuts the name's tokens into block (tokenRoom's room for count tokens, then their text);
// returns how many were made.
uint32_t cutTokensInto(const std::u16string& name, std::byte* block, size_t count, bool& hasChinese) {
    // The run's digits or letters; other characters inside it are skipped.
    std::u16string run;
    auto runOf = [&](int32_t start, int32_t end, int kind) {
        run.clear();
        for (int32_t k = start; k < end; ++k) {
            const char16_t c = name[k];
            if (kind == 2 ? isDigit(c) : isNameLetter(c)) run.push_back(c);
        }
    };
    char16_t* text = reinterpret_cast<char16_t*>(block + count * sizeof(NameCharIndex));
    uint32_t made = 0;
    auto keep = [&](const NameCharIndex& token) {
        if (!token.key().empty()) new (block + made++ * sizeof(NameCharIndex)) NameCharIndex(token);
    };
    cutName(
        name,
        [&](int32_t start, int32_t end, int kind) {
            runOf(start, end, kind);
            const int32_t len = static_cast<int32_t>(run.size());
            NameCharIndex token = CharIndexFactory::newCharIndex(run, end - len, len, kind, text);
            keep(token);
        },
        [&](int32_t at) {
            hasChinese = true;
            keep(CharIndexFactory::newCharIndex(name[at], at, 1, 0));
        });
    return made;
}

}  // namespace

void ContactIndexRecord::buildCharIndexes() {
    const std::u16string& name = record_.getName();
    clearCharIndexes();
    // Counted first, so that the tokens and the runs' text are made in one allocation.
    size_t count = 0;
    const size_t bytes = tokenRoom(name, count);
    if (count == 0) return finishTokens();
    tokenBytes_ = std::make_unique_for_overwrite<std::byte[]>(bytes);
    tokenCount_.value = cutTokensInto(name, tokenBytes_.get(), count, hasChinese_);
    finishTokens();
}

ContactIndexRecord::KeyMeasure ContactIndexRecord::measureKeys() const {
    KeyMeasure m;
    int polyphones = 0;
    // A token of those letters in its first and second reading, as forEachRendering
    // renders it in each variant.
    auto add = [&](size_t first, size_t second, bool polyphone) {
        for (int variant = 0; variant < 4; ++variant) {
            const size_t letters = polyphone && secondReading(variant, polyphones) ? second : first;
            m.words[static_cast<size_t>(variant)] += letters ? 1 : 0;
            m.letters[static_cast<size_t>(variant)] += letters;
        }
        polyphones += polyphone ? 1 : 0;
    };
    const std::u16string& name = record_.getName();
    cutName(
        name,
        [&](int32_t start, int32_t end, int kind) {
            // As the run's token keeps it: its digits, or its letters less combining accents.
            size_t units = 0;
            for (int32_t k = start; k < end; ++k) {
                const char16_t c = name[k];
                units += (kind == 2 ? isDigit(c) : isNameLetter(c) && !isCombiningMark(c)) ? 1 : 0;
            }
            if (units) add(units, units, false);
        },
        [&](int32_t at) {
            const NameCharIndex token = CharIndexFactory::newCharIndex(name[at], at, 1, 0);
            if (!token.key().empty())
                add(token.rendering(0, 0).size(), token.rendering(0, 1).size(), token.isPolyphone());
        });
    m.variants = polyphones >= 2 ? 4 : polyphones == 1 ? 2 : 1;
    return m;
}

void ContactIndexRecord::finishTokens() {
    bulkLetters_[0] = static_cast<uint8_t>(std::min<size_t>(joinedLength(0, kPrimaryReadings), 255));
    bulkLetters_[1] = static_cast<uint8_t>(std::min<size_t>(joinedLength(0, kAllSecondReadings), 255));
    tokensBuilt_ = true;
}

void ContactIndexRecord::renderTokens(int mode, int variant, std::vector<std::u16string>& out) const {
    out.clear();
    forEachRendering(mode, variant, [&out](size_t, std::u16string_view text) { out.emplace_back(text); });
}

int ContactIndexRecord::polyphoneCount() const {
    int n = 0;
    for (const auto& token : tokens()) n += token.isPolyphone() ? 1 : 0;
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
    forEachRendering(mode, variant, [&](size_t i, std::u16string_view text) {
        if (text.empty()) return;
        out.starts.push_back(static_cast<char16_t>(out.key.size()));
        out.key += text;
        out.spans.push_back(static_cast<char16_t>(tokens()[i].start()));
        out.spans.push_back(static_cast<char16_t>(tokens()[i].length()));
    });
    if (!out.starts.empty()) out.starts.push_back(static_cast<char16_t>(out.key.size()));
}

}  // namespace tallis
