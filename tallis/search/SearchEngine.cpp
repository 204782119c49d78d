#include "tallis/search/SearchEngine.h"

#include <algorithm>
#include <span>
#include <utility>

namespace tallis {

namespace {

// The first units of a match in a spelling of n words (starts[t] each word's first unit,
// starts[n] the end): a word's first unit a, then b the same word's next unit or the next
// word's first (a match may run on to the first word), then c found from b alike.
// first(a) and second(b) answer whether to go on from that unit; third(c) is told each c.
template <typename Starts, typename First, typename Second, typename Third>
void forEachMatchStart(const Starts& starts, size_t n, First&& first, Second&& second, Third&& third) {
    auto nextWord = [n](size_t w) { return w + 1 == n ? 0 : w + 1; };
    auto from = [&](uint32_t b, size_t w) {
        if (!second(b)) return;
        if (b + 1 < starts[w + 1]) third(static_cast<uint32_t>(b + 1));
        third(static_cast<uint32_t>(starts[nextWord(w)]));
    };
    for (size_t t = 0; t < n; ++t) {
        const uint32_t a = starts[t];
        if (!first(a)) continue;
        if (a + 1 < starts[t + 1]) from(a + 1, t);
        from(starts[nextWord(t)], nextWord(t));
    }
}

constexpr const char* kAlphabets[] = {
    "abcdefghijklmnopqrstuvwxyz1234567890$ ",
    "abcdefghijklmnopqrstuvwxyz1234567890-;,./*#$ ",
};
static_assert(std::string_view(kAlphabets[0]).size() <= 64 && std::string_view(kAlphabets[1]).size() <= 64,
              "a triple's code keeps its last unit's place in 6 bits");
constexpr size_t kMaxKeyLength = 399;
constexpr size_t kKeyGramLimit = 5000 / 3;  // a gram and its separator take three units
constexpr size_t kKeywordGramLimit = 1000 / 3;
constexpr size_t kMaxKeywordGrams = 9;
constexpr size_t kBitsFrom = 1024;  // postings before a list keeps bits
// Past this many keyword grams the answer reaches down to keys that share few
// of them, and skipping lists costs more than counting them (measured on the
// benchmark's books).
constexpr int kMaxGramsForSkipping = 7;

}  // namespace

void KeyStoreOwner::setSlot(int32_t slot, const IContactRecord* record) {
    if (slot < 0) return;
    if (static_cast<size_t>(slot) >= flags_.size()) flags_.resize(static_cast<size_t>(slot) + 1, 0);
    uint8_t flags = 0;
    if (record) {
        flags = kLive;
        if (record->isEnabled()) flags |= kEnabled;
        if (record->hasNumber()) flags |= kHasNumber;
        if (record->getWeight() > 0) flags |= kWeighted;
        if (record->getTag() != 0) flags |= kTagged;
    }
    uint8_t& old = flags_[static_cast<size_t>(slot)];
    weighted_ += ((flags & kWeighted) ? 1 : 0) - ((old & kWeighted) ? 1 : 0);
    old = flags;
}

namespace {

// The grams of a key, in order: each unit after the one before it (`start` before the
// first), each word's initial after the initial of the word before it, and, with `wrap`,
// the last word's initial (or the last unit) before the first. Words are told apart by the
// key's spaces; unitAt(i) gives what is emitted for unit i (the unit itself, its letter's
// place, or both).
template <class UnitAt, class Unit, class Emit>
void cutGrams(const char16_t* s, size_t n, UnitAt&& unitAt, Unit start, bool wrap, Emit&& emit) {
    Unit previous = start;
    Unit wordInitial = unitAt(0);
    bool spaceSeen = false;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] == u' ') {
            if (i >= 1 && i + 1 < n) {
                emit(wordInitial, unitAt(i + 1));
                wordInitial = unitAt(i + 1);
            }
            spaceSeen = true;
        } else {
            emit(previous, unitAt(i));
            previous = unitAt(i);
        }
    }
    if (wrap) {
        if (spaceSeen)
            emit(wordInitial, unitAt(0));
        else if (n >= 2)
            emit(unitAt(n - 1), unitAt(0));
    }
}

// The units a "$" gram goes before in a key's lists: every unit after the first, which
// can also begin a match (a space stands for the unit before it). Most repeat within a
// key; each is emitted once by its letter's place (under 64), a unit outside the
// alphabet (place < 0) every time.
template <class Emit>
void cutDollarGrams(const char16_t* s, const int8_t* pos, size_t n, Emit&& emit) {
    uint64_t listed = s[0] != u' ' && pos[0] >= 0 ? uint64_t{1} << pos[0] : 0;
    size_t current = 0;
    for (size_t k = 1; k < n; ++k) {
        if (s[k] != u' ') current = k;
        if (pos[current] >= 0) {
            const uint64_t bit = uint64_t{1} << pos[current];
            if (listed & bit) continue;
            listed |= bit;
        }
        emit(current);
    }
}

}  // namespace

bool makeGrams(const char16_t* s, size_t n, bool wrap, size_t maxGrams, std::vector<Gram>& out) {
    out.clear();
    if (n == 0) return true;
    bool complete = true;
    auto unitAt = [s](size_t i) { return s[i]; };
    cutGrams(s, n, unitAt, u'$', wrap, [&](char16_t a, char16_t b) {
        if (out.size() >= maxGrams) {
            complete = false;
            return;
        }
        out.push_back({a, b});
    });
    return complete;
}

int hashCompareStr_u16char(const std::u16string& gram, const GramRecord& record) {
    return gram.compare(record.gram) < 0 ? -1 : (gram == record.gram ? 0 : 1);
}

int hashCompareRecord_u16char(const GramRecord& a, const GramRecord& b) { return hashCompareStr_u16char(a.gram, b); }

namespace {
// The kept sets of short keywords. The dial pad's (digits only) are kept apart from the
// others, so that letter searches, which may ask for any of hundreds of short keywords, never
// push out the sets the dial pad makes ahead: every keyword of one or two digits has room.
constexpr size_t kKeptDigitEntries = 1 << 21;  // 24 MiB of entries at most (12 bytes each)
constexpr size_t kKeptOtherShortEntries = 1 << 20;
// Of longer keywords, every set with a fitting key: a small set is cheap to keep, and a
// keyword typed again (or one key more) then finds it instead of making it on the press.
constexpr size_t kKeptLongEntries = 1 << 22;  // 48 MiB at most (listed keys and fitting ones 12 bytes)
constexpr size_t kKeepLongFrom = 1;

bool digitsOnly(std::u16string_view keyword) {
    return std::all_of(keyword.begin(), keyword.end(), [](char16_t u) { return u >= u'0' && u <= u'9'; });
}
// The most keys makeRankedSet keeps room for between sets (1 MiB of scratch).
constexpr size_t kKeptScratchEntries = 1 << 16;
// The keys a set lists are gathered in scratch of 8 bytes a key, kept for sets up to this
// size (the dial pad's sets of one digit, made ahead, list some ten thousand each).
constexpr size_t kKeptPickedEntries = 1 << 12;
}  // namespace

SearchEngine::SearchEngine(int alphabetIndex, KeyStoreOwner* owner)
    : owner_(owner),
      digitSets_(kKeptDigitSets, kKeptDigitEntries),
      otherShortSets_(kKeptOtherShortSets, kKeptOtherShortEntries),
      longSets_(kKeptLongSets, kKeptLongEntries) {
    alphabet_ = kAlphabets[alphabetIndex == 1 ? 1 : 0];
    base_ = static_cast<int>(alphabet_.size());
    int largest = 0;
    for (char c : alphabet_) largest = std::max(largest, static_cast<int>(static_cast<unsigned char>(c)));
    charPosition_.assign(static_cast<size_t>(largest) + 1, -1);
    for (int i = 0; i < base_; ++i) charPosition_[static_cast<unsigned char>(alphabet_[i])] = i;
    head_.assign(static_cast<size_t>(base_ * base_ + 1), -1);
    dollar_ = positionOf(u'$');
    coded_.reserve(50);
    ordered_.reserve(50);
    items_.reserve(100);
    ready_ = true;
}

int SearchEngine::gramCode(const Gram& gram) const {
    int a = positionOf(gram[0]);
    int b = positionOf(gram[1]);
    if (a < 0 || b < 0) return -1;
    return a * base_ + b;
}

namespace {
// Lists that grow key by key grow by a quarter at a time (not doubling), so that a
// store loaded contact by contact keeps little spare room.
template <typename List>
void makeRoom(List& list, size_t more = 1) {
    if (list.size() + more > list.capacity()) list.reserve(list.size() + more + list.size() / 4 + 4);
}
}  // namespace

[[gnu::always_inline]] inline void SearchEngine::appendPosting(GramRecord& record, uint32_t entry) {
    if (!record.postings.empty() && record.postings.back() == entry) return;
    record.postings.push_back(entry);
    if (entry / 64 < record.bits.size())
        record.bits[entry / 64] |= uint64_t{1} << (entry % 64);
    else if (!record.bits.empty() || record.postings.size() >= kBitsFrom)
        addBit(record, entry);
}

void SearchEngine::addBit(GramRecord& record, uint32_t entry) {
    if (!record.bits.empty()) {
        // Grown by a quarter, as the lists are.
        if (entry / 64 >= record.bits.size()) makeRoom(record.bits, entry / 64 + 1 - record.bits.size());
        record.setBit(entry);
    } else if (record.postings.size() >= std::max(kBitsFrom, items_.size() / 32)) {
        // A long list also keeps a bit per entry (no larger than the list), so
        // that a query can test entries against it without walking it.
        record.bits.reserve(entry / 64 + 1);
        for (uint32_t e : record.postings) record.setBit(e);
    }
}

void EntryList::appendAscending(const uint32_t* entries, size_t count, double scale, std::vector<uint8_t>& scratch) {
    if (count == 0) return;
    // Encoded into the scratch first, so that the list's room is made once at its size
    // (or, while more batches come, at the size it is expected to reach: few moves of the
    // list as it grows, and little room left over).
    if (scratch.size() < 5 * count) scratch.resize(5 * count);
    uint8_t* const first = scratch.data();
    uint8_t* out = first;
    uint32_t last = size_ ? last_ : 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t gap = entries[i] - last;
        last = entries[i];
        for (; gap >= 0x80; gap >>= 7) *out++ = static_cast<uint8_t>(gap | 0x80);
        *out++ = static_cast<uint8_t>(gap);
    }
    const size_t need = bytes_.size() + static_cast<size_t>(out - first);
    if (need > bytes_.capacity())
        bytes_.reserve(std::max(need, static_cast<size_t>(static_cast<double>(need) * scale)));
    bytes_.insert(bytes_.end(), first, out);
    last_ = last;
    size_ += static_cast<uint32_t>(count);
}

void SearchEngine::appendPostings(GramRecord& record, const uint32_t* entries, size_t count, double scale) {
    // A list keeps bits from the posting on which appendPosting would have made them (the
    // keys then held being the entry's and those before it) on: then they hold every entry.
    const bool hadBits = !record.bits.empty();
    bool makeBits = false;
    const size_t before = record.postings.size();
    if (!hadBits && before + count >= kBitsFrom)
        for (size_t i = kBitsFrom > before + 1 ? kBitsFrom - before - 1 : 0; i < count && !makeBits; ++i)
            makeBits = before + i + 1 >= (size_t{entries[i]} + 1) / 32;
    record.postings.appendAscending(entries, count, scale, stagedBytes_);
    if (!hadBits && !makeBits) return;
    const size_t words = record.postings.back() / 64 + 1;
    // While more batches come, room for the bits of every key the load adds.
    if (words > record.bits.capacity()) record.bits.reserve(scale > 1 ? std::max(words, stagingTo_ / 64 + 1) : words);
    record.bits.resize(words, 0);
    auto set = [&bits = record.bits](uint32_t e) { bits[e / 64] |= uint64_t{1} << (e % 64); };
    if (hadBits)
        for (size_t i = 0; i < count; ++i) set(entries[i]);
    else
        record.postings.forEach(set);
}

void SearchEngine::sortStaged(const StagedRun& staged, std::vector<uint32_t>& counts) {
    uint32_t sum = 0;
    for (uint32_t& count : counts) sum += std::exchange(count, sum);  // each list's first place
    stagedSorted_.reserve(staged.count);                              // exactly: no spare room past the largest batch
    stagedSorted_.resize(staged.count);
    uint32_t* const sorted = stagedSorted_.data();
    uint32_t* const at = counts.data();
    for (const Staged *p = staged.pairs.data(), *end = p + staged.count; p != end; ++p)
        sorted[at[p->list]++] = p->entry;
}

void SearchEngine::fileStaged(bool last) {
    // The lists grow in proportion to the keys: those still to come are the share of the
    // load not yet staged (with an eighth to spare, so that few lists move again).
    double scale = 1;
    if (!last && items_.size() > stagingFrom_ && stagingTo_ > items_.size())
        scale =
            1.125 * static_cast<double>(stagingTo_ - stagingFrom_) / static_cast<double>(items_.size() - stagingFrom_);
    if (stagedPostings_.count) {
        sortStaged(stagedPostings_, stagedPostingCounts_);
        uint32_t begin = 0;
        for (size_t l = 0; l < stagedPostingCounts_.size(); ++l) {
            const uint32_t end = std::exchange(stagedPostingCounts_[l], 0);
            if (end > begin) appendPostings(coded_[l], stagedSorted_.data() + begin, end - begin, scale);
            begin = end;
        }
        stagedPostings_.count = 0;
    }
    if (stagedStarts_.count) {
        sortStaged(stagedStarts_, stagedStartCounts_);
        uint32_t begin = 0;
        for (size_t l = 0; l < stagedStartCounts_.size(); ++l) {
            const uint32_t end = std::exchange(stagedStartCounts_[l], 0);
            if (end > begin)
                starting_[l].appendAscending(stagedSorted_.data() + begin, end - begin, scale, stagedBytes_);
            begin = end;
        }
        stagedStarts_.count = 0;
    }
    if (last) {
        staging_ = false;
        for (auto* staged : {&stagedPostings_, &stagedStarts_}) *staged = {};
        for (auto* scratch : {&stagedPostingCounts_, &stagedStartCounts_, &stagedSorted_})
            std::vector<uint32_t>().swap(*scratch);
        std::vector<uint8_t>().swap(stagedBytes_);
    }
}

uint64_t SearchEngine::listsDigest() {
    uint64_t h = 1469598103934665603u;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211u; };
    auto list = [&](const EntryList& entries) {
        mix(entries.size());
        entries.forEach(mix);
    };
    // Every list by its gram, whatever order they were made in ("$" grams' made now).
    makeDollarLists(~uint64_t{0} >> (64 - base_));
    auto record = [&](const GramRecord& record) {
        for (char16_t u : record.gram) mix(u);
        list(record.postings);
        mix(record.bits.size());
        for (uint64_t word : record.bits) mix(word);
    };
    for (int32_t head : head_)
        if (head >= 0) record(coded_[static_cast<size_t>(head)]);
    for (const GramRecord& r : ordered_) record(r);
    for (const EntryList& entries : starting_) {
        mix(entries.size());
        forEachStarting(entries, mix);
    }
    // The triples' lists by code, whatever order they were made in (each pair's made now).
    for (int pair = 0; pair < base_ * base_; ++pair)
        for (int last = 0; last < base_; ++last) {
            const EntryList* entries = startingOfTriple(pair << kTripleShift | last);
            mix(entries ? entries->size() + 1 : 0);
            if (entries) entries->forEach(mix);
        }
    // The keys' shapes and spellings, which the lists' filters read.
    for (size_t e = 0; e < items_.size(); ++e) {
        const Item& item = items_[e];
        mix(static_cast<uint32_t>(item.spelled));
        mix(item.words);
        mix(item.spellingAt);
        mix(item.secondKey);
    }
    for (size_t u = 0; u < spellings_.size(); ++u) mix(spellings_[u]);
    return h;
}

GramRecord& SearchEngine::newCodedRecord(int code, char16_t first, char16_t second) {
    head_[static_cast<size_t>(code)] = static_cast<int32_t>(coded_.size());
    coded_.push_back({std::u16string{first, second}, {}, {}});
    return coded_.back();
}

void SearchEngine::addPosting(const Gram& gram, uint32_t entry) {
    const int code = gramCode(gram);
    if (code >= 0) {
        appendPosting(codedRecord(code, gram[0], gram[1]), entry);
        return;
    }
    std::u16string text(gram.begin(), gram.end());
    auto it =
        std::lower_bound(ordered_.begin(), ordered_.end(), text,
                         [](const GramRecord& r, const std::u16string& g) { return hashCompareStr_u16char(g, r) > 0; });
    if (it == ordered_.end() || hashCompareStr_u16char(text, *it) != 0) it = ordered_.insert(it, {text, {}, {}});
    appendPosting(*it, entry);
}

const GramRecord* SearchEngine::findPostings(const Gram& gram) const {
    int code = gramCode(gram);
    if (code >= 0) {
        int32_t head = head_[static_cast<size_t>(code)];
        return head < 0 ? nullptr : &coded_[static_cast<size_t>(head)];
    }
    std::u16string text(gram.begin(), gram.end());
    auto it =
        std::lower_bound(ordered_.begin(), ordered_.end(), text,
                         [](const GramRecord& r, const std::u16string& g) { return hashCompareStr_u16char(g, r) > 0; });
    if (it == ordered_.end() || hashCompareStr_u16char(text, *it) != 0) return nullptr;
    return &*it;
}

int64_t SearchEngine::insertKey(std::u16string_view key, int32_t item) {
    const uint32_t entry = static_cast<uint32_t>(item);
    const size_t n = key.size();
    if (n == 0) {
        fileDollarUnits(entry, 0);
        return entry;
    }
    uint64_t units = 0;  // of "$" grams
    // Files the entry in a gram's list, given the units' places in the alphabet.
    auto file = [&](char16_t a, int pa, char16_t b, int pb) __attribute__((always_inline)) {
        if (pa < 0 || pb < 0) {
            addPosting({a, b}, entry);
            return;
        }
        if (pa == dollar_) {
            units |= uint64_t{1} << pb;
            if (!((dollarMade_ >> pb) & 1)) return;
        }
        const int code = pa * base_ + pb;
        if (!staging_) {
            appendPosting(codedRecord(code, a, b), entry);
            return;
        }
        int32_t head = head_[static_cast<size_t>(code)];
        if (head < 0) {
            newCodedRecord(code, a, b);
            head = head_[static_cast<size_t>(code)];
        }
        // Each list gets the entry once (its repeats within the key are dropped here).
        uint32_t& last = stagedLast_[static_cast<size_t>(head)];
        if (last == entry + 1) return;
        last = entry + 1;
        ++stagedPostingCounts_[static_cast<size_t>(head)];
        stagedPostings_.push(static_cast<uint32_t>(head), entry);
    };
    // A key stages at most n + 1 grams (or the limit's) and n - 1 "$" grams.
    if (staging_) stagedPostings_.makeRoom(n + std::min(n + 1, kKeyGramLimit), bulkBatch_);
    // Each unit's place in the alphabet, found once.
    if (positionsScratch_.size() < n) positionsScratch_.resize(n);
    int8_t* const pos = positionsScratch_.data();
    int unknown = 0;  // negative when a unit is outside the alphabet
    for (size_t k = 0; k < n; ++k) unknown |= pos[k] = static_cast<int8_t>(positionOf(key[k]));
    if (staging_ && unknown >= 0 && n + 1 <= kKeyGramLimit) {
        stageKeyGrams(key, entry, pos);
        return entry;
    }
    const int dollar = positionOf(u'$');
    // The grams makeGrams cuts (at most n + 1), then the "$" grams (at most n - 1).
    if (n + 1 > kKeyGramLimit) {
        // Never so long (keys are cut far shorter): the grams that fit.
        std::vector<Gram> cut;
        makeGrams(key.data(), n, true, kKeyGramLimit, cut);
        for (const Gram& g : cut) file(g[0], positionOf(g[0]), g[1], positionOf(g[1]));
    } else {
        struct Unit {
            char16_t unit;
            int at;
        };
        auto unitAt = [&](size_t i) { return Unit{key[i], pos[i]}; };
        cutGrams(key.data(), n, unitAt, Unit{u'$', dollar}, true,
                 [&](Unit a, Unit b) { file(a.unit, a.at, b.unit, b.at); });
    }
    cutDollarGrams(key.data(), pos, n, [&](size_t k) { file(u'$', dollar, key[k], pos[k]); });
    fileDollarUnits(entry, units);
    return entry;
}

void SearchEngine::stageKeyGrams(std::u16string_view key, uint32_t entry, const int8_t* pos) {
    const size_t n = key.size();
    const int base = base_;
    const uint32_t stamp = entry + 1;
    int32_t* const heads = head_.data();
    uint32_t* const last = stagedLast_.data();
    uint32_t* const counts = stagedPostingCounts_.data();
    Staged* const first = stagedPostings_.pairs.data() + stagedPostings_.count;
    Staged* out = first;
    const int dollar = dollar_;
    uint64_t units = 0;
    // As insertKey's file: each list once per key (a unit's place is its alphabet letter).
    auto staged = [&](int pa, int pb) __attribute__((always_inline)) {
        const int code = pa * base + pb;
        int32_t head = heads[code];
        if (head < 0) [[unlikely]] {
            newCodedRecord(code, static_cast<char16_t>(alphabet_[static_cast<size_t>(pa)]),
                           static_cast<char16_t>(alphabet_[static_cast<size_t>(pb)]));
            head = heads[code];
        }
        if (last[head] == stamp) return;
        last[head] = stamp;
        ++counts[head];
        *out++ = {static_cast<uint32_t>(head), entry};
    };
    // The grams insertKey files, "$" grams kept as units (see dollarUnits_).
    auto stage = [&](int pa, int pb) __attribute__((always_inline)) {
        if (pa == dollar)
            units |= uint64_t{1} << pb;
        else
            staged(pa, pb);
    };
    auto placeAt = [pos](size_t i) { return static_cast<int>(pos[i]); };
    cutGrams(key.data(), n, placeAt, dollar, true, stage);
    // The units of the grams cutDollarGrams cuts, found without a branch a unit: every unit
    // but a space (the first one's gram is cutGrams'), and a first space that another follows.
    for (size_t k = 0; k < n; ++k) units |= uint64_t{key[k] != u' '} << pos[k];
    if (n >= 2 && key[0] == u' ' && key[1] == u' ') units |= uint64_t{1} << pos[0];
    for (uint64_t bits = units & dollarMade_; bits; bits &= bits - 1) staged(dollar, __builtin_ctzll(bits));
    stagedPostings_.count += static_cast<size_t>(out - first);
    fileDollarUnits(entry, units);
}

void SearchEngine::fileDollarUnits(uint32_t entry, uint64_t units) {
    if (entry == dollarUnits_.size()) [[likely]] {  // keys come in order: most often the next one
        makeRoom(dollarUnits_);
        dollarUnits_.push_back(units);
    } else {
        if (entry > dollarUnits_.size()) {
            makeRoom(dollarUnits_, entry + 1 - dollarUnits_.size());
            dollarUnits_.resize(entry + 1, 0);
        }
        dollarUnits_[entry] = units;
    }
    dollarAny_ |= units;
}

void SearchEngine::keysWithUnit(int place, std::vector<uint32_t>& out) const {
    // Without a branch per key (which half the keys would take, at random).
    out.resize(dollarUnits_.size());
    uint32_t* const first = out.data();
    uint32_t* at = first;
    const uint64_t* const units = dollarUnits_.data();
    for (uint32_t e = 0, end = static_cast<uint32_t>(dollarUnits_.size()); e < end; ++e) {
        *at = e;
        at += (units[e] >> place) & 1;
    }
    out.resize(static_cast<size_t>(at - first));
}

void SearchEngine::makeDollarLists(uint64_t places) {
    places &= ~dollarMade_;
    if (!places) return;
    if (staging_) fileStaged(true);
    dollarMade_ |= places;
    std::vector<uint32_t> entries;
    for (; places; places &= places - 1) {
        const int at = __builtin_ctzll(places);
        keysWithUnit(at, entries);
        if (!entries.empty())
            appendPostings(
                codedRecord(dollar_ * base_ + at, u'$', static_cast<char16_t>(alphabet_[static_cast<size_t>(at)])),
                entries.data(), entries.size(), 1);
    }
    std::vector<uint8_t>().swap(stagedBytes_);  // staging ended above
}

SearchEngine::Shape SearchEngine::shapeOf(const ContactIndexRecord& record, int kind, std::vector<int32_t>& pairs,
                                          std::vector<int32_t>& triples, std::u16string& spelling) {
    spelling.clear();
    // The spelling the exact check compares: the words of the key's rendering
    // and reading variant, empty ones left out.
    std::vector<std::u16string_view>& words = wordsScratch_;
    std::u16string& spans = spansScratch_;
    words.clear();
    spans.clear();
    record.forEachRendering(kind & 1, kind >> 2, [&](size_t i, std::u16string_view text) {
        if (text.empty()) return;
        words.push_back(text);
        spans.push_back(static_cast<char16_t>(record.tokens()[i].start()));
        spans.push_back(static_cast<char16_t>(record.tokens()[i].length()));
    });
    Shape shape;
    const size_t n = words.size();
    shape.words = static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF));
    shape.hasChinese = record.hasChinese();
    // The words' starts in the joined spelling, closed by its length.
    std::vector<uint32_t>& starts = startsScratch_;
    if (starts.size() < n + 1) starts.resize(n + 1);
    size_t at = 0;
    for (size_t t = 0; t < n; ++t) {
        starts[t] = static_cast<uint32_t>(at);
        at += words[t].size();
    }
    starts[n] = static_cast<uint32_t>(at);
    if (at >= 0xFFFF || n > kMostWords) shape.words = 0;  // never so long; such a key is only checked by its owner
    shape.spelled = static_cast<int32_t>(at);
    spelling.resize(n + 1 + at + spans.size());
    char16_t* out = spelling.data();
    for (size_t t = 0; t <= n; ++t) *out++ = static_cast<char16_t>(std::min<size_t>(starts[t], 0xFFFF));
    const char16_t* const key = out;
    for (size_t t = 0; t < n; ++t) out = std::copy(words[t].begin(), words[t].end(), out);
    std::copy(spans.begin(), spans.end(), out);
    // A match begins at a word's first unit; each unit after is the same word's
    // next one or the next word's first (a match may run on to the first word). A
    // unit is its index in the joined spelling.
    const int base = base_;
    if (pairs.size() < 2 * n) pairs.resize(2 * n);
    // A key kept without its words (see addKey) has its triples listed now.
    const bool eagerTriples = shape.words == 0 || spelling.size() > decltype(spellings_)::kBlock;
    if (eagerTriples && triples.size() < 4 * n) triples.resize(4 * n);
    int32_t* pairOut = pairs.data();
    int32_t* tripleOut = triples.data();
    int pa = -1, pab = -1;
    forEachMatchStart(
        starts, n, [&](uint32_t a) { return (pa = positionOf(key[a])) >= 0; },
        [&](uint32_t b) {
            const int pb = positionOf(key[b]);
            if (pb < 0) return false;
            pab = pa * base + pb;
            *pairOut++ = pab;
            return eagerTriples;
        },
        [&](uint32_t c) {
            if (const int pc = positionOf(key[c]); pc >= 0) *tripleOut++ = pab << kTripleShift | pc;
        });
    pairCount_ = static_cast<size_t>(pairOut - pairs.data());
    tripleCount_ = static_cast<size_t>(tripleOut - triples.data());
    return shape;
}

bool SearchEngine::spelling(uint32_t entry, std::u16string_view& key, std::u16string_view& starts,
                            std::u16string_view& spans, bool& hasChinese) const {
    if (entry >= items_.size()) return false;
    const Item& shape = items_[entry];
    if (shape.words == 0) return false;
    const size_t n = shape.words;
    const char16_t* at = spellingAt(shape.spellingAt);
    starts = std::u16string_view(at, n + 1);
    key = std::u16string_view(spelledKey(shape, at), at[n]);
    spans = std::u16string_view(at + n + 1 + at[n], 2 * n);
    hasChinese = shape.hasChinese;
    return true;
}

bool SearchEngine::canAlign(const Query& q, const Item& item) const {
    const size_t n = item.words;
    if (n == 0) return item.kind < 0 || item.kind > 15 || item.spelled > 0;
    const char16_t* starts = spellingAt(item.spellingAt);
    const char16_t* key = spelledKey(item, starts);
    const size_t m = static_cast<size_t>(q.minKeyLength);
    const char16_t* kw = q.keyword;
    if (m == 1) {
        for (size_t t = 0; t < n; ++t)
            if (key[starts[t]] == kw[0]) return true;
        return false;
    }
    // (words used, keyword position) pairs known not to finish.
    const size_t cells = n * (m + 1);
    if (deadEnds_.size() < cells) deadEnds_.resize(cells);
    // Depth-first: from word j with i units spelled and `used` words used.
    auto walk = [&](auto& self, size_t j, size_t i, size_t used) -> bool {
        if (key[starts[j]] != kw[i]) return false;
        uint8_t& dead = deadEnds_[used * (m + 1) + i];
        if (dead) return false;
        size_t x = 1;
        const size_t end = starts[j + 1];
        while (i + x < m && starts[j] + x < end && key[starts[j] + x] == kw[i + x]) ++x;
        if (i + x == m) return true;
        if (used + 1 < n)
            for (size_t y = x; y >= 1; --y)
                if (self(self, j + 1 == n ? 0 : j + 1, i + y, used + 1)) return true;
        dead = 1;
        return false;
    };
    for (size_t t = 0; t < n; ++t) {
        if (key[starts[t]] != kw[0]) continue;
        std::fill(deadEnds_.begin(), deadEnds_.begin() + static_cast<std::ptrdiff_t>(cells), 0);
        if (walk(walk, t, 0, 0)) return true;
    }
    return false;
}

uint64_t SearchEngine::tripleLasts(const Item& item, int pa, int pb) const {
    // The triples' last units as shapeOf finds them.
    const char16_t* starts = spellingAt(item.spellingAt);
    const char16_t* key = spelledKey(item, starts);
    uint64_t lasts = 0;
    forEachMatchStart(
        starts, item.words, [&](uint32_t a) { return positionOf(key[a]) == pa; },
        [&](uint32_t b) { return positionOf(key[b]) == pb; },
        [&](uint32_t c) {
            if (const int at = positionOf(key[c]); at >= 0) lasts |= uint64_t{1} << at;
        });
    return lasts;
}

EntryList& SearchEngine::tripleList(size_t pair, int last) const {
    if (tripleBlockOf_.empty()) tripleBlockOf_.resize(static_cast<size_t>(base_ * base_), 0);
    uint32_t& block = tripleBlockOf_[pair];
    if (block == 0) {
        tripleAt_.resize(tripleAt_.size() + static_cast<size_t>(base_), 0);
        block = static_cast<uint32_t>(tripleAt_.size() / static_cast<size_t>(base_));
    }
    uint32_t& at = tripleAt_[(block - 1) * static_cast<size_t>(base_) + static_cast<size_t>(last)];
    if (at == 0) {
        startingTriples_.emplace_back();
        at = static_cast<uint32_t>(startingTriples_.size());
    }
    return startingTriples_[at - 1];
}

void SearchEngine::makeTriples(size_t pair) const {
    if (triplesMade_.empty()) triplesMade_.resize(static_cast<size_t>(base_ * base_), 0);
    if (tripleBlockOf_.empty()) tripleBlockOf_.resize(static_cast<size_t>(base_ * base_), 0);
    triplesMade_[pair] = 1;
    if (starting_.empty()) return;
    const int pa = static_cast<int>(pair) / base_, pb = static_cast<int>(pair) % base_;
    std::vector<std::vector<uint32_t>>& byLast = tripleScratch_;
    byLast.resize(static_cast<size_t>(base_));
    for (auto& entries : byLast) entries.clear();
    // The keys of a shape (a full form and its initials) lie side by side and read alike.
    uint32_t lastSpelling = UINT32_MAX;
    bool lastSecond = false;
    uint64_t lasts = 0;
    forEachStarting(starting_[pair], [&](uint32_t e) {
        const Item& item = items_[e];
        if (item.words == 0) return;  // its triples are kept (eagerTriples_)
        if (item.spellingAt != lastSpelling || item.secondKey != lastSecond) {
            lastSpelling = item.spellingAt;
            lastSecond = item.secondKey;
            lasts = tripleLasts(item, pa, pb);
        }
        for (uint64_t bits = lasts; bits; bits &= bits - 1)
            byLast[static_cast<size_t>(__builtin_ctzll(bits))].push_back(e);
    });
    bool eager = false;
    for (const EagerTriple& t : eagerTriples_)
        if (static_cast<size_t>(t.code >> kTripleShift) == pair) {
            byLast[static_cast<size_t>(t.code & kTripleLast)].push_back(t.entry);
            eager = true;
        }
    std::vector<uint8_t> bytes;
    for (int last = 0; last < base_; ++last) {
        std::vector<uint32_t>& entries = byLast[static_cast<size_t>(last)];
        if (entries.empty()) continue;
        if (eager) {
            std::sort(entries.begin(), entries.end());
            entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        }
        tripleList(pair, last).appendAscending(entries.data(), entries.size(), 1, bytes);
    }
}

void SearchEngine::fileTriples(uint32_t entry) {
    const Item& item = items_[entry];
    for (const uint32_t pair : pairLists_) {
        if (!triplesMade_[pair]) continue;
        uint64_t lasts = 0;
        if (item.words != 0) {
            lasts = tripleLasts(item, static_cast<int>(pair) / base_, static_cast<int>(pair) % base_);
        } else {
            for (const int32_t code : tripleCodes_)
                if (static_cast<uint32_t>(code >> kTripleShift) == pair) lasts |= uint64_t{1} << (code & kTripleLast);
        }
        for (; lasts; lasts &= lasts - 1) {
            EntryList& list = tripleList(pair, __builtin_ctzll(lasts));
            if (list.empty() || list.back() != entry) list.push_back(entry);
        }
    }
}

void SearchEngine::dropTriples() {
    startingTriples_.clear();
    tripleBlockOf_.clear();
    tripleAt_.clear();
    triplesMade_.clear();
}

int SearchEngine::tripleCode(const Triple& t) const {
    const int pair = gramCode({t[0], t[1]});
    const int last = t[2] < charPosition_.size() ? charPosition_[t[2]] : -1;
    return pair < 0 || last < 0 ? -1 : pair << kTripleShift | last;
}

int SearchEngine::addKey(const ContactIndexRecord& record, std::u16string_view key, int kind) {
    // A key is known by its contact's slot; one longer than a key's length holds is never
    // made (keys are cut at kMaxKeyLength, bulk ones far shorter).
    if (record.slot < 0 || record.slot >= kSlotLimit || key.size() > static_cast<size_t>(kMostKeyUnits)) return 0;
    if (static_cast<size_t>(record.slot) >= slotIds_.size()) {
        makeRoom(slotIds_, static_cast<size_t>(record.slot) + 1 - slotIds_.size());
        slotIds_.resize(static_cast<size_t>(record.slot) + 1, 0);
    }
    slotIds_[static_cast<size_t>(record.slot)] = record.record().getId();
    int32_t item = static_cast<int32_t>(items_.size());
    maxKeyLength_ = std::max(maxKeyLength_, static_cast<int32_t>(key.size()));
    std::vector<int32_t>& pairs = pairsScratch_;
    std::vector<int32_t>& triples = triplesScratch_;
    const bool spelled = kind >= 0 && kind <= 15;
    // A key's full form and its initials have one spelling (and so one shape): the
    // second of the two added one after the other keeps the first's.
    const int form = kind & ~2;
    if (spelled && !items_.empty() && lastShaped_.slot == record.slot && lastShaped_.kind == form &&
        lastShaped_.generation == shapeGeneration_ && items_.back().slot == record.slot) {
        const Item shaped = items_[static_cast<size_t>(lastShaped_.item)];  // a copy: the list may grow
        items_.emplace_back(kind, record.slot, static_cast<int32_t>(key.size()), shaped.shape());
        items_.back().spellingAt = shaped.spellingAt;
        items_.back().secondKey = shaped.secondKey;
        // Listed in the pairs' starting lists after the key before it, when that is the shaped one.
        if (lastShaped_.item + 1 == item) {
            const auto at = static_cast<size_t>(item) / 64;
            if (at >= followsShape_.size()) {
                makeRoom(followsShape_, at + 1 - followsShape_.size());
                followsShape_.resize(at + 1, 0);
            }
            followsShape_[at] |= uint64_t{1} << (item % 64);
        }
    } else {
        pairCount_ = tripleCount_ = 0;
        items_.emplace_back(kind, record.slot, static_cast<int32_t>(key.size()),
                            spelled ? shapeOf(record, kind, pairs, triples, spellingScratch_) : Shape{});
        Item& added = items_.back();
        added.spellingAt = 0;
        // A key without words is checked by its owner alone: its spelling is never read. One
        // longer than a block of spellings is kept without its words.
        if (added.words != 0 && spellingScratch_.size() > decltype(spellings_)::kBlock) added.words = 0;
        if (spelled && added.words != 0 && !shareSpelling(record, kind, item)) {
            added.spellingAt =
                static_cast<uint32_t>(spellings_.appendRun(spellingScratch_.data(), spellingScratch_.size()));
            lastSpelled_ = {record.slot, kind, item, shapeGeneration_};
        }
        lastShaped_ = {spelled ? record.slot : -1, form, item, shapeGeneration_};
        // The lists of the pairs and triples a match can begin with, found once for
        // the keys that share the shape. Units outside the alphabet are not filed:
        // keywords with them count every list.
        if (starting_.empty()) starting_.resize(static_cast<size_t>(base_ * base_));
        pairLists_.clear();
        tripleCodes_.clear();
        // Each list once: a repeat would be dropped by the list anyway.
        const uint32_t stamp = static_cast<uint32_t>(item) + 1;
        if (pairStamps_.size() < starting_.size()) pairStamps_.resize(starting_.size(), 0);
        for (const int32_t code : std::span(pairs.data(), pairCount_))
            if (pairStamps_[static_cast<size_t>(code)] != stamp) {
                pairStamps_[static_cast<size_t>(code)] = stamp;
                pairLists_.push_back(static_cast<uint32_t>(code));
            }
        if (tripleCount_) {
            tripleCodes_.assign(triples.data(), triples.data() + tripleCount_);
            std::sort(tripleCodes_.begin(), tripleCodes_.end());
            tripleCodes_.erase(std::unique(tripleCodes_.begin(), tripleCodes_.end()), tripleCodes_.end());
        }
    }
    // A key kept without its words keeps its triples here (the key sharing its shape too).
    for (const int32_t code : tripleCodes_) eagerTriples_.push_back({code, static_cast<uint32_t>(item)});
    const bool follows = followsShape(static_cast<uint32_t>(item));
    if (staging_ && !follows) {
        const uint32_t entry = static_cast<uint32_t>(item);
        uint32_t* const counts = stagedStartCounts_.data();
        stagedStarts_.makeRoom(pairLists_.size(), bulkBatch_);
        Staged* const first = stagedStarts_.pairs.data() + stagedStarts_.count;
        Staged* out = first;
        for (uint32_t at : pairLists_) {
            ++counts[at];
            *out++ = {at, entry};
        }
        stagedStarts_.count += static_cast<size_t>(out - first);
    } else if (!staging_) {
        if (!follows)
            for (uint32_t at : pairLists_) {
                EntryList& list = starting_[at];
                if (list.empty() || list.back() != static_cast<uint32_t>(item))
                    list.push_back(static_cast<uint32_t>(item));
            }
        if (!triplesMade_.empty()) fileTriples(static_cast<uint32_t>(item));
    }
    return insertKey(key, item) >= 0 ? 1 : 0;
}

bool SearchEngine::shareSpelling(const ContactIndexRecord& record, int kind, int32_t item) {
    // The other rendering (kind & 1) of the same reading variant (kind >> 2), whose
    // spelling is the last written: its words' starts and spans are the new key's when
    // the renderings are of equal lengths, so only the new key's units are added.
    const MadeKey& last = lastSpelled_;
    if (last.item < 0 || last.slot != record.slot || last.generation != shapeGeneration_ ||
        (last.kind >> 2) != (kind >> 2) || (last.kind & 1) == (kind & 1))
        return false;
    Item& shared = items_[static_cast<size_t>(last.item)];
    Item& added = items_[static_cast<size_t>(item)];
    const size_t n = shared.words;
    if (n == 0 || added.words != n || added.spelled != shared.spelled) return false;
    const char16_t* at = spellingAt(shared.spellingAt);
    const size_t length = at[n];
    // The last spelling ends the list: the new key's units follow its spans.
    if (shared.spellingAt + n + 1 + length + 2 * n != spellings_.size()) return false;
    // Both keys' units in the same block.
    if ((shared.spellingAt & (decltype(spellings_)::kBlock - 1)) + n + 1 + 2 * length + 2 * n >
        decltype(spellings_)::kBlock)
        return false;
    const std::u16string& mine = spellingScratch_;
    if (mine.size() != n + 1 + length + 2 * n || !std::equal(at, at + n + 1, mine.data()) ||
        !std::equal(at + n + 1 + length, at + n + 1 + length + 2 * n, mine.data() + n + 1 + length))
        return false;
    spellings_.appendRun(mine.data() + n + 1, length);
    added.spellingAt = shared.spellingAt;
    added.secondKey = true;
    lastSpelled_.item = -1;  // a spelling is shared once
    return true;
}

namespace {
// Whether a key kind is among the kinds asked for (0 both renderings, 1 digits, 2 letters).
bool wanted(int kinds, int kind) { return kinds == 0 || (kinds == 1 && (kind & 1)) || (kinds == 2 && !(kind & 1)); }
}  // namespace

void SearchEngine::contactKeys(const ContactIndexRecord& record, int kinds, KeyList& out) {
    out.clear();
    ContactIndexRecord::KeyScratch scratch;
    record.forEachKey(kMaxKeyLength, scratch, [&](std::u16string_view key, int kind) {
        if (wanted(kinds, kind)) out.emplace_back(key, kind);
    });
}

int SearchEngine::addContactKeys(const ContactIndexRecord& record, int kinds, bool batched) {
    if (!ready_) return 0;
    if (staging_ && !batched) fileStaged(true);
    ++shapeGeneration_;
    int ok = 1;
    record.forEachKey(kMaxKeyLength, keyScratch_, [&](std::u16string_view key, int kind) {
        if (wanted(kinds, kind)) ok &= addKey(record, key, kind);
    });
    if (staging_ && stagedPostings_.count + stagedStarts_.count >= bulkBatch_) fileStaged(false);
    return ok;
}

int SearchEngine::addKindKeys(const ContactIndexRecord& record, int kinds) {
    ++shapeGeneration_;
    int result = 1;
    record.forEachBulkKey(static_cast<unsigned>(kinds), keyScratch_,
                          [&](std::u16string_view key, int kind) { result = addKey(record, key, kind); });
    if (staging_ && stagedPostings_.count + stagedStarts_.count >= bulkBatch_) fileStaged(false);
    return result;
}

namespace {
// A record's tokens while it is measured before a load: cut when it has none, and let go
// again after, so that a load never holds every record's tokens at once (the keys are
// made record by record, each cutting its own).
class TokensCut {
public:
    explicit TokensCut(ContactIndexRecord& record) : record_(record), cut_(!record.charIndexesBuilt()) {
        record.ensureCharIndexes();
    }
    ~TokensCut() {
        if (cut_) record_.clearCharIndexes();
    }
    TokensCut(const TokensCut&) = delete;
    TokensCut& operator=(const TokensCut&) = delete;

private:
    ContactIndexRecord& record_;
    bool cut_;
};
}  // namespace

void SearchEngine::reserveKindKeys(const std::vector<ContactIndexRecord*>& records, int kinds) {
    // As addKindKeys adds them: two keys (full and initials) of each rendering with one
    // spelling (the words' starts and their end, the words, two units of span a word).
    size_t keys = 0, units = 0;
    int32_t lastSlot = -1;
    for (ContactIndexRecord* record : records) {
        // A record's tokens are cut to be measured and let go again (see TokensCut).
        const TokensCut cut(*record);
        lastSlot = std::max(lastSlot, record->slot);
        auto variant = [&](int v) {
            if (record->bulkLettersLength(v) > ContactIndexRecord::kMaxBulkKey) return;
            bool shared = false;  // the second rendering shares the first's starts and spans
            for (int mode = 0; mode < 2; ++mode) {
                if (mode == 1 ? kinds >= 2 : kinds == 1 || kinds > 2) continue;
                size_t words = 0;
                record->forEachRendering(mode, v, [&](size_t, std::u16string_view text) {
                    words += text.empty() ? 0 : 1;
                    units += text.size();
                });
                keys += 2;
                if (!std::exchange(shared, true)) units += 3 * words + 1;
            }
        };
        variant(kPrimaryReadings);
        if (record->polyphoneCount() > 0) variant(kAllSecondReadings);
    }
    startStaging(keys, units, lastSlot);
}

void SearchEngine::reserveContactKeys(const std::vector<ContactIndexRecord*>& records) {
    // As addContactKeys adds them: four keys (letters and digits, full and initials) of
    // each reading variant, the two of a form sharing one spelling.
    size_t keys = 0, units = 0;
    int32_t lastSlot = -1;
    for (const ContactIndexRecord* record : records) {
        lastSlot = std::max(lastSlot, record->slot);
        const ContactIndexRecord::KeyMeasure m = record->measureKeys();
        keys += 4 * static_cast<size_t>(m.variants);
        // Each variant's two spellings (letters and digits, of equal length) as shapeOf
        // writes them: the words' starts and their end, the words, two units of span a
        // word, shared but for the second's words (see shareSpelling).
        for (size_t variant = 0; variant < static_cast<size_t>(m.variants); ++variant)
            units += 2 * m.letters[variant] + 3 * m.words[variant] + 1;
    }
    startStaging(keys, units, lastSlot);
}

void SearchEngine::startStaging(size_t keys, size_t units, int32_t lastSlot) {
    if (lastSlot >= 0 && static_cast<size_t>(lastSlot) >= slotIds_.size())
        slotIds_.reserve(static_cast<size_t>(lastSlot) + 1);
    items_.reserve(items_.size() + keys);
    dollarUnits_.reserve(items_.size() + keys);
    spellings_.reserve(spellings_.size() + units);
    staging_ = true;
    stagingFrom_ = items_.size();
    stagingTo_ = items_.size() + keys;
    // Counted per list: every coded gram's (there is at most one list a code), every
    // starting pair's and the starting triples' made so far (a new one adds its count).
    stagedLast_.resize(static_cast<size_t>(base_ * base_), 0);
    stagedPostingCounts_.assign(static_cast<size_t>(base_ * base_), 0);
    if (starting_.empty()) starting_.resize(static_cast<size_t>(base_ * base_));
    stagedStartCounts_.assign(starting_.size(), 0);
    // The pairs' lists grow in batches: their triples are made again from them when asked for.
    dropTriples();
}

void SearchEngine::shrinkToFit() {
    if (staging_) fileStaged(true);
    items_.shrink_to_fit();
    dollarUnits_.shrink_to_fit();
    spellings_.shrink_to_fit();
    for (auto* records : {&coded_, &ordered_})
        for (GramRecord& record : *records) {
            record.postings.shrink_to_fit();
            record.bits.shrink_to_fit();
        }
    for (auto& list : starting_) list.shrink_to_fit();
    for (auto& list : startingTriples_) list.shrink_to_fit();
    startingTriples_.shrink_to_fit();
    tripleAt_.shrink_to_fit();
    eagerTriples_.shrink_to_fit();
    followsShape_.shrink_to_fit();
}

int SearchEngine::removeContact(int32_t personId, size_t from) {
    // A retired key fits no keyword (no keyword is shorter than one unit).
    bool retired = false;
    for (size_t e = from; e < items_.size(); ++e)
        if (items_[e].keyLength >= 0 && personIdOf(items_[e]) == personId) {
            items_[e].keyLength = -1;
            retired = true;
        }
    retired_ += retired ? 1 : 0;
    return 1;
}

int SearchEngine::query(const std::u16string& keyword, int maxCount, int minScoreThousandths, bool requireEnabled,
                        bool requireNumber) {
    if (staging_) fileStaged(true);
    ranked_.active = false;
    cursor_ = 0;
    outputs_.clear();
    if (maxCount <= 0) return 0;
    search(keyword, static_cast<size_t>(maxCount), minScoreThousandths / 1000, requireEnabled, requireNumber);
    return outputs_.empty() ? 0 : 1;
}

size_t SearchEngine::keptShortEntries() const {
    size_t total = 0;
    for (const KeptSets* kept : {&digitSets_, &otherShortSets_})
        for (const RankedSet& set : kept->sets()) total += set.size;
    return total;
}

SearchEngine::KeptSets& SearchEngine::shortSets(std::u16string_view keyword) {
    return digitsOnly(keyword) ? digitSets_ : otherShortSets_;
}

bool SearchEngine::keepsShortSet(const std::u16string& keyword) const {
    const KeptSets& kept = digitsOnly(keyword) ? digitSets_ : otherShortSets_;
    return kept.current(keyVersion()) && kept.lookUp(keyword);
}

size_t SearchEngine::keptLongEntries() const {
    size_t total = 0;
    for (const RankedSet& set : longSets_.sets()) total += set.size;
    return total;
}

size_t SearchEngine::startingCount(const std::u16string& keyword) const {
    if (keyword.size() != 3) return 0;
    const int code = tripleCode({keyword[0], keyword[1], keyword[2]});
    const EntryList* list = startingOfTriple(code);
    return list ? list->size() : 0;
}

bool SearchEngine::startingCounted(const std::u16string& keyword) const {
    if (keyword.size() != 3) return true;
    const int code = tripleCode({keyword[0], keyword[1], keyword[2]});
    if (code < 0) return true;
    const auto pair = static_cast<size_t>(code >> kTripleShift);
    return pair < triplesMade_.size() && triplesMade_[pair];
}

void SearchEngine::widerKeywords(const std::u16string& keyword, std::u16string_view units, size_t minKeys,
                                 std::vector<std::u16string>& out) const {
    if (!longSets_.current(keyVersion())) return;
    for (const RankedSet& set : longSets_.sets()) {
        if (set.keyword != keyword) continue;
        std::vector<std::u16string> wider;  // keyword may be one of out's
        for (char16_t unit : units) {
            const uint64_t bit = unitBit(unit);
            size_t count = 0;
            for (uint64_t next : set.fitting.next) count += (next & bit) ? 1 : 0;
            if (count >= minKeys) wider.push_back(keyword + unit);
        }
        out.insert(out.end(), std::make_move_iterator(wider.begin()), std::make_move_iterator(wider.end()));
        return;
    }
}

bool SearchEngine::passes(const Query& q, int32_t slot) const {
    return passesFlags(q, owner_ ? owner_->slotFlags(slot) : 0);
}

// Called for every candidate: kept inline.
[[gnu::always_inline]] inline SearchEngine::Candidate SearchEngine::makeCandidate(const Query& q, uint32_t entry,
                                                                                  int32_t h) {
    const Item& item = items_[entry];
    const int32_t k = item.keyLength;
    h = std::min(h, k);
    const uint8_t flags = owner_ ? owner_->slotFlags(item.slot) : 0;
    const bool weighted = q.bonus != 0.0 && (flags & KeyStoreOwner::kWeighted);
    const uint32_t bucket =
        static_cast<uint32_t>((static_cast<size_t>(h) * stride_ + static_cast<size_t>(k)) * 2 + (weighted ? 1 : 0));
    ++bucketSizes_[bucket];
    bucketPassing_[bucket] += passesFlags(q, flags) ? 1 : 0;
    return {entry, bucket};
}

void SearchEngine::search(const std::u16string& keyword, size_t maxCount, int minScore, bool requireEnabled,
                          bool requireNumber) {
    const size_t length = keyword.size();
    const double bonus = length <= 2 ? 15.0 - 5.0 * static_cast<double>(length) : 0.0;
    std::vector<Gram> grams;
    makeGrams(keyword.data(), length, false, kKeywordGramLimit, grams);
    if (grams.size() > kMaxKeywordGrams) grams.resize(kMaxKeywordGrams);
    const int n = static_cast<int>(grams.size());
    gramCount_ = n;
    const bool exact = owner_ && owner_->checksMatches();
    // The keys a match of a keyword of two units or more can begin in (see Query::driven).
    const EntryList* starting = nullptr;
    static const EntryList none;
    if (exact && length >= 3) {
        if (const int code = tripleCode({keyword[0], keyword[1], keyword[2]}); code >= 0) {
            const EntryList* list = startingOfTriple(code);
            starting = list ? list : &none;
        }
    } else if (exact && length == 2) {
        if (const int code = gramCode({keyword[0], keyword[1]}); code >= 0 && !starting_.empty())
            starting = &starting_[static_cast<size_t>(code)];
    }
    // A ranked set (of a driven keyword, or of a keyword of one unit) reads the "$" grams
    // from their bits; the other searches count their lists, made now where they are not
    // yet (before any list is looked up: making one may move the others).
    const bool ranked = exact && (length == 1 || starting);
    if (!ranked) {
        uint64_t places = 0;
        for (const Gram& g : grams)
            if (const int at = dollarPlace(g); at >= 0) places |= uint64_t{1} << at;
        makeDollarLists(places);
    }
    // The distinct lists found, each with how many of the keyword's grams lead
    // to it, longest first.
    std::vector<GramListUse> uses;
    for (const Gram& g : grams) {
        if (const int at = ranked ? dollarPlace(g) : -1; at >= 0) {
            if (!((dollarAny_ >> at) & 1)) continue;
            auto it = std::find_if(uses.begin(), uses.end(),
                                   [at](const GramListUse& u) { return !u.record && u.place == at; });
            if (it == uses.end())
                uses.push_back({nullptr, 1, at});
            else
                ++it->times;
            continue;
        }
        const GramRecord* record = findPostings(g);
        if (!record || record->postings.empty()) continue;
        auto it = std::find_if(uses.begin(), uses.end(), [record](const GramListUse& u) { return u.record == record; });
        if (it == uses.end())
            uses.push_back({record, 1});
        else
            ++it->times;
    }
    candidates_.clear();
    if (uses.empty()) return;
    // (A ranked set reads the lists in any order.)
    if (!ranked)
        std::stable_sort(uses.begin(), uses.end(), [](const GramListUse& a, const GramListUse& b) {
            return a.record->postings.size() > b.record->postings.size();
        });
    Query q{n,     static_cast<int32_t>(length),  exact,    keyword.data(), false,
            bonus, static_cast<double>(minScore), maxCount, requireEnabled, requireNumber};
    const bool anyWeighted = owner_ && owner_->weightedCount() > 0;

    if (exact && length >= 2) {
        if (starting && length == 2) {
            q.driven = true;
            KeptSets& kept = shortSets(keyword);
            const RankedSet* set = kept.find(keyword, keyVersion());
            walkRanked(q, set ? *set : kept.keep(makeRankedSet(q, keyword, uses, starting, {}, false)));
            return;
        }
        if (starting) {
            q.driven = true;
            const RankedSet* set = longSets_.find(keyword, keyVersion());
            if (!set) {
                const KeptFitting from = keptFitting(keyword);
                RankedSet made = makeRankedSet(q, keyword, uses, from.list ? nullptr : starting, from, true);
                if (made.fitting.entries.size() >= kKeepLongFrom) {
                    set = &longSets_.keep(std::move(made));
                } else {  // a kept set is found by keptFitting where it is
                    lastFit_.keyword = keyword;
                    lastFit_.items = keyVersion();
                    std::swap(lastFit_.fitting, made.fitting);
                    walkedSet_ = std::move(made);
                    set = &walkedSet_;
                }
            }
            walkRanked(q, *set);
            return;
        }
    }

    if (exact && length == 1 && uses.size() == 1) {
        KeptSets& kept = shortSets(keyword);
        const RankedSet* set = kept.find(keyword, keyVersion());
        if (!set && !uses[0].record && digitsOnly(keyword)) {
            makeDigitSets();
            set = kept.find(keyword, keyVersion());
        }
        walkRanked(q, set ? *set : kept.keep(makeRankedSet(q, keyword, uses, nullptr, {}, false)));
        return;
    }

    // One list met once: every candidate shares one gram, so the shortest keys
    // score best, one length after another, in entry order. When the shortest
    // lengths fill the answer, nothing else is looked at.
    if (uses.size() == 1 && uses[0].times == 1 && (bonus == 0.0 || !anyWeighted)) {
        for (size_t k = std::max<size_t>(length, 1); k <= kShortKey && outputs_.size() < maxCount; ++k) {
            const double score = gramScore(n, 1, static_cast<int32_t>(k), 0.0);
            for (uint32_t entry : uses[0].record->postings) {
                if (outputs_.size() >= maxCount) break;
                if (items_[entry].keyLength != static_cast<int32_t>(k)) continue;
                if (!passes(q, items_[entry].slot) || !fits(q, items_[entry]) || !matches(q, entry, items_[entry]))
                    continue;
                if (score >= q.minScore) outputs_.push_back(outputOf(entry, static_cast<int32_t>(score * 1000)));
            }
        }
        if (outputs_.size() >= maxCount) return;
        outputs_.clear();
    }

    // The longest lists (the keyword's first character, found in most keys, and
    // its commonest pairs) cost the most. Entries found only there share the
    // fewest grams, so the shorter lists are counted first and the longest ones
    // only tested by their bits; when what the shorter lists bring fills the
    // answer above the best score an entry of the longest lists alone can
    // reach, the rest is never looked at. Otherwise fewer lists are skipped.
    size_t skippable = 0;
    while (skippable + 1 < uses.size() && !uses[skippable].record->bits.empty()) ++skippable;
    // Skipping needs to know how many candidates pass, which exact checks tell only one by one.
    size_t skipped = n <= kMaxGramsForSkipping && !exact ? skippable : 0;
    for (size_t counted = 0; skipped > 0; --skipped) {
        for (size_t i = skipped; i < uses.size(); ++i) counted += uses[i].record->postings.size();
        if (counted >= maxCount) break;  // fewer could not fill the answer
        counted = 0;
    }
    const bool marked = skipped > 0;
    gather(q, uses, skipped);
    // Each step back counts one more list; the candidates and their buckets so
    // far stay, since an entry's shared gram count does not depend on how it was
    // found.
    while (skipped > 0) {
        int skippedTimes = 0;
        for (size_t i = 0; i < skipped; ++i) skippedTimes += uses[i].times;
        if (rankLevels(q, gramScore(n, skippedTimes, std::max(q.minKeyLength, 1), anyWeighted ? bonus : 0.0)) >=
            maxCount)
            break;
        --skipped;
        extend(q, uses, skipped);
    }
    if (skipped == 0) rankLevels(q, -1.0);
    walk(q);
    if (marked)
        for (const Candidate& c : candidates_) candidateBits_[c.entry / 64] = 0;
}

void SearchEngine::extend(const Query& q, const std::vector<GramListUse>& uses, size_t list) {
    const GramListUse& added = uses[list];
    fresh_.clear();
    for (uint32_t e : added.record->postings) {
        uint64_t& word = candidateBits_[e / 64];
        const uint64_t bit = uint64_t{1} << (e % 64);
        if (word & bit) continue;
        if (!fits(q, items_[e])) continue;
        word |= bit;
        int32_t h = added.times;
        for (size_t i = 0; i < list; ++i)
            if (uses[i].record->hasBit(e)) h += uses[i].times;
        fresh_.push_back(makeCandidate(q, e, h));
    }
    // The new candidates follow the others; the walk puts each score's entries in order.
    candidates_.insert(candidates_.end(), fresh_.begin(), fresh_.end());
    candidatesInOrder_ = false;
}

void SearchEngine::resetBuckets(const Query& q) {
    // A candidate's score depends only on its shared gram count h, its key length k
    // and whether the weight bonus applies, so candidates are counted in buckets of
    // (h, k, bonus) and only the best buckets are ever sorted.
    stride_ = static_cast<size_t>(maxKeyLength_) + 1;
    const size_t bucketCount = (static_cast<size_t>(q.n) + 1) * stride_ * 2;
    bucketSizes_.assign(bucketCount, 0);
    bucketPassing_.assign(bucketCount, 0);
    candidatesInOrder_ = true;
}

void SearchEngine::KeptSets::clear() {
    sets_.clear();
    byHash_.clear();
    entries_ = 0;
}

SearchEngine::RankedSet* SearchEngine::KeptSets::find(const std::u16string& keyword, size_t itemCount) {
    if (items_ != itemCount) {  // keys were added: every set may miss some
        clear();
        items_ = itemCount;
    }
    RankedSet* set = const_cast<RankedSet*>(lookUp(keyword));
    if (set) set->used = ++uses_;
    return set;
}

const SearchEngine::RankedSet* SearchEngine::KeptSets::lookUp(std::u16string_view keyword) const {
    const auto [first, last] = byHash_.equal_range(hashOf(keyword));
    for (auto it = first; it != last; ++it)
        if (sets_[it->second].keyword == keyword) return &sets_[it->second];
    return nullptr;
}

const SearchEngine::RankedSet& SearchEngine::KeptSets::keep(RankedSet&& set) {
    const size_t added = weight(set);
    while (!sets_.empty() && (sets_.size() >= maxSets_ || entries_ + added > maxEntries_)) {
        // The least recently used set goes; the last set takes its place.
        const size_t oldest = static_cast<size_t>(
            std::min_element(sets_.begin(), sets_.end(),
                             [](const RankedSet& a, const RankedSet& b) { return a.used < b.used; }) -
            sets_.begin());
        auto placeOf = [this](size_t at) {
            auto [first, last] = byHash_.equal_range(hashOf(sets_[at].keyword));
            while (first->second != at) ++first;
            return first;
        };
        entries_ -= weight(sets_[oldest]);
        byHash_.erase(placeOf(oldest));
        if (oldest + 1 != sets_.size()) {
            placeOf(sets_.size() - 1)->second = static_cast<uint32_t>(oldest);
            sets_[oldest] = std::move(sets_.back());
        }
        sets_.pop_back();
    }
    // Kept for long: no room beyond the entries.
    for (RankedSet::Bucket& bucket : set.buckets) bucket.entries.shrink_to_fit();
    set.buckets.shrink_to_fit();
    set.fitting.entries.shrink_to_fit();
    set.fitting.next.shrink_to_fit();
    set.used = ++uses_;
    entries_ += added;
    byHash_.emplace(hashOf(set.keyword), static_cast<uint32_t>(sets_.size()));
    sets_.push_back(std::move(set));
    return sets_.back();
}

SearchEngine::KeptFitting SearchEngine::keptFitting(const std::u16string& keyword) const {
    const std::u16string_view typed(keyword);
    KeptFitting best;
    auto consider = [&](const std::u16string& kept, const FitList& list) {
        if (kept.size() >= 3 && kept.size() > best.length && typed.starts_with(kept)) best = {&list, kept.size()};
    };
    if (lastFit_.items == keyVersion()) consider(lastFit_.keyword, lastFit_.fitting);
    if (longSets_.current(keyVersion()))
        for (size_t length = typed.size(); length >= 3 && length > best.length; --length)
            if (const RankedSet* set = longSets_.lookUp(typed.substr(0, length))) {
                consider(set->keyword, set->fitting);
                break;
            }
    return best;
}

bool SearchEngine::fitsWithNext(const Query& q, const Item& item, uint64_t& next) const {
    next = 0;
    if (item.keyLength < q.minKeyLength) return false;
    if (!q.exact) return true;
    if (item.spelled < q.minKeyLength) return false;
    bool aligned = false;
    next = nextUnits(q.keyword, static_cast<size_t>(q.minKeyLength), item, aligned);
    return (q.driven && q.minKeyLength <= 3) || aligned;
}

uint64_t SearchEngine::nextUnits(const char16_t* kw, size_t m, const Item& item, bool& aligned) const {
    const size_t n = item.words;
    aligned = false;
    if (n == 0) {  // as canAlign
        aligned = item.kind < 0 || item.kind > 15 || item.spelled > 0;
        return aligned ? ~uint64_t{0} : 0;
    }
    const char16_t* starts = spellingAt(item.spellingAt);
    const char16_t* key = spelledKey(item, starts);
    // As canAlign walks, but through every way to spell the keyword: after the last run
    // (in word j, i units of the keyword before it) the same word's next unit can follow,
    // or the next word's first while words are left. Per start word, a state is
    // (words used, keyword position).
    const size_t cells = n * (m + 1);
    if (nextMemo_.size() < cells) {
        nextMemo_.resize(cells);
        nextKnown_.resize(cells);
    }
    auto walk = [&](auto& self, size_t j, size_t i, size_t used) -> uint64_t {
        if (key[starts[j]] != kw[i]) return 0;
        const size_t cell = used * (m + 1) + i;
        if (nextKnown_[cell]) return nextMemo_[cell];
        size_t x = 1;
        const size_t end = starts[j + 1];
        while (i + x < m && starts[j] + x < end && key[starts[j] + x] == kw[i + x]) ++x;
        const size_t nextWord = j + 1 == n ? 0 : j + 1;
        uint64_t units = 0;
        if (i + x == m) {
            aligned = true;
            if (starts[j] + x < end) units |= unitBit(key[starts[j] + x]);
            if (used + 1 < n) units |= unitBit(key[starts[nextWord]]);
        }
        if (used + 1 < n)
            for (size_t y = 1; y <= x && i + y < m; ++y) units |= self(self, nextWord, i + y, used + 1);
        nextKnown_[cell] = 1;
        nextMemo_[cell] = units;
        return units;
    };
    uint64_t units = 0;
    for (size_t t = 0; t < n; ++t) {
        if (key[starts[t]] != kw[0]) continue;
        std::fill(nextKnown_.begin(), nextKnown_.begin() + static_cast<std::ptrdiff_t>(cells), 0);
        units |= walk(walk, t, 0, 0);
    }
    return units;
}

SearchEngine::RankedSet SearchEngine::makeRankedSet(const Query& q, const std::u16string& keyword,
                                                    const std::vector<GramListUse>& uses, const EntryList* starting,
                                                    KeptFitting from, bool withFitting) {
    const bool limited = starting || from.list;  // long lists tested by their bits
    // The keys to test: those of the kept fitting list whose match can go on with the
    // keyword's next unit (all of the keyword's own list, also those whose match cannot
    // go on), else the starting list's; else (below) the keyword's only list.
    const size_t m = keyword.size();
    std::vector<uint32_t>& listed = setEntries_;
    listed.clear();
    const uint32_t* tested = nullptr;
    size_t testedCount = 0;
    if (from.list) {
        const std::vector<uint32_t>& entries = from.list->entries;
        const std::vector<uint64_t>& next = from.list->next;
        if (from.length == m) {
            tested = entries.data();
            testedCount = entries.size();
        } else {
            const uint64_t bit = unitBit(keyword[from.length]);
            for (size_t k = 0; k < entries.size(); ++k)
                if (next[k] & bit) listed.push_back(entries[k]);
        }
    } else if (starting) {
        // A pair's list (of a keyword of two units) holds no key that follows its shape's.
        if (m == 2)
            forEachStarting(*starting, [&listed](uint32_t e) { listed.push_back(e); });
        else
            starting->forEach([&listed](uint32_t e) { listed.push_back(e); });
    }
    if (!tested) {
        tested = listed.data();
        testedCount = listed.size();
    }
    RankedSet set;
    set.keyword = keyword;
    // No key to test: the set is empty, and no list is counted. A keyword no key can spell
    // comes here at each asking (its empty set is not kept).
    if (limited && testedCount == 0) return set;
    // Shared grams: short lists are counted per entry, long ones tested by their bits. Each
    // count is marked with this set's stamp, so that counts of earlier sets read as none
    // and nothing is cleared afterwards.
    if (setHits_.size() < items_.size()) setHits_.resize(items_.size(), 0);
    // Two bytes an entry: the stamps run out every 255 sets, and the counts are cleared then.
    if (++setHitStamp_ >= (1u << 8)) {
        std::fill(setHits_.begin(), setHits_.end(), 0);
        setHitStamp_ = 1;
    }
    const uint32_t stamp = setHitStamp_ << 8;
    for (const GramListUse& use : uses) {
        if (!use.record || (!use.record->bits.empty() && limited)) continue;  // tested by bits below
        for (uint32_t e : use.record->postings) {
            const uint32_t v = setHits_[e];
            setHits_[e] = static_cast<uint16_t>(((v & ~0xFFu) == stamp ? v : stamp) + static_cast<uint32_t>(use.times));
        }
    }
    std::vector<int32_t>& bucketOf = bucketOf_;  // by (shared, key length)
    const size_t stride = static_cast<size_t>(maxKeyLength_) + 1;
    bucketOf.assign((static_cast<size_t>(q.n) + 1) * stride, -1);
    // The keys are gathered in scratch first and each list then made at its exact size:
    // no list grows step by step, and keeping the set copies none.
    FitList& fitting = fitScratch_;
    fitting.entries.clear();
    fitting.next.clear();
    // The listed keys (a key's slot, kind and bucket are found again as it is filed: the
    // scratch takes 4 bytes a key).
    std::vector<uint32_t>& picked = pickedScratch_;
    std::vector<uint32_t>& bucketSize = bucketSizeScratch_;
    picked.clear();
    bucketSize.clear();
    // The grams a key shares with the keyword, at most its length.
    auto sharedOf = [&](uint32_t e, const Item& item) {
        const uint32_t counted = setHits_[e];
        int32_t h = (counted & ~0xFFu) == stamp ? static_cast<int32_t>(counted & 0xFF) : 0;
        for (const GramListUse& use : uses)
            if (!use.record ? hasDollarBit(use.place, e)
                            : limited && !use.record->bits.empty() && use.record->hasBit(e))
                h += use.times;
        return std::min<int32_t>(h, item.keyLength);
    };
    auto add = [&](uint32_t e) {
        const Item& item = items_[e];
        if (withFitting) {
            uint64_t next;
            if (!fitsWithNext(q, item, next)) return;
            fitting.entries.push_back(e);
            fitting.next.push_back(next);
        } else if (!fits(q, item)) {
            return;
        }
        const int32_t h = sharedOf(e, item);
        if (h <= 0) return;
        int32_t& b = bucketOf[static_cast<size_t>(h) * stride + static_cast<size_t>(item.keyLength)];
        if (b < 0) {
            b = static_cast<int32_t>(set.buckets.size());
            set.buckets.push_back({h, item.keyLength, {}});
            bucketSize.push_back(0);
        }
        ++bucketSize[static_cast<size_t>(b)];
        picked.push_back(e);
    };
    // The keys' items and spellings lie scattered: each is asked for a few keys ahead of
    // its test, so that their loads overlap.
    auto addAll = [&](const uint32_t* entries, size_t count) {
        constexpr size_t kItemsAhead = 16, kSpellingsAhead = 8;
        for (size_t k = 0; k < count; ++k) {
            if (k + kItemsAhead < count) __builtin_prefetch(&items_[entries[k + kItemsAhead]]);
            if (k + kSpellingsAhead < count) prefetchSpelling(items_[entries[k + kSpellingsAhead]].spellingAt);
            add(entries[k]);
        }
    };
    if (limited) {
        addAll(tested, testedCount);
    } else if (uses[0].record) {
        for (uint32_t e : uses[0].record->postings) add(e);
    } else {  // a "$" gram's keys, by their units
        keysWithUnit(uses[0].place, listed);
        addAll(listed.data(), listed.size());
    }
    for (size_t b = 0; b < set.buckets.size(); ++b) set.buckets[b].entries.reserve(bucketSize[b]);
    for (const uint32_t e : picked) {
        const Item& item = items_[e];
        const int32_t b =
            bucketOf[static_cast<size_t>(sharedOf(e, item)) * stride + static_cast<size_t>(item.keyLength)];
        set.buckets[static_cast<size_t>(b)].entries.push_back({e, item.slot, 0, item.kind});
    }
    set.size = picked.size();
    set.fitting.entries.assign(fitting.entries.begin(), fitting.entries.end());
    set.fitting.next.assign(fitting.next.begin(), fitting.next.end());
    // The few sets that large (of the shortest keywords, made ahead) keep no scratch that size.
    if (picked.capacity() > kKeptPickedEntries) {
        std::vector<uint32_t>().swap(picked);
    }
    if (fitting.entries.capacity() > kKeptScratchEntries) fitting = FitList{};
    if (listed.capacity() > kKeptScratchEntries) std::vector<uint32_t>().swap(listed);
    return set;
}

void SearchEngine::makeDigitSets() {
    // The digits (by place) whose set is made: those some key holds (a keyword of a unit
    // no key holds has no set) and that are not kept.
    uint64_t wanted = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        if (const int at = positionOf(digit);
            at >= 0 && ((dollarAny_ >> at) & 1) && !digitSets_.find(std::u16string(1, digit), keyVersion()))
            wanted |= uint64_t{1} << at;
    if (!wanted) return;
    // The digits whose keyword a key fits, as fits and canAlign answer for a keyword of one
    // unit among the keys that hold it: a word of the key begins with it.
    auto fitting = [&](uint32_t e, const Item& item) {
        uint64_t fit = dollarUnits_[e] & wanted;
        if (!fit || item.keyLength < 1 || item.spelled < 1) return uint64_t{0};
        if (item.words == 0) return fit;  // checked by its owner alone
        const char16_t* starts = spellingAt(item.spellingAt);
        const char16_t* key = spelledKey(item, starts);
        uint64_t initials = 0;
        for (size_t t = 0; t < item.words; ++t)
            if (const int at = positionOf(key[starts[t]]); at >= 0) initials |= uint64_t{1} << at;
        return fit & initials;
    };
    // Each set's buckets by key length (every key shares the keyword's one gram), in the
    // order their first keys come; counted in a first walk, so that each is made at its size.
    const size_t stride = static_cast<size_t>(maxKeyLength_) + 1;
    std::array<RankedSet, 64> sets;
    std::array<std::vector<int32_t>, 64> bucketOf;
    std::array<std::vector<uint32_t>, 64> bucketSize;
    for (uint64_t bits = wanted; bits; bits &= bits - 1) bucketOf[__builtin_ctzll(bits)].assign(stride, -1);
    for (uint32_t e = 0; e < items_.size(); ++e) {
        const Item& item = items_[e];
        for (uint64_t fit = fitting(e, item); fit; fit &= fit - 1) {
            const auto at = static_cast<size_t>(__builtin_ctzll(fit));
            int32_t& b = bucketOf[at][static_cast<size_t>(item.keyLength)];
            if (b < 0) {
                b = static_cast<int32_t>(sets[at].buckets.size());
                sets[at].buckets.push_back({1, item.keyLength, {}});
                bucketSize[at].push_back(0);
            }
            ++bucketSize[at][static_cast<size_t>(b)];
        }
    }
    for (uint64_t bits = wanted; bits; bits &= bits - 1) {
        const auto at = static_cast<size_t>(__builtin_ctzll(bits));
        for (size_t b = 0; b < sets[at].buckets.size(); ++b) {
            sets[at].buckets[b].entries.reserve(bucketSize[at][b]);
            sets[at].size += bucketSize[at][b];
        }
    }
    for (uint32_t e = 0; e < items_.size(); ++e) {
        const Item& item = items_[e];
        for (uint64_t fit = fitting(e, item); fit; fit &= fit - 1) {
            const auto at = static_cast<size_t>(__builtin_ctzll(fit));
            const int32_t b = bucketOf[at][static_cast<size_t>(item.keyLength)];
            sets[at].buckets[static_cast<size_t>(b)].entries.push_back({e, item.slot, 0, item.kind});
        }
    }
    for (uint64_t bits = wanted; bits; bits &= bits - 1) {
        const auto at = static_cast<size_t>(__builtin_ctzll(bits));
        sets[at].keyword = std::u16string(1, static_cast<char16_t>(alphabet_[at]));
        digitSets_.keep(std::move(sets[at]));
    }
}

void SearchEngine::walkRanked(const Query& q, const RankedSet& set) {
    // Each bucket is a level of its own, once without and (while the bonus applies)
    // once with the weight bonus; levels of equal score are walked together in entry
    // order, as walk does. Levels with the bonus are empty while no contact has a weight.
    const bool bonus = q.bonus != 0.0 && owner_ && owner_->weightedCount() > 0;
    std::vector<RankedLevel>& levels = rankedLevels_;
    levels.clear();
    for (uint32_t b = 0; b < set.buckets.size(); ++b) {
        const auto& bucket = set.buckets[b];
        levels.push_back({gramScore(q.n, bucket.shared, bucket.keyLength, 0.0), b, false});
        if (bonus) levels.push_back({gramScore(q.n, bucket.shared, bucket.keyLength, q.bonus), b, true});
    }
    std::sort(levels.begin(), levels.end(),
              [](const RankedLevel& a, const RankedLevel& b) { return a.score > b.score; });
    rankedKeyword_.assign(q.keyword, static_cast<size_t>(q.minKeyLength));
    ranked_ = RankedWalk{};
    ranked_.set = &set;
    ranked_.q = q;
    ranked_.q.keyword = rankedKeyword_.data();
    ranked_.items = keyVersion();
    if (const uint64_t table = owner_ && q.exact ? owner_->checksTable() : 0) {
        if (set.memoTable != table) {
            if (set.memoTable)
                for (const auto& bucket : set.buckets)
                    for (const auto& s : bucket.entries) s.memo = 0;
            set.memoTable = table;
        }
        ranked_.memos = true;
    }
    ranked_.active = true;
    walkRankedUntil(1);  // whether the query finds anything
}

void SearchEngine::walkRankedUntil(size_t wanted) {
    RankedWalk& w = ranked_;
    if (!w.active) return;
    if (keyVersion() != w.items) {  // keys were added or retired meanwhile: the set may be gone
        w.active = false;
        return;
    }
    const Query& q = w.q;
    const RankedSet& set = *w.set;
    const std::vector<RankedLevel>& levels = rankedLevels_;
    const bool bonus = q.bonus != 0.0;
    auto weightedOf = [&](int32_t slot) {
        return bonus && (owner_ ? owner_->slotFlags(slot) & KeyStoreOwner::kWeighted : 0) != 0;
    };
    wanted = std::min(wanted, q.maxCount);
    // Read at each turn: what the owner answers without a look-up may change between them.
    const KeyStoreOwner::MemoFilter memoFilter = w.memos ? owner_->memoFilter() : KeyStoreOwner::MemoFilter{};
    while (outputs_.size() < wanted) {
        if (!w.open) {  // the next group of levels of one score
            if (w.level >= levels.size()) {
                w.active = false;
                return;
            }
            size_t end = w.level + 1;
            while (end < levels.size() && levels[end].score == levels[w.level].score) ++end;
            w.groupEnd = end;
            w.at = 0;
            if (end == w.level + 1) {
                w.list = &set.buckets[levels[w.level].bucket].entries;
                w.single = true;
                w.weighted = levels[w.level].weighted;
            } else {
                // The set's own entries, so that the memos written while walking stay with it.
                std::vector<const RankedSet::Slotted*>& merged = rankedMerged_;
                merged.clear();
                for (size_t l = w.level; l < end; ++l)
                    for (const auto& s : set.buckets[levels[l].bucket].entries)
                        if (weightedOf(s.slot) == levels[l].weighted) merged.push_back(&s);
                std::sort(merged.begin(), merged.end(),
                          [](const RankedSet::Slotted* a, const RankedSet::Slotted* b) { return a->entry < b->entry; });
                w.list = nullptr;
                w.single = false;
            }
            w.open = true;
        }
        const double score = levels[w.level].score;
        // Read once per group: the score each listed key gets, and whether it passes.
        const bool scored = score >= q.minScore;
        const int32_t thousandths = static_cast<int32_t>(score * 1000);
        // What each key's slot flags must hold and must not, all tests in one: the query's
        // filters, the owner's (for a key whose memo says it matched; the owner's check
        // tests them alike), and the level's weight for a level walked on its own.
        uint8_t required = 0, rejected = 0;
        if (q.requireEnabled || q.requireNumber)
            required = static_cast<uint8_t>(KeyStoreOwner::kLive | (q.requireEnabled ? KeyStoreOwner::kEnabled : 0) |
                                            (q.requireNumber ? KeyStoreOwner::kHasNumber : 0));
        if (memoFilter.matchedFrom) {
            required |= memoFilter.required;
            rejected |= memoFilter.rejected;
        }
        if (w.single && bonus) (w.weighted ? required : rejected) |= KeyStoreOwner::kWeighted;
        const std::span<const uint8_t> slotFlags = owner_ ? owner_->allSlotFlags() : std::span<const uint8_t>{};
        // The place is held in a local while walking (the lists written here cannot move it).
        size_t k = w.at;
        size_t listed = outputs_.size();
        auto walkList = [&](auto at, size_t size) {
            for (; k < size && listed < wanted; ++k) {
                // A key not checked yet for the keyword is checked on its spelling: its item
                // and spelling are asked for a few keys ahead, so that their loads overlap.
                if (constexpr size_t kAhead = 8; k + kAhead < size && at(k + kAhead).memo == 0) {
                    const Item& ahead = items_[at(k + kAhead).entry];
                    __builtin_prefetch(&ahead);
                    if (k + 2 * kAhead < size && at(k + 2 * kAhead).memo == 0)
                        __builtin_prefetch(&items_[at(k + 2 * kAhead).entry]);
                    prefetchSpelling(ahead.spellingAt);
                }
                const RankedSet::Slotted& s = at(k);
                const auto slot = static_cast<size_t>(s.slot);  // a negative one reads as past the end
                const uint8_t flags = slot < slotFlags.size() ? slotFlags[slot] : 0;
                if ((flags & required) != required || (flags & rejected)) continue;
                // With memos the key's item is read only for its first check.
                const uint32_t memo = s.memo;
                if (memoFilter.matchedFrom && memo >= memoFilter.matchedFrom) {
                    // Matched, and the flags passed the owner's filters above.
                } else if (memoFilter.matchedFrom && memo == KeyStoreOwner::kMemoUnmatched) {
                    continue;
                } else if (w.memos) {
                    uint32_t written = memo;
                    const bool matched = owner_->matchesMemo(s.entry, s.slot, written);
                    // Written only when it changes: a set walked again stays clean in the cache.
                    if (const uint32_t kept = written < RankedSet::Slotted::kMemoLimit ? written : 0; kept != memo)
                        s.memo = kept;
                    if (!matched) continue;
                } else if (!matches(q, s.entry, items_[s.entry])) {
                    continue;
                }
                if (scored) {
                    outputs_.push_back({slotIds_[static_cast<size_t>(s.slot)], s.kind, thousandths, s.slot, s.entry,
                                        w.memos ? static_cast<uint32_t>(s.memo) : 0u});
                    ++listed;
                }
            }
        };
        size_t size;
        if (w.single) {
            const RankedSet::Slotted* const list = w.list->data();
            size = w.list->size();
            walkList([list](size_t i) -> const RankedSet::Slotted& { return list[i]; }, size);
        } else {
            const RankedSet::Slotted* const* const merged = rankedMerged_.data();
            size = rankedMerged_.size();
            walkList([merged](size_t i) -> const RankedSet::Slotted& { return *merged[i]; }, size);
        }
        w.at = k;
        if (w.at >= size) {
            w.level = w.groupEnd;
            w.list = nullptr;
            w.open = false;
        }
    }
    if (outputs_.size() >= q.maxCount) w.active = false;
}

void SearchEngine::gather(const Query& q, const std::vector<GramListUse>& uses, size_t skipped) {
    resetBuckets(q);
    // While lists are skipped, candidates are marked so that counting a skipped
    // list later adds only new ones.
    if (skipped > 0 && candidateBits_.size() * 64 < items_.size()) candidateBits_.resize(items_.size() / 64 + 1, 0);
    auto addCandidate = [&](uint32_t entry, int32_t h) {
        // Left out before the cut, so that they take no place of a key that can be handed out.
        if (!fits(q, items_[entry])) return;
        for (size_t i = 0; i < skipped; ++i)
            if (uses[i].record->hasBit(entry)) h += uses[i].times;
        if (skipped > 0) candidateBits_[entry / 64] |= uint64_t{1} << (entry % 64);
        candidates_.push_back(makeCandidate(q, entry, h));
    };
    if (skipped + 1 == uses.size()) {
        // One list counted: its entries in order.
        const GramListUse& only = uses.back();
        candidates_.reserve(only.record->postings.size());
        for (uint32_t e : only.record->postings) addCandidate(e, only.times);
        return;
    }
    // h counts the lists that hold an entry; a bit per entry gives them back in
    // ascending order.
    if (hitCounts_.size() < items_.size()) hitCounts_.resize(items_.size(), 0);
    if (touchedBits_.size() * 64 < items_.size()) touchedBits_.resize(items_.size() / 64 + 1, 0);
    size_t touched = 0;
    for (size_t i = skipped; i < uses.size(); ++i) {
        const uint8_t times = static_cast<uint8_t>(uses[i].times);
        for (uint32_t e : uses[i].record->postings) {
            if (hitCounts_[e] == 0) {
                touchedBits_[e / 64] |= uint64_t{1} << (e % 64);
                ++touched;
            }
            hitCounts_[e] = static_cast<uint8_t>(hitCounts_[e] + times);
        }
    }
    candidates_.reserve(touched);
    for (size_t w = 0; w < touchedBits_.size() && touched; ++w) {
        for (uint64_t bits = touchedBits_[w]; bits; bits &= bits - 1) {
            const uint32_t e = static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
            addCandidate(e, hitCounts_[e]);
            hitCounts_[e] = 0;
            --touched;
        }
        touchedBits_[w] = 0;
    }
}

// Score = bonus + 2h / (2(n - h) + p), p = 0.2k up to k = 10, else 3 + 0.15(k - 10):
// higher for more shared grams, lower for longer keys.
double SearchEngine::gramScore(int n, int32_t shared, int32_t keyLength, double bonus) {
    const double k = static_cast<double>(keyLength);
    const double h = static_cast<double>(shared);
    const double p = k <= 10 ? 0.2 * k : 3.0 + 0.15 * (k - 10);
    return bonus + 2.0 * h / (2.0 * (n - h) + p);  // n - h first: no cancellation
}

size_t SearchEngine::rankLevels(const Query& q, double above) {
    levels_.clear();
    size_t passingAbove = 0;
    for (uint32_t b = 0; b < bucketSizes_.size(); ++b) {
        if (!bucketSizes_[b]) continue;
        const double score = gramScore(q.n, static_cast<int32_t>((b / 2) / stride_),
                                       static_cast<int32_t>((b / 2) % stride_), (b & 1) ? q.bonus : 0.0);
        levels_.push_back({score, b});
        if (score > above && score >= q.minScore) passingAbove += bucketPassing_[b];
    }
    std::sort(levels_.begin(), levels_.end(), [](const Level& a, const Level& b) { return a.score > b.score; });
    return passingAbove;
}

void SearchEngine::walk(const Query& q) {
    // Best first, equal scores by entry: take the best levels holding maxCount
    // candidates (and every level of the last score taken), group the candidates
    // by score (they come in entry order) and walk; take further levels only when
    // the filters leave the walk short.
    const size_t maxCount = q.maxCount;
    // Scratch kept between queries: a key press allocates nothing here.
    std::vector<int32_t>& groupOf = walkGroupOf_;
    std::vector<std::vector<uint32_t>>& groups = walkGroups_;
    std::vector<double>& groupScores = walkGroupScores_;
    groupOf.assign(bucketSizes_.size(), -1);
    size_t groupCount = 0;
    auto newGroup = [&] {
        if (groupCount == groups.size()) groups.emplace_back();
        groups[groupCount++].clear();
    };
    for (size_t next = 0; next < levels_.size() && outputs_.size() < maxCount;) {
        size_t taken = 0;
        std::fill(groupOf.begin(), groupOf.end(), -1);
        groupCount = 0;
        groupScores.clear();
        while (next < levels_.size() && (taken < maxCount || levels_[next].score == levels_[next - 1].score)) {
            if (groupCount == 0 || levels_[next].score != levels_[next - 1].score) {
                newGroup();
                groupScores.push_back(levels_[next].score);
            }
            groupOf[levels_[next].bucket] = static_cast<int32_t>(groupCount) - 1;
            taken += bucketSizes_[levels_[next].bucket];
            ++next;
        }
        for (const Candidate& c : candidates_)
            if (int32_t g = groupOf[c.bucket]; g >= 0) groups[static_cast<size_t>(g)].push_back(c.entry);
        if (!candidatesInOrder_)
            for (size_t g = 0; g < groupCount; ++g) std::sort(groups[g].begin(), groups[g].end());
        for (size_t g = 0; g < groupCount; ++g) {
            const double score = groupScores[g];
            for (uint32_t entry : groups[g]) {
                if (outputs_.size() >= maxCount) break;
                const Item& item = items_[entry];
                if (!passes(q, item.slot) || !matches(q, entry, item)) continue;
                if (score >= q.minScore) outputs_.push_back(outputOf(entry, static_cast<int32_t>(score * 1000)));
            }
        }
    }
}

std::span<const SearchEngine::CandidateValue> SearchEngine::nextCandidates(int count) {
    if (count <= 0) return {};
    // The walk stops once it has listed as many as asked for, or at the set's end.
    walkRankedUntil(cursor_ + static_cast<size_t>(count));
    const size_t made = std::min(static_cast<size_t>(count), outputs_.size() - std::min(cursor_, outputs_.size()));
    const std::span<const CandidateValue> next(outputs_.data() + cursor_, made);
    cursor_ += made;
    return next;
}

int SearchEngine::fetchResults(std::vector<ISearchResult*>& out, int count) {
    const std::span<const CandidateValue> batch = nextCandidates(count);
    for (const CandidateValue& h : batch) out.push_back(new SearchResult(h.personId, h.kind, h.score));
    return static_cast<int>(batch.size());
}

}  // namespace tallis
