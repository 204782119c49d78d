// The exact check of a key store candidate: whether the keyword matches the
// contact's name in one key kind, the parts of the name it matches and the
// score. Direct matches score around kBase; rotated ones (a keyword that starts
// at a later word and runs on to the first) between about 1,100 and 1,300.

#include "tallis/search/IndexTable.h"

#include <algorithm>

#include "tallis/search/CharTables.h"

namespace tallis {

namespace {

constexpr int32_t B = IndexTable::kBase;

int32_t wholeTokenBonus(int32_t spanLength) { return spanLength == 1 ? 10 : 15; }

int32_t mixedPenalty(size_t m) { return m == 3 ? 100 : m == 4 ? 50 : 0; }

// A token matched by its first x rendering units (all of them when whole):
// hits that part of its span and returns what it adds to the walk's sum.
int32_t takeRun(SearchResult& result, int32_t spanStart, int32_t spanLength, size_t x, bool whole) {
    result.addHit(spanStart, std::min<int32_t>(static_cast<int32_t>(x), spanLength));
    return whole ? wholeTokenBonus(spanLength) : 3;
}

// How many units of the keyword from i match the key from ks, within [ks, ke).
size_t matchedUnits(std::u16string_view query, size_t i, std::u16string_view key, size_t ks, size_t ke) {
    size_t x = 0;
    while (i + x < query.size() && ks + x < ke && query[i + x] == key[ks + x]) ++x;
    return x;
}

}  // namespace

bool IndexTable::matchResult(SearchResult& result, int32_t slot, int mode, int64_t key) {
    int kind = result.getKeyKind();
    if (kind < 0 || kind > 15) return false;
    const int rendering = kind & 1;
    const bool initialsForm = (kind & 2) != 0;
    const int variant = kind >> 2;
    bool matched = false;
    if (query_.size() == 1) {
        ContactIndexRecord& record = *records_[static_cast<size_t>(slot)];
        record.ensureCharIndexes();
        int32_t score = matchSingleChar(record, rendering, variant, result);
        if (score >= 1) {
            result.setScore(score);
            result.setRotated(false);
            matched = true;
        }
    } else if (prepareKey(slot, rendering, variant, key)) {
        int32_t score = matchDirect(initialsForm, result);
        bool rotated = false;
        if (score < 1 && mode >= 1) {
            result.hits().clear();
            // A turn needs two words and a key as long as the keyword (else none is made,
            // and matchRotated finds nothing).
            if (view_.starts.size() >= 3 && view_.key.size() >= query_.size()) prepareDoubledKey();
            score = matchRotated(initialsForm, result);
            rotated = true;
        }
        if (score >= 1) {
            result.setScore(score);
            result.setRotated(rotated);
            matched = true;
        }
    }
    if (matched && slotChecks_[static_cast<size_t>(slot)].marked)
        widenHitsOverMarks(result, *records_[static_cast<size_t>(slot)]);
    return matched;
}

// A token of a name written with combining accents (e + U+0301) spells its letters
// without them, so a hit on it counts letters. Such a hit becomes the name units of
// that many letters from the token's start, with the accents that follow them.
void IndexTable::widenHitsOverMarks(SearchResult& result, ContactIndexRecord& record) const {
    const std::u16string& name = record.record().getName();
    if (std::none_of(name.begin(), name.end(), isCombiningMark)) return;
    record.ensureCharIndexes();
    std::vector<int16_t>& hits = result.hits();
    for (size_t h = 0; h + 1 < hits.size(); h += 2) {
        const auto& tokens = record.tokens();
        auto token = std::find_if(tokens.begin(), tokens.end(), [&](const auto& t) { return t.start() == hits[h]; });
        if (token == tokens.end()) continue;
        const size_t start = static_cast<size_t>(token->start());
        const size_t end = std::min(name.size(), start + static_cast<size_t>(token->length()));
        if (std::none_of(name.begin() + static_cast<std::ptrdiff_t>(start),
                         name.begin() + static_cast<std::ptrdiff_t>(end), isCombiningMark))
            continue;
        size_t letters = static_cast<size_t>(std::max<int16_t>(hits[h + 1], 0));
        size_t at = start;
        while (at < end && (letters > 0 || isCombiningMark(name[at]))) {
            if (!isCombiningMark(name[at])) --letters;
            ++at;
        }
        hits[h + 1] = static_cast<int16_t>(at - start);
    }
}

int32_t IndexTable::matchSingleChar(const ContactIndexRecord& record, int rendering, int variant,
                                    SearchResult& result) const {
    const auto& tokens = record.tokens();
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::u16string_view text = tokens[i].rendering(rendering, variant != 0 ? 1 : 0);
        if (text.empty()) return 0;
        if (text[0] == query_[0]) {
            result.addHit(tokens[i].start(), tokens[i].length());
            return i == 0 ? B + 400 : B + 200;
        }
    }
    return 0;
}

bool IndexTable::prepareKey(int32_t slot, int rendering, int variant, int64_t key) {
    key2_.clear();
    starts2_.clear();
    spans2_.clear();
    if (given_) {
        view_ = {given_->key, given_->starts, given_->spans};
        hasChinese_ = given_->hasChinese;
        return !view_.starts.empty();
    }
    // Keys the record had before its name changed stay in the store; their
    // spelling is not the current one.
    if (key >= static_cast<int64_t>(slotChecks_[static_cast<size_t>(slot)].firstKey) &&
        store_->spelling(static_cast<uint32_t>(key), view_.key, view_.starts, view_.spans, hasChinese_))
        return !view_.starts.empty();
    ContactIndexRecord& record = *records_[static_cast<size_t>(slot)];
    record.ensureCharIndexes();
    hasChinese_ = record.hasChinese();
    record.prepareKey(rendering, variant, scratchKey_);
    view_ = {scratchKey_.key, scratchKey_.starts, scratchKey_.spans};
    return !view_.starts.empty();
}

// The doubled key of rotated matches, built only when the direct stages fail.
void IndexTable::prepareDoubledKey() {
    const std::u16string_view key_ = view_.key;
    const std::u16string_view starts_ = view_.starts;
    const std::u16string_view spans_ = view_.spans;
    const size_t n = starts_.size() - 1;
    key2_.assign(key_);
    key2_.append(key_);
    const size_t length = key_.size();
    for (size_t j = 0; j < n; ++j) starts2_.push_back(starts_[j]);
    for (size_t j = 0; j < n; ++j) starts2_.push_back(static_cast<char16_t>(length + starts_[j]));
    starts2_.push_back(static_cast<char16_t>(2 * length));
    spans2_.assign(spans_);
    spans2_.append(spans_);
}

// Walks the tokens from t while keyword units remain, hitting what they cover.
int32_t IndexTable::coveringWalk(std::u16string_view starts, std::u16string_view spans, size_t t, size_t tokenCount,
                                 bool rotated, SearchResult& result, size_t& lastToken, bool& atBoundary) const {
    int32_t r = static_cast<int32_t>(query_.size());
    int32_t acc = 0;
    size_t j = t;
    for (; j < tokenCount; ++j) {
        const int32_t spanStart = spans[2 * j], spanLength = spans[2 * j + 1];
        if (r >= 1) result.addHit(spanStart, r < spanLength ? r : spanLength);
        r -= starts[j + 1] - starts[j];
        if (r >= 0)
            acc += wholeTokenBonus(spanLength);
        else if (rotated || spanLength > 1)
            acc += 3;
        if (r <= 0) break;
    }
    lastToken = j < tokenCount ? j : tokenCount - 1;
    atBoundary = r == 0;
    return acc;
}

int32_t IndexTable::mixedWalk(size_t t, bool shortcut, int32_t penalty, SearchResult& result) const {
    const std::u16string_view key_ = view_.key;
    const std::u16string_view starts_ = view_.starts;
    const std::u16string_view spans_ = view_.spans;
    const size_t n = starts_.size() - 1;
    const size_t m = query_.size();
    const int32_t nn = static_cast<int32_t>(n);
    result.hits().clear();
    int32_t acc = 0;
    size_t i = 0;
    bool partlyMulti = false;
    auto chinesePartial = [&]() { return hasChinese_ && partlyMulti; };
    for (size_t j = t; j < n; ++j) {
        const size_t ks = static_cast<size_t>(starts_[j]);
        const size_t ke = static_cast<size_t>(starts_[j + 1]);
        const int32_t spanStart = spans_[2 * j], spanLength = spans_[2 * j + 1];
        if (query_[i] != key_[ks]) return 0;
        if (shortcut && j + 1 < n && key_[ks + 1] == key_[static_cast<size_t>(starts_[j + 1])]) {
            result.addHit(spanStart, spanLength);
            if (++i == m) {  // finish by initial
                acc += 6;
                if (t == 0) return B + 200 + acc - nn - (chinesePartial() ? 150 : penalty);
                return B + 50 + acc - nn - penalty;
            }
            continue;
        }
        const size_t x = matchedUnits(query_, i, key_, ks, ke);
        const bool whole = ks + x == ke;
        if (i + x == m) {  // finish by syllable
            acc += takeRun(result, spanStart, spanLength, x, whole);
            if (j == n - 1 && t == 0) return B + 400 + acc - nn - (chinesePartial() ? 300 : penalty);
            if (t == 0) return B + 200 + acc - nn - (chinesePartial() ? 150 : penalty);
            if (spanLength > 1 || j > t) return B + 50 + acc - nn - penalty;
            return 0;
        }
        if (!whole) partlyMulti = partlyMulti || x > 1;
        acc += takeRun(result, spanStart, spanLength, x, whole);
        i += x;
    }
    return 0;
}

int32_t IndexTable::matchDirect(bool initialsForm, SearchResult& result) const {
    const std::u16string_view key_ = view_.key;
    const std::u16string_view starts_ = view_.starts;
    const std::u16string_view spans_ = view_.spans;
    const size_t n = starts_.size() - 1;
    const size_t m = query_.size();
    const size_t length = key_.size();
    const int32_t nn = static_cast<int32_t>(n);
    const int32_t mm = static_cast<int32_t>(m);
    auto hitTokens = [&](size_t from, size_t to) {
        for (size_t j = from; j < to; ++j) result.addHit(spans_[2 * j], spans_[2 * j + 1]);
    };

    // D1: initials.
    if (initialsForm) {
        std::u16string initials;
        for (size_t j = 0; j < n; ++j) initials.push_back(key_[static_cast<size_t>(starts_[j])]);
        if (initials.size() >= m) {
            for (size_t p = 0; p + m <= initials.size(); ++p) {
                if (initials.compare(p, m, query_) != 0) continue;
                if (p == 0 && m == initials.size()) {
                    hitTokens(0, n);
                    return B + 500;
                }
                hitTokens(p, p + m);
                return (p == 0 ? B + 400 : B + 200) + 6 * mm - nn;
            }
        }
    }

    // D2: the full key from a token start.
    result.hits().clear();
    if (length < m) return 0;
    for (size_t t = 0; t < n && static_cast<size_t>(starts_[t]) + m <= length; ++t) {
        if (key_.compare(static_cast<size_t>(starts_[t]), m, query_) != 0) continue;
        if (t == 0 && m == length) {
            hitTokens(0, n);
            return 2 * B;
        }
        size_t last = 0;
        bool boundary = false;
        int32_t acc = coveringWalk(starts_, spans_, t, n, false, result, last, boundary);
        if (t == 0) {
            if (boundary) return B + 400 + acc - nn;
            if (last == 0 && hasChinese_) return B + 200 + acc - nn;
            return B + 300 + acc - nn;
        }
        if (boundary) return B + 200 + acc - nn;
        if (m <= 3 && last - t <= 1 && spans_[2 * t + 1] == 1) return B + acc - nn;
        return B + 100 + acc - nn;
    }

    // D3: initials mixed with syllables.
    if (n < 2 || m < 3) return 0;
    const int32_t penalty = mixedPenalty(m);
    for (size_t t = 0; t < n; ++t) {
        if (query_[0] != key_[static_cast<size_t>(starts_[t])]) continue;
        if (int32_t score = mixedWalk(t, true, penalty, result); score >= 1) return score;
        if (int32_t score = mixedWalk(t, false, penalty, result); score >= 1) return score;
    }
    result.hits().clear();
    return 0;
}

int32_t IndexTable::rotatedMixedWalk(size_t t, int32_t penalty, SearchResult& result) const {
    const size_t n = view_.starts.size() - 1;
    const size_t m = query_.size();
    const int32_t nn = static_cast<int32_t>(n);
    const size_t lastOfTurn = t + n - 1;
    result.hits().clear();
    int32_t acc = 0;
    size_t i = 0;
    for (size_t j = t; j <= lastOfTurn; ++j) {
        const size_t ks = static_cast<size_t>(starts2_[j]);
        const size_t ke = static_cast<size_t>(starts2_[j + 1]);
        const int32_t spanStart = spans2_[2 * j], spanLength = spans2_[2 * j + 1];
        if (query_[i] != key2_[ks]) return 0;
        if (j < lastOfTurn && key2_[ks + 1] == key2_[static_cast<size_t>(starts2_[j + 1])]) {
            result.addHit(spanStart, spanLength);
            if (++i == m) return 1106 + acc - nn - penalty;  // finish by initial
            acc += 6;
            continue;
        }
        const size_t x = matchedUnits(query_, i, key2_, ks, ke);
        const bool whole = ks + x == ke;
        acc += takeRun(result, spanStart, spanLength, x, whole);
        if (i + x == m) return (j == lastOfTurn ? 1200 : 1100) + acc - nn - penalty;  // finish by syllable
        i += x;
    }
    return 0;
}

int32_t IndexTable::matchRotated(bool initialsForm, SearchResult& result) const {
    const std::u16string_view key_ = view_.key;
    const std::u16string_view starts_ = view_.starts;
    const size_t n = starts_.size() - 1;
    const size_t m = query_.size();
    const size_t length = key_.size();
    const int32_t nn = static_cast<int32_t>(n);
    const int32_t mm = static_cast<int32_t>(m);
    if (n < 2 || length < m || key2_.empty()) return 0;
    auto hitTokens = [&](size_t from, size_t count) {
        for (size_t j = from; j < from + count; ++j) result.addHit(spans2_[2 * j], spans2_[2 * j + 1]);
    };

    // R1: initials across the end of the name.
    if (initialsForm && m <= n) {
        std::u16string initials;
        for (size_t j = 0; j < 2 * n; ++j) initials.push_back(key2_[static_cast<size_t>(starts2_[j])]);
        for (size_t p = 1; p < n; ++p) {
            if (p + m <= n || p + m > 2 * n) continue;
            if (initials.compare(p, m, query_) != 0) continue;
            if (m == n) {
                hitTokens(p, n);
                return 1250;
            }
            hitTokens(p, m);
            return 1200 + 6 * mm - nn;
        }
    }

    // R2: the full key across the end of the name.
    result.hits().clear();
    for (size_t t = 1; t < n; ++t) {
        const size_t start = static_cast<size_t>(starts2_[t]);
        if (start + m > 2 * length) break;
        if (start + m <= length) continue;
        if (key2_.compare(start, m, query_) != 0) continue;
        if (m == length) {
            hitTokens(t, n);
            return 1300;
        }
        size_t last = 0;
        bool boundary = false;
        int32_t acc = coveringWalk(starts2_, spans2_, t, 2 * n, true, result, last, boundary);
        return (boundary ? 1200 : 1150) + acc - nn;
    }

    // R3: initials mixed with syllables, one full turn.
    if (m < 3) return 0;
    const int32_t penalty = mixedPenalty(m);
    for (size_t t = 1; t < n; ++t) {
        if (t + m <= n || query_[0] != key2_[static_cast<size_t>(starts2_[t])]) continue;
        if (int32_t score = rotatedMixedWalk(t, penalty, result); score >= 1) return score;
    }
    result.hits().clear();
    return 0;
}

// A walk as the mixed walk without its shortcut, where a syllable the keyword
// goes on past may be taken by any prefix of one unit or more, longest first,
// so that "ba" + "hong" typed as 22 4664 is not lost to 224 read as "bai".
// Each alignment scores as the mixed walk scores it: a syllable taken by part
// of its rendering counts as a run that stops there.
int32_t IndexTable::prefixWalk(size_t t, size_t j, size_t i, int32_t acc, bool partlyMulti, int32_t penalty,
                               SearchResult& result) {
    const std::u16string_view key_ = view_.key;
    const std::u16string_view starts_ = view_.starts;
    const std::u16string_view spans_ = view_.spans;
    const size_t n = starts_.size() - 1;
    const size_t m = query_.size();
    const int32_t nn = static_cast<int32_t>(n);
    uint8_t& deadEnd = prefixDeadEnds_[j * (m + 1) + i];
    if (deadEnd) return 0;
    const size_t ks = static_cast<size_t>(starts_[j]);
    const size_t ke = static_cast<size_t>(starts_[j + 1]);
    const int32_t spanStart = spans_[2 * j], spanLength = spans_[2 * j + 1];
    if (query_[i] == key_[ks]) {
        const size_t longest = matchedUnits(query_, i, key_, ks, ke);
        const size_t hitsBefore = result.hits().size();
        if (i + longest == m) {  // the keyword ends in this syllable
            const bool whole = ks + longest == ke;
            const int32_t total = acc + takeRun(result, spanStart, spanLength, longest, whole);
            const bool chinesePartial = hasChinese_ && partlyMulti;
            if (j == n - 1 && t == 0) return B + 400 + total - nn - (chinesePartial ? 300 : penalty);
            if (t == 0) return B + 200 + total - nn - (chinesePartial ? 150 : penalty);
            if (spanLength > 1 || j > t) return B + 50 + total - nn - penalty;
            result.hits().resize(hitsBefore);
        }
        if (j + 1 < n) {
            for (size_t x = i + longest == m ? longest - 1 : longest; x >= 1; --x) {
                const bool whole = ks + x == ke;
                const int32_t added = takeRun(result, spanStart, spanLength, x, whole);
                if (int32_t score =
                        prefixWalk(t, j + 1, i + x, acc + added, partlyMulti || (!whole && x > 1), penalty, result);
                    score >= 1)
                    return score;
                result.hits().resize(hitsBefore);
            }
        }
    }
    deadEnd = 1;
    return 0;
}

int32_t IndexTable::matchByPrefixes(SearchResult& result) {
    const std::u16string_view key_ = view_.key;
    const std::u16string_view starts_ = view_.starts;
    if (starts_.size() < 3 || query_.size() < 3 || key_.size() < query_.size()) return 0;
    const size_t n = starts_.size() - 1;
    const size_t m = query_.size();
    const int32_t penalty = mixedPenalty(m);
    for (size_t t = 0; t < n; ++t) {
        if (query_[0] != key_[static_cast<size_t>(starts_[t])]) continue;
        prefixDeadEnds_.assign(n * (m + 1), 0);  // how a walk may finish depends on where it started
        result.hits().clear();
        if (int32_t score = prefixWalk(t, t, 0, 0, false, penalty, result); score >= 1) return score;
    }
    result.hits().clear();
    return 0;
}

}  // namespace tallis
