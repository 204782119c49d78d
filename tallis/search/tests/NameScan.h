#pragma once
// The name query done by scanning: every key of every contact, in the order
// the engine holds them, is checked exactly, scored by its shared grams, ranked
// and cut at the engine's count (equal scores in key order, as the engine cuts
// them), then listed and ranked as the engine lists its candidates. Its answers
// equal the engine's; tests and the benchmark compare the two.

#include <algorithm>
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
        for (const auto& [id, name] : contacts) {
            const int32_t weight = weightOf ? weightOf(id) : 0;
            if (weight > 0) weighted_.push_back(id);
            index_.insertContact(id, name, weight, 0, true, true);
        }
        std::sort(weighted_.begin(), weighted_.end());
        auto addKeys = [this](int32_t id, const KeyList& keys) {
            for (const auto& [text, kind] : keys)
                keys_.push_back({id, kind, index_.slotOf(id), static_cast<int32_t>(text.size()), gramsOf(text)});
        };
        KeyList keys;
        if (loading == Loading::kOneByOne) {
            for (const auto& [id, name] : contacts) {
                ContactIndexRecord record(id, name, 0, 0, true, true);
                record.buildCharIndexes();
                SearchEngine::contactKeys(record, 0, keys);
                addKeys(id, keys);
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
                addKeys(id, keys);
            }
        }
    }

    // Answers as the engine's queryContact with the enabled filter (and the number
    // filter when asked).
    int query(const std::u16string& keyword, std::vector<ISearchResult*>& out, bool numberFilter = false) {
        index_.setKeyword(keyword, 0, true, numberFilter);
        // Weighted contacts score a bonus for keywords of one or two characters.
        const double bonus = keyword.size() <= 2 ? 15.0 - 5.0 * static_cast<double>(keyword.size()) : 0.0;
        std::vector<Gram> grams;
        makeGrams(keyword.data(), keyword.size(), false, 1000 / 3, grams);
        if (grams.size() > 9) grams.resize(9);
        const double n = static_cast<double>(grams.size());
        scored_.clear();
        const int32_t length = static_cast<int32_t>(keyword.size());
        for (size_t e = 0; e < keys_.size(); ++e) {
            const Key& key = keys_[e];
            if (key.length < length) continue;  // never handed out
            if (!index_.matchesKeyword(static_cast<uint32_t>(e), key.slot, key.person, key.kind)) continue;
            int32_t h = 0;
            for (const Gram& g : grams) h += std::binary_search(key.grams.begin(), key.grams.end(), g) ? 1 : 0;
            if (h == 0) continue;
            h = std::min(h, key.length);
            const double k = static_cast<double>(key.length);
            const double p = k <= 10 ? 0.2 * k : 3.0 + 0.15 * (k - 10);
            const bool weighted = std::binary_search(weighted_.begin(), weighted_.end(), key.person);
            scored_.emplace_back((weighted ? bonus : 0.0) + 2.0 * h / (2.0 * (n - h) + p), e);
        }
        std::stable_sort(scored_.begin(), scored_.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const size_t maxCount = static_cast<size_t>(index_.maxCandidates());
        if (scored_.size() > maxCount) scored_.resize(maxCount);
        candidateValues_.clear();
        for (const auto& [score, e] : scored_)
            candidateValues_.push_back({keys_[e].person, keys_[e].kind, static_cast<int32_t>(score * 1000),
                                        keys_[e].slot, static_cast<uint32_t>(e)});
        return index_.acceptCandidates(candidateValues_, out, 2);
    }

    size_t keyCount() const { return keys_.size(); }

private:
    struct Key {
        int32_t person;
        int32_t kind;
        int32_t slot;
        int32_t length;
        std::vector<Gram> grams;  // sorted
    };

    // Every gram a key is filed under: its grams with wrapping, and "$" before
    // each character after the first.
    static std::vector<Gram> gramsOf(const std::u16string& key) {
        std::vector<Gram> grams;
        makeGrams(key.data(), key.size(), true, 5000 / 3, grams);
        Gram current{u'$', key.empty() ? u'$' : key[0]};
        for (size_t k = 1; k < key.size(); ++k) {
            if (key[k] != u' ') current = {u'$', key[k]};
            grams.push_back(current);
        }
        std::sort(grams.begin(), grams.end());
        grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
        return grams;
    }

    IndexTable index_;
    std::vector<int32_t> weighted_;  // sorted ids
    std::vector<Key> keys_;
    std::vector<std::pair<double, size_t>> scored_;
    std::vector<SearchEngine::CandidateValue> candidateValues_;
};

}  // namespace tallis
