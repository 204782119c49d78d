#pragma once
// The name query done by scanning every key, as lean as a scan can be while answering
// as the engine does: every key of every contact, in the order the engine holds them,
// spelled once when the scan is made and held flat in memory (its spelling for the
// exact check, its sorted grams, the units its words begin with). A query skips the
// keys shorter than the keyword and those with no word that begins with the keyword's
// first unit (no match can begin elsewhere), scores the others by their shared grams,
// checks the scored ones exactly with the engine's own check, ranks them and cuts at the
// engine's count (equal scores in key order, as the engine cuts them), then lists and
// ranks them as the engine lists its candidates. Its answers equal the engine's; tests
// compare the two, and the benchmarks time the engine against it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tallis/search/IndexTable.h"

namespace tallis {

class NameScan {
public:
    // How the engine was loaded: in bulk (insertContact, then buildKeys of letters and
    // of digits: letters of every contact by id, then digits), or contact by contact
    // (addContact in the order given: each contact's every key).
    enum class Loading { kBulk, kOneByOne };

    // Contacts as (person id, name); all enabled, with a number, weighted by `weightOf`
    // (0 without it).
    explicit NameScan(const std::vector<std::pair<int32_t, std::u16string>>& contacts,
                      const std::function<int32_t(int32_t)>& weightOf = {}, Loading loading = Loading::kBulk) {
        std::vector<int32_t> weighted;
        for (const auto& [id, name] : contacts) {
            const int32_t weight = weightOf ? weightOf(id) : 0;
            if (weight > 0) weighted.push_back(id);
            index_.insertContact(id, name, weight, 0, true, true);
        }
        std::sort(weighted.begin(), weighted.end());
        KeyList keys;
        auto addKeys = [&](int32_t id, const ContactIndexRecord& record) {
            const bool isWeighted = std::binary_search(weighted.begin(), weighted.end(), id);
            for (const auto& [text, kind] : keys) addKey(record, id, text, kind, isWeighted);
        };
        if (loading == Loading::kOneByOne) {
            for (const auto& [id, name] : contacts) {
                ContactIndexRecord record(id, name, 0, 0, true, true);
                record.buildCharIndexes();
                SearchEngine::contactKeys(record, 0, keys);
                addKeys(id, record);
            }
            return;
        }
        std::vector<std::pair<int32_t, std::u16string>> byId = contacts;
        std::sort(byId.begin(), byId.end());
        for (unsigned kinds : {2u, 1u}) {
            for (const auto& [id, name] : byId) {
                ContactIndexRecord record(id, name, 0, 0, true, true);
                record.buildCharIndexes();
                keys.clear();
                record.getKeys(keys, kinds);
                addKeys(id, record);
            }
        }
    }

    // Answers as the engine's queryContact with the enabled filter (and the number
    // filter when asked).
    int query(const std::u16string& keyword, std::vector<ISearchResult*>& out, bool numberFilter = false) {
        makeCandidates(keyword, numberFilter);
        return index_.acceptCandidates(candidateValues_, out, 2);
    }
    // The same as values, as the engine's queryContactValues lists them.
    int queryValues(const std::u16string& keyword, SearchResultValues& out, bool numberFilter = false) {
        makeCandidates(keyword, numberFilter);
        return index_.acceptCandidateValues(candidateValues_, out, 2);
    }

    size_t keyCount() const { return keys_.size(); }
    // The memory the scan's own keys take (the flat spellings and grams).
    size_t keyBytes() const {
        return keys_.capacity() * sizeof(Key) + spellings_.capacity() * sizeof(char16_t) +
               keyGrams_.capacity() * sizeof(Gram);
    }

private:
    // The candidates the engine's key store would hand out for the keyword, in its order.
    void makeCandidates(const std::u16string& keyword, bool numberFilter) {
        index_.setKeyword(keyword, 0, true, numberFilter);
        // Weighted contacts score a bonus for keywords of one or two characters.
        const double bonus = keyword.size() <= 2 ? 15.0 - 5.0 * static_cast<double>(keyword.size()) : 0.0;
        grams_.clear();
        makeGrams(keyword.data(), keyword.size(), false, 1000 / 3, grams_);
        if (grams_.size() > 9) grams_.resize(9);
        const double n = static_cast<double>(grams_.size());
        scored_.clear();
        const int32_t length = static_cast<int32_t>(keyword.size());
        const uint64_t first = keyword.empty() ? ~uint64_t{0} : unitBit(keyword[0]);
        for (size_t e = 0; e < keys_.size(); ++e) {
            const Key& key = keys_[e];
            if (key.length < length || !(key.firstUnits & first)) continue;
            int32_t h = 0;
            const Gram* grams = grams_.data();
            const Gram* keyGrams = keyGrams_.data() + key.gramsAt;
            for (size_t g = 0; g < grams_.size(); ++g)
                h += std::binary_search(keyGrams, keyGrams + key.gramCount, grams[g]) ? 1 : 0;
            if (h == 0) continue;
            const IndexTable::Spelling spelling{{spellings_.data() + key.spellingAt, key.spelled},
                                                {spellings_.data() + key.spellingAt + key.spelled, key.starts},
                                                {spellings_.data() + key.spellingAt + key.spelled + key.starts,
                                                 key.starts ? 2u * (key.starts - 1) : 0u},
                                                key.hasChinese};
            if (!index_.matchesSpelling(static_cast<uint32_t>(e), key.slot, key.person, key.kind, spelling)) continue;
            h = std::min(h, key.length);
            const double k = static_cast<double>(key.length);
            const double p = k <= 10 ? 0.2 * k : 3.0 + 0.15 * (k - 10);
            scored_.emplace_back((key.weighted ? bonus : 0.0) + 2.0 * h / (2.0 * (n - h) + p), e);
        }
        std::stable_sort(scored_.begin(), scored_.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const size_t maxCount = static_cast<size_t>(index_.maxCandidates());
        if (scored_.size() > maxCount) scored_.resize(maxCount);
        candidateValues_.clear();
        for (const auto& [score, e] : scored_)
            candidateValues_.push_back({keys_[e].person, keys_[e].kind, static_cast<int32_t>(score * 1000),
                                        keys_[e].slot, static_cast<uint32_t>(e)});
    }

    struct Key {
        int32_t person;
        int32_t kind;
        int32_t slot;
        int32_t length;
        uint64_t firstUnits;  // as unitBit, of each word's first unit
        uint32_t spellingAt;  // in spellings_: the key, its words' starts (closed by its length), their spans
        uint32_t spelled;
        uint32_t starts;  // the words' and the closing one
        uint32_t gramsAt;
        uint32_t gramCount;
        bool hasChinese;
        bool weighted;
    };

    static uint64_t unitBit(char16_t u) { return uint64_t{1} << (u & 63); }

    void addKey(const ContactIndexRecord& record, int32_t id, const std::u16string& text, int kind, bool weighted) {
        Key key{};
        key.person = id;
        key.kind = kind;
        key.slot = index_.slotOf(id);
        key.length = static_cast<int32_t>(text.size());
        key.hasChinese = record.hasChinese();
        key.weighted = weighted;
        // The spelling as the exact check compares it.
        if (kind >= 0 && kind <= 15) {
            const int rendering = kind & 1, variant = kind >> 2;
            record.prepareKey(rendering, variant, prepared_);
            key.spellingAt = static_cast<uint32_t>(spellings_.size());
            key.spelled = static_cast<uint32_t>(prepared_.key.size());
            key.starts = static_cast<uint32_t>(prepared_.starts.size());
            spellings_ += prepared_.key;
            spellings_ += prepared_.starts;
            spellings_ += prepared_.spans;
            for (uint32_t w = 0; w + 1 < key.starts; ++w) key.firstUnits |= unitBit(prepared_.key[prepared_.starts[w]]);
            // A keyword of one unit is matched on the tokens' renderings, where a polyphone
            // of a mixed reading variant is read as in the variant's later polyphones.
            for (const auto& token : record.tokens()) {
                const std::u16string_view r = token.rendering(rendering, variant != 0 ? 1 : 0);
                if (!r.empty()) key.firstUnits |= unitBit(r[0]);
            }
        }
        // Every gram the key is filed under: its grams with wrapping, and "$" before each
        // character after the first.
        gramScratch_.clear();
        makeGrams(text.data(), text.size(), true, 5000 / 3, gramScratch_);
        Gram current{u'$', text.empty() ? u'$' : text[0]};
        for (size_t k = 1; k < text.size(); ++k) {
            if (text[k] != u' ') current = {u'$', text[k]};
            gramScratch_.push_back(current);
        }
        std::sort(gramScratch_.begin(), gramScratch_.end());
        gramScratch_.erase(std::unique(gramScratch_.begin(), gramScratch_.end()), gramScratch_.end());
        key.gramsAt = static_cast<uint32_t>(keyGrams_.size());
        key.gramCount = static_cast<uint32_t>(gramScratch_.size());
        keyGrams_.insert(keyGrams_.end(), gramScratch_.begin(), gramScratch_.end());
        keys_.push_back(key);
    }

    IndexTable index_;
    std::vector<Key> keys_;
    std::u16string spellings_;
    std::vector<Gram> keyGrams_;
    PreparedKey prepared_;
    std::vector<Gram> gramScratch_;
    std::vector<Gram> grams_;
    std::vector<std::pair<double, size_t>> scored_;
    std::vector<SearchEngine::CandidateValue> candidateValues_;
};

}  // namespace tallis
