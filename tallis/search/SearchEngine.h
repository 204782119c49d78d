#pragma once
// The name index's store of search keys. Every key becomes an item; each key is
// cut into two-character grams and every gram keeps a posting list of the
// entries that contain it. A keyword's grams find candidate keys, scored by
// how many grams they share relative to the gram count and the key's length.
// Positions are 32-bit, so the store has no fixed capacity; the name index
// rebuilds it to drop keys of deleted and renamed contacts. With an owner that
// checks keys exactly, keys that do not match the keyword are left out before
// the cut at the requested count, found through the pairs and triples of units
// a match can begin with.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tallis/search/ContactIndexRecord.h"
#include "tallis/search/SearchResult.h"

namespace tallis {

// What the key store reads of the contacts behind its keys (whether the
// contact still exists, is enabled, has a number, has a call-history weight,
// has a tag),
// kept by the owner in one byte per dense slot so that scoring touches no record.
class KeyStoreOwner {
public:
    enum : uint8_t { kLive = 1, kEnabled = 2, kHasNumber = 4, kWeighted = 8, kTagged = 16 };
    virtual ~KeyStoreOwner() = default;
    // An owner that checks keys exactly has the store leave out, before its cut,
    // the keys that do not match the keyword: those are never listed anyway.
    virtual bool checksMatches() const { return false; }
    virtual bool matchesKeyword(uint32_t /*entry*/, int32_t /*slot*/, int32_t /*personId*/, int32_t /*kind*/) {
        return true;
    }
    // An owner that keeps the outcomes of its checks for the current keyword names their
    // table (0: none). The key store then keeps, beside each key of a ranked set it walks
    // for that keyword, a memo the owner writes: 0 before any check, then what the owner
    // needs to find the outcome again without looking it up by key.
    virtual uint64_t checksTable() const { return 0; }
    virtual bool matchesMemo(uint32_t /*entry*/, int32_t /*slot*/, uint32_t& /*memo*/) { return true; }
    // What matchesMemo answers without looking anything up, so that the key store can
    // answer it alike without the call: a key whose memo is matchedFrom or more (0: none
    // is) matched, and passes when its slot's flags hold all of `required` and none of
    // `rejected`; while matchedFrom is set, a key whose memo is kMemoUnmatched did not match.
    static constexpr uint32_t kMemoUnmatched = 1;
    struct MemoFilter {
        uint32_t matchedFrom = 0;
        uint8_t required = 0;
        uint8_t rejected = 0;
    };
    virtual MemoFilter memoFilter() const { return {}; }
    uint8_t slotFlags(int32_t slot) const {
        return slot >= 0 && static_cast<size_t>(slot) < flags_.size() ? flags_[static_cast<size_t>(slot)] : 0;
    }
    // Every slot's flags, for a walk that reads many.
    std::span<const uint8_t> allSlotFlags() const { return flags_; }

protected:
    // A null record marks the slot's contact deleted.
    void setSlot(int32_t slot, const IContactRecord* record);
    void clearSlots() {
        flags_.clear();
        weighted_ = 0;
    }

public:
    // How many slots hold a contact with a weight.
    size_t weightedCount() const { return weighted_; }

private:
    std::vector<uint8_t> flags_;
    size_t weighted_ = 0;
};

using Gram = std::array<char16_t, 2>;

// Keys up to this length are the shortest a single gram can bring: a keyword met by one
// list takes them first, one length after another.
constexpr size_t kShortKey = 3;

// Cuts s into two-unit grams (see the key store's description); with wrap the
// last gram joins the last word's start (or the last character) to the first.
// At most maxGrams are written; returns false when some were dropped.
bool makeGrams(const char16_t* s, size_t n, bool wrap, size_t maxGrams, std::vector<Gram>& out);

// Ascending entry numbers held as the gaps between them, seven bits a byte (most gaps
// take one or two bytes instead of four); read in order only.
// Items in blocks of a fixed size that never move; the last block grows until it is full.
// A large store is held in no one block that the allocator would round up by much, and
// growing copies no more than a block.
template <typename T, size_t Shift>
class BlockList {
public:
    static constexpr size_t kBlock = size_t{1} << Shift;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T& operator[](size_t i) { return blocks_[i >> Shift][i & (kBlock - 1)]; }
    const T& operator[](size_t i) const { return blocks_[i >> Shift][i & (kBlock - 1)]; }
    T& back() { return (*this)[size_ - 1]; }
    // The last block, when full, grows by a quarter (a whole one starts a block of 64).
    template <typename... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity_) {
            const size_t inLast = capacity_ & (kBlock - 1);
            reserve(capacity_ - inLast + std::min(kBlock, inLast + inLast / 4 + 64));
        }
        T& added = (*this)[size_++];
        added = T(std::forward<Args>(args)...);
        return added;
    }
    // Room for n items in all: whole blocks, then the last one as large as they need.
    void reserve(size_t n) {
        while (capacity_ < n) {
            const size_t lastRoom = capacity_ & (kBlock - 1);  // a last block not yet whole
            const size_t before = capacity_ - lastRoom;        // the items of the blocks before it
            const size_t room = std::min(kBlock, n - before);
            auto block = std::make_unique_for_overwrite<T[]>(room);
            if (lastRoom) {
                std::copy_n(blocks_.back().get(), size_ - before, block.get());
                blocks_.back() = std::move(block);
            } else {
                blocks_.push_back(std::move(block));
            }
            capacity_ = before + room;
        }
    }
    // Appends n items side by side (n at most a block) and returns where the first is; the
    // end of a block too short for them is left unused (zeros).
    size_t appendRun(const T* from, size_t n) {
        size_t at = size_;
        if ((at & (kBlock - 1)) + n > kBlock) at = (at + kBlock - 1) & ~(kBlock - 1);
        if (at + n > capacity_) {
            const size_t inLast = capacity_ & (kBlock - 1);
            reserve(std::max(at + n, capacity_ - inLast + std::min(kBlock, inLast + inLast / 4 + 64)));
        }
        for (; size_ < at; ++size_) (*this)[size_] = T{};
        static_assert(std::is_trivially_copyable_v<T>);
        if (n) std::memcpy(&(*this)[at], from, n * sizeof(T));
        size_ = at + n;
        return at;
    }
    // Gives back the room past the last item.
    void shrink_to_fit() {
        const size_t blocks = (size_ + kBlock - 1) >> Shift;
        blocks_.resize(blocks);
        blocks_.shrink_to_fit();
        capacity_ = std::min(capacity_, blocks << Shift);
        if (capacity_ > size_) {
            const size_t before = (blocks - 1) << Shift;
            auto block = std::make_unique_for_overwrite<T[]>(size_ - before);
            std::copy_n(blocks_.back().get(), size_ - before, block.get());
            blocks_.back() = std::move(block);
            capacity_ = size_;
        }
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

class EntryList {
public:
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    uint32_t back() const { return last_; }
    // entry is above back(); the room grows by a quarter at a time.
    [[gnu::always_inline]] void push_back(uint32_t entry) {
        const uint32_t gap = size_ ? entry - last_ : entry;
        if (gap < 0x80 && bytes_.size() < bytes_.capacity()) [[likely]]  // most gaps: one byte, room kept
            bytes_.push_back(static_cast<uint8_t>(gap));
        else
            pushGap(gap);
        last_ = entry;
        ++size_;
    }
    // Reads the entries in order, decoding one gap at each step.
    class Iterator {
    public:
        uint32_t operator*() const { return entry_; }
        Iterator& operator++() {
            at_ = next_;
            if (at_ != end_) decode();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return at_ != o.at_; }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }

    private:
        friend class EntryList;
        Iterator(const uint8_t* at, const uint8_t* end) : at_(at), next_(at), end_(end) {
            if (at_ != end_) decode();
        }
        void decode() {
            uint32_t gap = *next_ & 0x7F;
            for (unsigned shift = 7; *next_++ & 0x80; shift += 7) gap |= static_cast<uint32_t>(*next_ & 0x7F) << shift;
            entry_ += gap;
        }
        const uint8_t* at_;
        const uint8_t* next_;
        const uint8_t* end_;
        uint32_t entry_ = 0;
    };
    Iterator begin() const { return {bytes_.data(), bytes_.data() + bytes_.size()}; }
    Iterator end() const { return {bytes_.data() + bytes_.size(), bytes_.data() + bytes_.size()}; }

    template <typename Fn>
    void forEach(Fn&& fn) const {
        uint32_t entry = 0, gap = 0;
        unsigned shift = 0;
        for (uint8_t byte : bytes_) {
            gap |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if (byte & 0x80) {
                shift += 7;
                continue;
            }
            entry += gap;
            fn(entry);
            gap = 0;
            shift = 0;
        }
    }
    void shrink_to_fit() { bytes_.shrink_to_fit(); }
    // Appends strictly ascending entries above back() at once, as push_back one by one
    // would; the room is made once, for the size times `scale` (1: the exact size; more
    // while a load goes on: the size the list is expected to reach).
    // scratch: room for the encoded bytes, reused between calls.
    void appendAscending(const uint32_t* entries, size_t count, double scale, std::vector<uint8_t>& scratch);

private:
    [[gnu::noinline]] void pushGap(uint32_t gap) {
        if (bytes_.size() + 5 > bytes_.capacity()) bytes_.reserve(bytes_.size() + 5 + bytes_.size() / 4 + 32);
        for (; gap >= 0x80; gap >>= 7) bytes_.push_back(static_cast<uint8_t>(gap | 0x80));
        bytes_.push_back(static_cast<uint8_t>(gap));
    }

    std::vector<uint8_t> bytes_;
    uint32_t last_ = 0;
    uint32_t size_ = 0;
};

struct GramRecord {
    std::u16string gram;
    EntryList postings;          // entry numbers, ascending, without repeats
    std::vector<uint64_t> bits;  // a long list's entries as bits; empty for short ones

    bool hasBit(uint32_t entry) const { return entry / 64 < bits.size() && ((bits[entry / 64] >> (entry % 64)) & 1); }
    void setBit(uint32_t entry) {
        if (entry / 64 >= bits.size()) bits.resize(entry / 64 + 1, 0);
        bits[entry / 64] |= uint64_t{1} << (entry % 64);
    }
};
// Order of the ordered gram table: code units from the first, a shorter text first.
int hashCompareRecord_u16char(const GramRecord& a, const GramRecord& b);
int hashCompareStr_u16char(const std::u16string& gram, const GramRecord& record);

class SearchEngine {
public:
    SearchEngine(int alphabetIndex, KeyStoreOwner* owner);
    virtual ~SearchEngine() = default;

    // Every key of a contact (kinds 0 both renderings, 1 digits, 2 letters). batched:
    // part of a load begun by reserveContactKeys (the lists are filed in batches).
    int addContactKeys(const ContactIndexRecord& record, int kinds, bool batched = false);
    // Makes room for the keys addContactKeys adds for the records, in batches (before a
    // load of many contacts; shrinkToFit ends it).
    void reserveContactKeys(const std::vector<ContactIndexRecord*>& records);
    // The keys addContactKeys adds for a contact, in the order it adds them.
    static void contactKeys(const ContactIndexRecord& record, int kinds, KeyList& out);
    // The bulk keys of getKeys.
    int addKindKeys(const ContactIndexRecord& record, int kinds);
    // Makes room for the keys addKindKeys adds for the records (before a bulk load).
    void reserveKindKeys(const std::vector<ContactIndexRecord*>& records, int kinds);
    // Gives back the room the store's lists keep for keys still to come (after a bulk load).
    // The entries of the keys added since reserveKindKeys are filed list by list first.
    void shrinkToFit();
    // How many (list, entry) pairs a bulk load holds before filing them (tests set it small).
    void setBulkBatch(size_t pairs) { bulkBatch_ = pairs; }
    // A hash of every posting, bit and starting list and of the keys' shapes: equal for
    // stores that file the same keys into the same lists, however they were loaded (the
    // lists made when first asked for are made now).
    uint64_t listsDigest();
    // Retires the contact's keys from `from` on: they stay in the lists, fit no keyword, and
    // the name index rebuilds the store once they are many.
    int removeContact(int32_t personId, size_t from);
    // Moves whenever keys are added or retired: what is kept of the keys is current while it stays.
    size_t keyVersion() const { return items_.size() + retired_; }

    int query(const std::u16string& keyword, int maxCount, int minScoreThousandths, bool requireEnabled,
              bool requireNumber);
    // Hands out the next candidates as new results; returns how many.
    int fetchResults(std::vector<ISearchResult*>& out, int count);
    // The same candidates as plain values, with the dense slot of each one's contact.
    struct CandidateValue {
        int32_t personId;
        int32_t kind;
        int32_t score;
        int32_t slot;
        uint32_t entry;     // the key's number, as given to the owner's check
        uint32_t memo = 0;  // the owner's memo of the key's check in this query (0: none)
    };
    // The next candidates (up to count) where the store keeps them: valid until the next
    // fetch or query. Empty once none is left.
    std::span<const CandidateValue> nextCandidates(int count);

    // How many entries the kept sets of short keywords hold (see RankedSet).
    size_t keptShortEntries() const;
    // Of longer keywords: how many sets are kept and the keys they list.
    size_t keptLongSets() const { return longSets_.sets().size(); }
    // Whether a set is kept for the keyword (of three units or more) over the current keys.
    bool keepsLongSet(const std::u16string& keyword) const {
        return longSets_.current(keyVersion()) && longSets_.lookUp(keyword);
    }
    size_t keptLongEntries() const;
    // Whether a set is kept for the keyword (of one or two units) over the current keys.
    bool keepsShortSet(const std::u16string& keyword) const;
    // The most sets kept at once: of one or two digits (every such keyword), of other
    // keywords of one or two units, and of longer keywords.
    static constexpr size_t kKeptDigitSets = 10 + 100;
    static constexpr size_t kKeptOtherShortSets = 128;
    static constexpr size_t kKeptLongSets = 4096;
    static constexpr size_t kMostKeptSets = kKeptDigitSets + kKeptOtherShortSets + kKeptLongSets;
    // How many keys a match of a keyword of three units can begin in (its candidates).
    size_t startingCount(const std::u16string& keyword) const;
    // Whether startingCount answers for the keyword without making its pair's triples' lists
    // (made once a keyword of three units or more beginning with the pair was asked for).
    bool startingCounted(const std::u16string& keyword) const;
    // For the kept set of a keyword of three units or more: keyword + unit for each of
    // `units` that at least minKeys of the keys that fit it can go on with in a match.
    void widerKeywords(const std::u16string& keyword, std::u16string_view units, size_t minKeys,
                       std::vector<std::u16string>& out) const;

    // The contact and kind of a key.
    void keyOf(uint32_t entry, int32_t& personId, int32_t& kind) const {
        personId = personIdOf(items_[entry]);
        kind = items_[entry].kind;
    }
    // The spelling the exact check compares for a key, as the key store made it.
    bool spelling(uint32_t entry, std::u16string_view& key, std::u16string_view& starts, std::u16string_view& spans,
                  bool& hasChinese) const;

    bool ready() const { return ready_; }
    size_t itemCount() const { return items_.size(); }
    int gramCount() const { return gramCount_; }

private:
    // What an exact match needs of a key, read before any check: the length of
    // its spelling without spaces.
    struct Shape {
        int32_t spelled = 0;
        uint16_t words = 0;
        bool hasChinese = false;
    };
    using Triple = std::array<char16_t, 3>;
    // Also lists the codes (as gramCode and tripleCode make them) of the pairs of units a
    // match can begin with, those with a unit outside the alphabet left out (the first
    // pairCount_ of pairs), and writes the spelling as kept in spellings_. The triples are
    // listed too (the first tripleCount_) only for a key kept without its words, whose
    // triples cannot be found again from its spelling (see eagerTriples_).
    Shape shapeOf(const ContactIndexRecord& record, int kind, std::vector<int32_t>& pairs,
                  std::vector<int32_t>& triples, std::u16string& spelling);
    // Scratch of addKey and shapeOf, and the key whose shape the next key of the same
    // record and form may share (see addKey); the generation moves with each record's keys.
    std::vector<int32_t> pairsScratch_, triplesScratch_;
    size_t pairCount_ = 0, tripleCount_ = 0;  // how many of them the last shape wrote
    // The starting lists of the last shape's pairs (by code), and the triples' codes of a
    // shape whose key is kept without its words.
    std::vector<uint32_t> pairLists_;
    std::vector<int32_t> tripleCodes_;
    std::u16string spellingScratch_;
    std::vector<std::u16string_view> wordsScratch_;
    std::u16string spansScratch_;
    std::vector<uint32_t> startsScratch_;
    std::vector<int8_t> positionsScratch_;  // of insertKey
    ContactIndexRecord::KeyScratch keyScratch_;
    // A key made earlier in the same record's keys (the generation) whose shape or
    // spelling a later key may share: its slot, kind (or form) and item.
    struct MadeKey {
        int32_t slot = -1;
        int kind = -1;
        int32_t item = -1;
        uint64_t generation = 0;
    };
    MadeKey lastShaped_;  // kind: the form (kind & ~2) whose keys share one shape
    // The last spelling written whole, which the other rendering's key of the same
    // reading variant made next may share.
    MadeKey lastSpelled_;
    uint64_t shapeGeneration_ = 0;
    int tripleCode(const Triple& t) const;
    // One key; its entry number in the posting lists is its position. Its shape held
    // flat beside it, packed into 20 bytes (there are five keys or so per contact); its
    // contact's id is its slot's (see slotIds_).
    // The most a key's fields hold: slots below kSlotLimit, keys of kMostKeyUnits units
    // at most (see addKey); a longer spelling reads as kMostSpelled, past every key's
    // length, and one of more than kMostWords words is kept without its words (its
    // owner checks it).
    static constexpr int32_t kSlotLimit = int32_t{1} << 23;
    static constexpr int32_t kMostKeyUnits = 1023;
    static constexpr int32_t kMostSpelled = 1023;
    static constexpr size_t kMostWords = 511;
    struct Item {
        // In spellings_: the words' starts, closed by the length, then the
        // spelling, then each word's (start, length) in the name. The key of the other
        // rendering of the same words (letters or digits, of equal lengths) made right
        // after shares them: its spelling follows the spans (secondKey).
        uint32_t spellingAt;
        int32_t slot : 24;
        int32_t kind : 8;        // 0 to 15
        int32_t keyLength : 11;  // -1 once retired
        uint32_t spelled : 10;
        uint32_t words : 9;
        uint32_t hasChinese : 1;
        uint32_t secondKey : 1;

        Item() = default;
        Item(int kind, int32_t slot, int32_t keyLength, const Shape& shape)
            : spellingAt(0),
              slot(slot),
              kind(kind),
              keyLength(keyLength),
              spelled(static_cast<uint32_t>(std::min(shape.spelled, kMostSpelled))),
              words(shape.words),
              hasChinese(shape.hasChinese ? 1 : 0),
              secondKey(0) {}
        Shape shape() const { return {static_cast<int32_t>(spelled), static_cast<uint16_t>(words), hasChinese != 0}; }
    };
    static_assert(sizeof(Item) == 12);
    // The key's spelling, given its words' starts in spellings_ (see Item).
    static const char16_t* spelledKey(const Item& item, const char16_t* starts) {
        const size_t n = item.words;
        return starts + n + 1 + (item.secondKey ? starts[n] + 2 * n : 0);
    }
    // Per slot, the id of the contact whose keys it holds.
    std::vector<int32_t> slotIds_;
    int32_t personIdOf(const Item& item) const { return slotIds_[static_cast<size_t>(item.slot)]; }
    struct Candidate {
        uint32_t entry;
        uint32_t bucket;
    };
    // With the key's contact, kind and slot, so that handing it out reads no item.
    using Output = CandidateValue;
    Output outputOf(uint32_t entry, int32_t score) const {
        const Item& item = items_[entry];
        return {personIdOf(item), item.kind, score, item.slot, entry, 0};
    }

    int addKey(const ContactIndexRecord& record, std::u16string_view key, int kind);
    // Writes the new item's spelling (in spellingScratch_) as the second of the last one
    // written, when that is of the other rendering of the same words; false otherwise.
    bool shareSpelling(const ContactIndexRecord& record, int kind, int32_t item);
    // A bulk load files entries the way bulk indexers do: the (list, entry) pairs of many
    // keys are held flat, then each list gets its entries in one go (entries come in
    // ascending order, so a stable count by list keeps each list's order). Lists are
    // touched once per batch instead of once per entry. Posting lists are numbered by
    // their place in coded_; starting lists by their pair's code.
    struct Staged {
        uint32_t list;
        uint32_t entry;
    };
    // Pairs held flat: room is made once per key, so that staging a pair is a plain store.
    struct StagedRun {
        std::vector<Staged> pairs;  // its size is the room made; `count` are in use
        size_t count = 0;
        // Grown no further than a batch (and the key that passes it) needs.
        [[gnu::always_inline]] void makeRoom(size_t more, size_t batch) {
            if (count + more > pairs.size()) [[unlikely]]
                grow(more, batch);
        }
        [[gnu::noinline]] void grow(size_t more, size_t batch) {
            pairs.reserve(std::max(count + more, std::min(2 * pairs.size() + 1024, batch + more)));
            pairs.resize(pairs.capacity());
        }
        void push(uint32_t list, uint32_t entry) { pairs[count++] = {list, entry}; }
    };
    bool staging_ = false;
    // Reserves room for that many keys and units of spelling, and slots up to lastSlot, and
    // starts staging.
    void startStaging(size_t keys, size_t units, int32_t lastSlot);
    size_t bulkBatch_ = size_t{1} << 17;
    StagedRun stagedPostings_, stagedStarts_;
    std::vector<uint32_t> stagedLast_;  // per posting list: its last staged entry + 1
    // Per starting list of pairs (by code): the last shape's item + 1 that listed it, so
    // that a shape lists each once.
    std::vector<uint32_t> pairStamps_;
    // Per list: how many pairs are staged for it (counted as they come).
    std::vector<uint32_t> stagedPostingCounts_, stagedStartCounts_;
    std::vector<uint32_t> stagedSorted_;
    std::vector<uint8_t> stagedBytes_;
    // Files the staged pairs; last: no more come, the lists are made at their exact size.
    void fileStaged(bool last);
    // Sorts the pairs by list (stably) into stagedSorted_; counts[l] (list l's pairs)
    // becomes the end of list l's entries there.
    void sortStaged(const StagedRun& staged, std::vector<uint32_t>& counts);
    // Appends ascending entries to a posting list, with its bits as appendPosting keeps them.
    void appendPostings(GramRecord& record, const uint32_t* entries, size_t count, double scale);
    // Keys in the store when staging began, and when the keys reserved are all added: a
    // batch's lists are made room for as the load's share not yet staged will grow them.
    size_t stagingFrom_ = 0, stagingTo_ = 0;
    int64_t insertKey(std::u16string_view key, int32_t item);
    // insertKey's staging of a key whose every unit is in the alphabet (pos: their places),
    // the common case of a bulk load, with each list's numbers read once.
    void stageKeyGrams(std::u16string_view key, uint32_t entry, const int8_t* pos);
    void addPosting(const Gram& gram, uint32_t entry);
    // Files the key's entry in the gram's list (once) and, for a long list, its bits.
    void appendPosting(GramRecord& record, uint32_t entry);
    void addBit(GramRecord& record, uint32_t entry);
    // The list of a coded gram, made at its first posting.
    GramRecord& codedRecord(int code, char16_t first, char16_t second) {
        const int32_t head = head_[static_cast<size_t>(code)];
        return head >= 0 ? coded_[static_cast<size_t>(head)] : newCodedRecord(code, first, second);
    }
    GramRecord& newCodedRecord(int code, char16_t first, char16_t second);
    // The "$" grams (a unit anywhere in a key) of units in the alphabet are kept per key as
    // the bits of their units' places (dollarUnits_; dollarAny_ those of any key): a key
    // stores one word instead of being filed in a list per unit. The ranked sets read
    // them so; a search that counts lists (see gather) has the gram's list made from them
    // the first time it asks for it, then filed key by key like any other. A unit outside
    // the alphabet is filed in its list at once (in ordered_).
    std::vector<uint64_t> dollarUnits_;  // per key
    uint64_t dollarAny_ = 0;
    uint64_t dollarMade_ = 0;  // by unit place: the list is made
    int dollar_ = -1;          // the place of "$"
    bool hasDollarBit(int place, uint32_t entry) const { return (dollarUnits_[entry] >> place) & 1; }
    // Keeps the key's units (by place) of its "$" grams.
    void fileDollarUnits(uint32_t entry, uint64_t units);
    // The keys that hold the unit (by place), ascending.
    void keysWithUnit(int place, std::vector<uint32_t>& out) const;
    // Makes the lists of the units (by place) not made yet.
    void makeDollarLists(uint64_t places);
    // The place of a "$" gram's unit in the alphabet, or -1 (another gram, or a unit outside).
    int dollarPlace(const Gram& gram) const { return gram[0] == u'$' && dollar_ >= 0 ? positionOf(gram[1]) : -1; }
    // A unit's place in the alphabet, or -1.
    int positionOf(char16_t c) const { return c < charPosition_.size() ? charPosition_[c] : -1; }
    const GramRecord* findPostings(const Gram& gram) const;
    int gramCode(const Gram& gram) const;
    void search(const std::u16string& keyword, size_t maxCount, int minScore, bool requireEnabled, bool requireNumber);
    struct Query {
        int n;                 // keyword grams
        int32_t minKeyLength;  // keys shorter than the keyword are never handed out
        bool exact;            // the owner checks keys exactly
        const char16_t* keyword;
        // Candidates come from the keys a match can begin in with the keyword's
        // first two or three units, which for keywords that short is all canAlign asks.
        bool driven;
        double bonus;
        double minScore;
        size_t maxCount;
        bool requireEnabled;
        bool requireNumber;
    };
    bool passes(const Query& q, int32_t slot) const;
    // Whether the keyword can be spelled by runs from the starts of consecutive
    // words of a key (running on to the first word): what every exact match needs.
    bool canAlign(const Query& q, const Item& item) const;
    bool fits(const Query& q, const Item& item) const {
        if (item.keyLength < q.minKeyLength) return false;
        if (!q.exact) return true;
        if (item.spelled < q.minKeyLength) return false;
        return (q.driven && q.minKeyLength <= 3) || canAlign(q, item);
    }
    bool matches(const Query& q, uint32_t entry, const Item& item) const {
        return !q.exact || owner_->matchesKeyword(entry, item.slot, personIdOf(item), item.kind);
    }
    static bool passesFlags(const Query& q, uint8_t flags) {
        if (!q.requireEnabled && !q.requireNumber) return true;
        return (flags & KeyStoreOwner::kLive) && (!q.requireEnabled || (flags & KeyStoreOwner::kEnabled)) &&
               (!q.requireNumber || (flags & KeyStoreOwner::kHasNumber));
    }
    static double gramScore(int n, int32_t shared, int32_t keyLength, double bonus);
    struct GramListUse {
        const GramRecord* record;  // null for a "$" gram read from dollarUnits_
        int times;                 // keyword grams that lead to it
        int place = -1;            // of a "$" gram's unit, with no record
    };
    // Counts the candidates of the lists in score buckets; entries of the first
    // `skipped` lists count only beside an entry of another list.
    void gather(const Query& q, const std::vector<GramListUse>& uses, size_t skipped);
    void resetBuckets(const Query& q);
    // Counts the skipped list uses[list] too: adds its entries that are not yet candidates.
    void extend(const Query& q, const std::vector<GramListUse>& uses, size_t list);
    Candidate makeCandidate(const Query& q, uint32_t entry, int32_t h);
    // Sorts the buckets by score; returns how many candidates that pass the
    // filters score above the given value.
    size_t rankLevels(const Query& q, double above);
    // The best maxCount candidates that pass the filters, best first.
    void walk(const Query& q);

    KeyStoreOwner* owner_;
    std::string alphabet_;
    int base_ = 0;
    std::vector<int> charPosition_;

    std::vector<GramRecord> coded_;
    std::vector<int32_t> head_;
    std::vector<GramRecord> ordered_;
    // Per coded pair: the entries of keys a match can begin in with that pair, ascending.
    // A key that shares the shape of the key made just before it (a full form's initials)
    // is not filed: it is listed right after that key (see forEachStarting).
    std::vector<EntryList> starting_;
    std::vector<uint64_t> followsShape_;  // per key: it shares the shape of the key before it
    bool followsShape(uint32_t entry) const {
        return entry / 64 < followsShape_.size() && ((followsShape_[entry / 64] >> (entry % 64)) & 1);
    }
    // The entries of a pair's starting list, ascending, each followed by the key that shares its shape.
    template <typename Fn>
    void forEachStarting(const EntryList& list, Fn&& fn) const {
        list.forEach([&](uint32_t e) {
            fn(e);
            if (followsShape(e + 1)) fn(e + 1);
        });
    }
    // The same per coded triple of units, for keywords of three units or more (every key
    // filed, those that follow their shape's too).
    // A triple's code is its pair's code, shifted, and its last unit's place (see tripleCode).
    // Its list is found through the pair's block in tripleAt_: per pair code, 0 when no
    // triple of the pair has a list, else its block's number + 1; per block, by the last
    // unit's place, 0 for none, else the list's place + 1. Only pairs that begin triples
    // take a block.
    // A load makes no triple's list: a pair's are made together from its starting list the
    // first time one is asked for (most pairs' never are), each of its keys' spellings read
    // for the triples a match can begin with. Keys added after that are filed in them as
    // they come; a batched load drops them all, to be made again.
    static constexpr int kTripleShift = 6;
    static constexpr int kTripleLast = (1 << kTripleShift) - 1;  // an alphabet has 64 units at most
    mutable std::vector<EntryList> startingTriples_;
    mutable std::vector<uint32_t> tripleBlockOf_;
    mutable std::vector<uint32_t> tripleAt_;
    mutable std::vector<uint8_t> triplesMade_;  // per pair code: its triples' lists are made
    // The triples (code, key) of keys kept without their words, ascending by key.
    struct EagerTriple {
        int32_t code;
        uint32_t entry;
    };
    std::vector<EagerTriple> eagerTriples_;
    mutable std::vector<std::vector<uint32_t>> tripleScratch_;  // per last unit's place
    const EntryList* startingOfTriple(int code) const {
        if (code < 0 || static_cast<size_t>(code >> kTripleShift) >= static_cast<size_t>(base_ * base_)) return nullptr;
        const size_t pair = static_cast<size_t>(code >> kTripleShift);
        if (pair >= triplesMade_.size() || !triplesMade_[pair]) makeTriples(pair);
        const uint32_t block = tripleBlockOf_[pair];
        const uint32_t at = block ? tripleAt_[(block - 1) * static_cast<size_t>(base_) + (code & kTripleLast)] : 0;
        return at ? &startingTriples_[at - 1] : nullptr;
    }
    // Makes the lists of the triples that begin with the pair (by code) from its starting list.
    void makeTriples(size_t pair) const;
    // The list of a triple (by its pair and last unit's place), made empty if it has none.
    EntryList& tripleList(size_t pair, int last) const;
    // As bits by their places, the last units of the triples beginning with the pair of
    // places (pa, pb) that a match in the key can begin with.
    uint64_t tripleLasts(const Item& item, int pa, int pb) const;
    // Files a key added after its pairs' triples were made in their lists.
    void fileTriples(uint32_t entry);
    // Drops every triple's list, to be made again.
    void dropTriples();
    // The keys' spellings, each within one block of 128 KiB (see spellingAt).
    BlockList<char16_t, 16> spellings_;
    const char16_t* spellingAt(uint32_t at) const { return &spellings_[at]; }
    // Asks for a key's spelling ahead (none is written for a key without words).
    void prefetchSpelling(uint32_t at) const {
        if (at < spellings_.size()) __builtin_prefetch(&spellings_[at]);
    }
    mutable std::vector<uint8_t> deadEnds_;  // scratch of canAlign

    // 4096 keys a block: 80 KiB.
    BlockList<Item, 12> items_;
    size_t retired_ = 0;  // calls of removeContact that retired keys
    // The keys that fit a driven keyword of three units or more, ascending. A keyword
    // that extends it can only fit a key that fits it, so they stand in for its starting
    // list (fits reads nothing but the key and the keyword). With each, as bits of the
    // units' low six bits, the units that can follow the keyword in a match: a longer
    // keyword's next unit must be one of them, which leaves out most keys without
    // reading them.
    struct FitList {
        std::vector<uint32_t> entries;
        std::vector<uint64_t> next;
    };
    struct KeptFitting {
        const FitList* list = nullptr;
        size_t length = 0;  // of its keyword
    };
    static uint64_t unitBit(char16_t u) { return uint64_t{1} << (u & 63); }
    // The units that can follow the keyword's first m units in a match in the key (all
    // bits for keys that match any keyword); aligned tells whether the m units can be
    // spelled at all, as canAlign answers.
    uint64_t nextUnits(const char16_t* keyword, size_t m, const Item& item, bool& aligned) const;
    // fits, and the key's nextUnits for the keyword, in one walk of the key.
    bool fitsWithNext(const Query& q, const Item& item, uint64_t& next) const;
    // The keys that fit a driven keyword, by their score without the weight bonus
    // (shared grams and key length), each bucket's entries ascending. Weights change
    // between queries, so the bonus is applied while walking; the filters too. Kept
    // while no key is added, least recently used first out: for keywords of one and
    // two units (whose candidate lists are the longest, and few keywords that short
    // exist) and, apart, for longer keywords with many keys.
    struct RankedSet {
        // With the key's slot (its contact's id is the slot's) and kind, so that walking
        // and listing read no item. 12 bytes: a memo too large for its field is not kept
        // (the key is found again by the owner's table instead).
        struct Slotted {
            static constexpr uint32_t kMemoLimit = 1u << 24;
            uint32_t entry;
            int32_t slot;
            mutable uint32_t memo : 24;  // the owner's, for the table memoTable
            int32_t kind : 8;            // as Item's
        };
        static_assert(sizeof(Slotted) == 12);
        struct Bucket {
            int32_t shared;
            int32_t keyLength;
            std::vector<Slotted> entries;
        };
        std::u16string keyword;
        std::vector<Bucket> buckets;
        size_t size = 0;
        // Keywords of three units or more: every key that fits (see FitList).
        FitList fitting;
        uint64_t used = 0;
        mutable uint64_t memoTable = 0;  // the owner's table the entries' memos belong to
    };
    class KeptSets {
    public:
        KeptSets(size_t maxSets, size_t maxEntries) : maxSets_(maxSets), maxEntries_(maxEntries) {}
        // The set kept for keyword, or null; none once keys were added since they were made.
        RankedSet* find(const std::u16string& keyword, size_t itemCount);
        const RankedSet& keep(RankedSet&& set);
        const std::vector<RankedSet>& sets() const { return sets_; }
        // The set kept for the keyword, or null, whatever the keys (found by the keywords'
        // hashes, so that a look-up reads no other set).
        const RankedSet* lookUp(std::u16string_view keyword) const;
        // Whether the sets were made over itemCount keys.
        bool current(size_t itemCount) const { return items_ == itemCount; }
        // Entries kept (see weight) and the most kept.
        size_t entries() const { return entries_; }
        size_t maxEntries() const { return maxEntries_; }

    private:
        static size_t weight(const RankedSet& set) { return set.size + set.fitting.entries.size(); }
        void clear();
        std::vector<RankedSet> sets_;
        // The sets' places by their keywords' hashes.
        std::unordered_multimap<uint64_t, uint32_t> byHash_;
        static uint64_t hashOf(std::u16string_view keyword) { return std::hash<std::u16string_view>{}(keyword); }
        size_t items_ = 0;  // items_.size() when the sets were made
        uint64_t uses_ = 0;
        size_t entries_ = 0;
        size_t maxSets_, maxEntries_;
    };
    KeptSets digitSets_;       // of keywords of one or two digits: the dial pad's
    KeptSets otherShortSets_;  // of other keywords of one or two units
    KeptSets longSets_;
    KeptSets& shortSets(std::u16string_view keyword);
    // The set of a driven keyword made from its candidates: those of `starting` (or of
    // the keys of a kept fitting list, or of the keyword's only list when both are null)
    // that fit it; with fitting, those listed too.
    RankedSet makeRankedSet(const Query& q, const std::u16string& keyword, const std::vector<GramListUse>& uses,
                            const EntryList* starting, KeptFitting from, bool withFitting);
    // Makes and keeps the sets of the keywords of one digit not kept, in two walks of the
    // keys for all of them (each key's words read for the ten digits at once) instead of one
    // a keyword: the same sets as makeRankedSet makes (the dial pad makes each of them ahead).
    void makeDigitSets();
    // The best maxCount keys of the set that pass the filters, as walk lists them. The walk
    // goes only as far as the query's first key; fetching goes on with it as far as the
    // caller takes keys (each walked key is checked exactly, and most callers stop early).
    void walkRanked(const Query& q, const RankedSet& set);
    // Walks on until `wanted` keys are listed (at most the query's count) or the set ends.
    void walkRankedUntil(size_t wanted);
    struct RankedLevel {
        double score;
        uint32_t bucket;
        bool weighted;
    };
    // Where the walk of a ranked set stands: the levels before `level` are done; the
    // levels up to `groupEnd` share one score and are walked from `at` in `list` (or in rankedMerged_).
    struct RankedWalk {
        const RankedSet* set = nullptr;
        Query q{};
        size_t level = 0;
        size_t groupEnd = 0;
        size_t at = 0;
        bool open = false;  // a group is being walked: one level's bucket (list), or else rankedMerged_
        const std::vector<RankedSet::Slotted>* list = nullptr;
        bool single = false;  // list is one level's bucket: its entries are tested for the weight
        bool weighted = false;
        size_t items = 0;    // items_.size() when it started
        bool memos = false;  // the owner keeps its checks' outcomes: the set's memos are used
        bool active = false;
    } ranked_;
    std::u16string rankedKeyword_;  // the walked keyword (q.keyword points into it)
    RankedSet walkedSet_;           // a set made for the query and not kept
    // The keys that fit the last driven keyword of three units or more whose set was not kept.
    struct FitSet {
        std::u16string keyword;
        FitList fitting;
        size_t items = 0;  // items_.size() when they were listed
    };
    FitSet lastFit_;
    // The longest keyword of three units or more whose fitting keys are kept and that
    // `keyword` begins with: its list, or null.
    KeptFitting keptFitting(const std::u16string& keyword) const;
    // Scratch of walkRanked and walk, kept between queries.
    std::vector<RankedLevel> rankedLevels_;
    std::vector<const RankedSet::Slotted*> rankedMerged_;
    std::vector<int32_t> walkGroupOf_;
    std::vector<std::vector<uint32_t>> walkGroups_;
    std::vector<double> walkGroupScores_;
    std::vector<uint16_t> setHits_;  // scratch of makeRankedSet: stamp << 8 | shared grams
    uint32_t setHitStamp_ = 0;
    std::vector<int32_t> bucketOf_;     // scratch of makeRankedSet
    std::vector<uint32_t> setEntries_;  // scratch of makeRankedSet: the keys it tests
    // Scratch of makeRankedSet: the fitting keys, the listed ones, and the buckets' sizes.
    FitList fitScratch_;
    std::vector<uint32_t> pickedScratch_;
    std::vector<uint32_t> bucketSizeScratch_;
    mutable std::vector<uint64_t> nextMemo_;  // scratch of nextUnits
    mutable std::vector<uint8_t> nextKnown_;
    std::vector<Candidate> candidates_;
    std::vector<Output> outputs_;
    std::vector<uint8_t> hitCounts_;  // per entry, zero between searches
    std::vector<uint64_t> touchedBits_;
    std::vector<uint64_t> candidateBits_;  // candidates of the current query, while lists are skipped
    std::vector<Candidate> fresh_;
    bool candidatesInOrder_ = true;  // false once skipped lists have added candidates
    std::vector<uint32_t> bucketSizes_;
    std::vector<uint32_t> bucketPassing_;  // of those, the ones that pass the query's filters
    struct Level {
        double score;
        uint32_t bucket;
    };
    std::vector<Level> levels_;
    size_t stride_ = 1;
    int32_t maxKeyLength_ = 0;
    size_t cursor_ = 0;
    int gramCount_ = 0;
    bool ready_ = false;
};

}  // namespace tallis
