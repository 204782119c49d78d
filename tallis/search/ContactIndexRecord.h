#pragma once
// A contact record together with the tokens of its name; turns the tokens
// into the keys the key store indexes and the matcher compares.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tallis/search/ContactRecord.h"
#include "tallis/search/NameCharIndex.h"

namespace tallis {

// Which polyphonic characters are spelled in their second reading (bits 2-3 of a key kind).
enum ReadingVariant : int {
    kPrimaryReadings = 0,
    kAllSecondReadings = 1,
    kSecondPolyphoneOnly = 2,
    kFirstPolyphoneOnly = 3,
};

using KeyList = std::vector<std::pair<std::u16string, int>>;

// The spelling the exact check compares for one rendering and reading variant:
// the non-empty renderings joined without separators, where each begins, and
// the (start, length) of each one's token in the name.
struct PreparedKey {
    std::u16string key;
    std::u16string starts;  // closed by the key's length
    std::u16string spans;
};

class ContactIndexRecord {
public:
    ContactIndexRecord(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                       bool hasNumber);
    // Its tokens point into text it holds: moved, never copied.
    ContactIndexRecord(const ContactIndexRecord&) = delete;
    ContactIndexRecord& operator=(const ContactIndexRecord&) = delete;
    ContactIndexRecord(ContactIndexRecord&&) = default;
    ContactIndexRecord& operator=(ContactIndexRecord&&) = default;

    // Cuts the name into tokens (the token list is made anew).
    void buildCharIndexes();
    void clearCharIndexes() {
        tokenBytes_.reset();
        tokenCount_ = {};
        tokensBuilt_ = false;
        hasChinese_ = false;
    }
    // The name index keeps a record's tokens between queries, so that checking a
    // candidate does not cut the name again; a rename clears them.
    void ensureCharIndexes() {
        if (!tokensBuilt_) buildCharIndexes();
    }
    bool charIndexesBuilt() const { return tokensBuilt_; }
    // What forEachKey's keys are made of, found without cutting the tokens: how many
    // reading variants, and per variant the words (non-empty letter renderings) and their
    // letters. A load measures every record before it makes any key.
    struct KeyMeasure {
        int variants = 1;
        std::array<size_t, 4> words{}, letters{};
    };
    KeyMeasure measureKeys() const;
    // Bulk keys: kinds 0 letters and digits, 1 digits only, 2 letters only.
    void getKeys(KeyList& out, unsigned kinds) const;
    // Strings a record's keys are made in, reused from record to record.
    struct KeyScratch {
        std::u16string lettersFull, lettersInitials, digitsFull, digitsInitials;
    };
    // Calls fn(key, kind) for each bulk key, in getKeys' order; the key lives in scratch
    // until the next call.
    // Bulk keys are made of the reading variants whose letters run no longer.
    static constexpr size_t kMaxBulkKey = 63;
    template <typename Fn>
    void forEachBulkKey(unsigned kinds, KeyScratch& scratch, Fn&& fn) const {
        auto append = [&](int variant, int kindBase) {
            // A variant whose letters run longer is left out.
            if (bulkLettersLength(variant) > kMaxBulkKey) return;
            if (kinds < 2) {
                joinRenderings(1, variant, SIZE_MAX, scratch.digitsFull, scratch.digitsInitials);
                fn(std::u16string_view(scratch.digitsFull), kindBase + 1);
                fn(std::u16string_view(scratch.digitsInitials), kindBase + 3);
            }
            if (kinds == 0 || kinds == 2) {
                joinRenderings(0, variant, SIZE_MAX, scratch.lettersFull, scratch.lettersInitials);
                fn(std::u16string_view(scratch.lettersFull), kindBase + 0);
                fn(std::u16string_view(scratch.lettersInitials), kindBase + 2);
            }
        };
        append(kPrimaryReadings, 0);
        if (polyphoneCount() > 0) append(kAllSecondReadings, 4);
    }
    // Calls fn(key, kind) for every key of every kind (letters and digits, full and
    // initials, of each reading variant the polyphones give), keys cut at maxLength.
    template <typename Fn>
    void forEachKey(size_t maxLength, KeyScratch& scratch, Fn&& fn) const {
        auto addVariant = [&](int variant, int kindBase) {
            joinRenderings(0, variant, maxLength, scratch.lettersFull, scratch.lettersInitials);
            joinRenderings(1, variant, maxLength, scratch.digitsFull, scratch.digitsInitials);
            fn(std::u16string_view(scratch.lettersFull), kindBase + 0);
            fn(std::u16string_view(scratch.lettersInitials), kindBase + 2);
            fn(std::u16string_view(scratch.digitsFull), kindBase + 1);
            fn(std::u16string_view(scratch.digitsInitials), kindBase + 3);
        };
        addVariant(kPrimaryReadings, 0);
        const int polyphones = polyphoneCount();
        if (polyphones >= 1) addVariant(kAllSecondReadings, 4);
        if (polyphones >= 2) {
            addVariant(kFirstPolyphoneOnly, 12);
            addVariant(kSecondPolyphoneOnly, 8);
        }
    }
    // joinedLength(0, variant) of the two variants bulk keys are made of, kept when the
    // tokens are cut (every bulk load asks for it several times); past 255 it reads 255.
    size_t bulkLettersLength(int variant) const {
        return tokensBuilt_ ? bulkLetters_[variant == kPrimaryReadings ? 0 : 1]
                            : std::min<size_t>(joinedLength(0, variant), 255);
    }
    // The length of the renderings of a reading variant joined with one space between.
    size_t joinedLength(int mode, int variant) const {
        size_t length = 0, count = 0;
        forEachRendering(mode, variant, [&](size_t, std::u16string_view text) {
            length += text.size();
            ++count;
        });
        return count ? length + count - 1 : 0;
    }
    // The renderings (mode 0 letters, 1 digits) of a reading variant joined with one
    // space between (empty ones too) and cut at maxLength, and the initials of that
    // (the first unit of each word begun before the cut). Returns the length before the cut.
    size_t joinRenderings(int mode, int variant, size_t maxLength, std::u16string& full,
                          std::u16string& initials) const {
        full.clear();
        initials.clear();
        bool first = true;
        forEachRendering(mode, variant, [&](size_t, std::u16string_view text) {
            if (!first) full.push_back(u' ');
            first = false;
            if (!text.empty() && full.size() < maxLength) initials.push_back(text[0]);
            full += text;
        });
        const size_t length = full.size();
        if (length > maxLength) full.resize(maxLength);
        return length;
    }

    // Each token's rendering (mode 0 letters, 1 digits) in a reading variant.
    void renderTokens(int mode, int variant, std::vector<std::u16string>& out) const;
    // Calls fn(token position, rendering) for each token in a reading variant,
    // without copying the renderings.
    template <typename Fn>
    void forEachRendering(int mode, int variant, Fn&& fn) const {
        int polyphonesBefore = 0;
        const std::span<const NameCharIndex> all = tokens();
        for (size_t i = 0; i < all.size(); ++i) {
            const NameCharIndex& token = all[i];
            int alternate = 0;
            if (token.isPolyphone()) alternate = secondReading(variant, polyphonesBefore++) ? 1 : 0;
            fn(i, token.rendering(mode, alternate));
        }
    }
    // Whether a variant spells the polyphone that follows that many others in its second reading.
    static bool secondReading(int variant, int polyphonesBefore) {
        return variant == kAllSecondReadings || (variant == kFirstPolyphoneOnly && polyphonesBefore == 0) ||
               (variant == kSecondPolyphoneOnly && polyphonesBefore == 1);
    }
    int polyphoneCount() const;
    // The compared spelling of a rendering (0 letters, 1 digits) and reading variant.
    void prepareKey(int mode, int variant, PreparedKey& out) const;

    ContactRecord& record() { return record_; }
    const ContactRecord& record() const { return record_; }
    std::span<const NameCharIndex> tokens() const {
        return {std::launder(reinterpret_cast<const NameCharIndex*>(tokenBytes_.get())), tokenCount_.value};
    }
    bool hasChinese() const { return hasChinese_; }

    // Book-keeping of the name index: the record's dense slot in the key store,
    // how its keys were made and how many it has there (the store's number of its first
    // key is the name index's, by slot).
    int32_t slot = -1;

private:
    // The tokens' count, kept beside the small fields below so that the record takes 80
    // bytes (a record per contact); a record moved from keeps none.
    struct TokenCount {
        uint32_t value = 0;
        TokenCount() = default;
        TokenCount(TokenCount&& other) noexcept : value(std::exchange(other.value, 0)) {}
        TokenCount& operator=(TokenCount&& other) noexcept {
            value = std::exchange(other.value, 0);
            return *this;
        }
    } tokenCount_;

public:
    // A record's keys come from one load or one rename: at most 16 of them.
    uint16_t keyCount = 0;
    uint8_t keyPath = 0;  // the paths its keys came from (bits; 0 none)

private:
    bool hasChinese_ = false;
    bool tokensBuilt_ = false;
    uint8_t bulkLetters_[2] = {0, 0};  // see bulkLettersLength

    // The tokens' keys' lengths, and the tokens marked built.
    void finishTokens();
    ContactRecord record_;  // held in place: one allocation per contact, not two
    // The tokens, then the digit and letter runs' text they point at, in one allocation.
    std::unique_ptr<std::byte[]> tokenBytes_;
};
static_assert(sizeof(ContactIndexRecord) == 80);
static_assert(std::is_trivially_copyable_v<NameCharIndex> && std::is_trivially_destructible_v<NameCharIndex>);

}  // namespace tallis
