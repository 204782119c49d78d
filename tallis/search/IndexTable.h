#pragma once
// The contact engine's index of names: one record per person id, every
// contact's keys in the key store, and the exact check and ranking of the
// key store's candidates.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tallis/search/ContactIndexRecord.h"
#include "tallis/search/DenseIdTable.h"
#include "tallis/search/SearchEngine.h"
#include "tallis/search/SearchResult.h"

namespace tallis {

// A contact of a load of many (see IndexTable::addContacts).
struct NewContact {
    int32_t id = 0;
    std::u16string name;
    int32_t weight = 0;
    int32_t tag = 0;
    bool enabled = true;
    bool hasNumber = false;
};

class IndexTable : public KeyStoreOwner {
public:
    explicit IndexTable(int alphabetIndex = 0);
    ~IndexTable() override;

    // Bulk key building: kind 2 letters, kind 1 digits, each once.
    virtual int buildKeys(int kind);
    // Stores a record without keys.
    virtual int insertContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                              bool hasNumber);
    virtual int addContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                           bool hasNumber);
    // The same keys, in the same order, as addContact of each contact in turn (so the
    // same answers), filed list by list in batches: the load at launch. Returns how
    // many were added.
    size_t addContacts(const std::vector<NewContact>& contacts);
    // The same for the contacts stored by insertContact that have no keys yet (the launch
    // load stores them one at a time, so that their names are never all held twice).
    size_t addKeysOfInserted();
    // The key store's (see SearchEngine): how many pairs a load of many files at once,
    // and a digest of its lists.
    void setBulkBatch(size_t pairs) { store_->setBulkBatch(pairs); }
    uint64_t listsDigest() const { return store_->listsDigest(); }
    virtual int deleteContact(int32_t id);
    // 1 when anything changed.
    virtual int updateContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                              bool hasNumber);
    virtual int setQuery(const std::u16string& keyword, int tagFilter, bool enabledFilter, bool numberFilter);
    // Appends the accepted results, ranked; mode >= 1 allows rotated matches.
    virtual int getResults(std::vector<ISearchResult*>& list, int mode);
    // The same results as values (see SearchResultValues).
    int getResultValues(SearchResultValues& out, int mode);
    virtual IContactRecord* getContact(int32_t id);
    virtual bool exists(int32_t id);

    // How many candidates a query takes from the key store.
    int maxCandidates() const;

    // A query's keyword and filters without asking the key store, and the same
    // checking, listing and ranking as getResults over candidates from elsewhere
    // (a scan of every key compares its answers with the store's this way).
    void setKeyword(const std::u16string& keyword, int tagFilter, bool enabledFilter, bool numberFilter);
    int acceptCandidates(const std::vector<SearchEngine::CandidateValue>& candidates, std::vector<ISearchResult*>& list,
                         int mode);
    // The same into values, as getResultValues lists them.
    int acceptCandidateValues(const std::vector<SearchEngine::CandidateValue>& candidates, SearchResultValues& out,
                              int mode);
    int32_t slotOf(int32_t id) const;

    // The key store leaves out keys that do not match the current keyword.
    bool checksMatches() const override { return true; }
    // Whether one key of a contact matches the current keyword exactly (directly,
    // rotated or by syllable prefixes) and the contact passes the query's filters.
    // The outcome is kept for the key, so that listing it does not check it again.
    bool matchesKeyword(uint32_t entry, int32_t slot, int32_t personId, int32_t kind) override;
    // The kept outcomes of the current keyword's checks, found again through the key store's memo.
    uint64_t checksTable() const override { return currentShortChecks_ ? currentShortChecks_->id : 0; }
    bool matchesMemo(uint32_t entry, int32_t slot, uint32_t& memo) override;
    MemoFilter memoFilter() const override;
    // The same check of a key whose spelling the caller holds (a scan that spelled every
    // key once): the compared spelling as ContactIndexRecord::prepareKey makes it.
    struct Spelling {
        std::u16string_view key, starts, spans;
        bool hasChinese;
    };
    bool matchesSpelling(uint32_t entry, int32_t slot, int32_t personId, int32_t kind, const Spelling& spelling);
    size_t recordCount() const { return recordCount_; }
    size_t storedKeyCount() const { return store_->itemCount(); }
    // Moves whenever keys are added to the store or the store is rebuilt: the candidate
    // sets the store keeps are dropped then.
    uint64_t keyStamp() const { return (uint64_t{storeGeneration_} << 40) ^ store_->keyVersion(); }
    size_t keptShortEntries() const { return store_->keptShortEntries(); }
    // Whether the set of a keyword of one or two units is kept over the current keys.
    bool keepsShortSet(const std::u16string& keyword) const { return store_->keepsShortSet(keyword); }
    size_t keptLongSets() const { return store_->keptLongSets(); }
    size_t keptLongEntries() const { return store_->keptLongEntries(); }
    // The dial pad's keywords whose sets are worth making ahead, each by a query: every
    // one of one digit, of two (maxLength 2 or more), and (maxLength 3) those of three
    // digits with minKeys candidates or more. After each of three digits or more,
    // widerKeywords lists the next ones.
    std::vector<std::u16string> keywordsToMakeAhead(size_t minKeys, size_t maxLength = 3) const;
    // The dial pad's keywords one digit further than keyword whose sets are worth making
    // before the next key press (minKeys candidates or more), those kept already left out:
    // every one of two digits after one of one, those of three digits after one of two
    // (every one of them while the key store has not counted the two digits' triples),
    // widerKeywords after a longer one.
    std::vector<std::u16string> keywordsOneKeyFurther(const std::u16string& keyword, size_t minKeys) const;
    // The minKeys the application makes sets ahead with: making a set of that many keys
    // on a key press would cost the press more than its share.
    static constexpr size_t kMakeAheadFrom = 256;
    // The minKeys of the sets the application makes one digit further, after a key press
    // and before the next: every keyword some key can fit (a set of a few keys is made in
    // microseconds, and the next press then finds it as a later press would).
    static constexpr size_t kMakeFurtherFrom = 1;
    void widerKeywords(const std::u16string& keyword, std::u16string_view units, size_t minKeys,
                       std::vector<std::u16string>& out) const {
        store_->widerKeywords(keyword, units, minKeys, out);
    }
    size_t liveKeyCount() const { return liveKeys_; }

    // Score levels of the exact check.
    static constexpr int32_t kBase = 715827882;  // INT32_MAX / 3

private:
    // key: the candidate's number in the key store, or -1.
    // The slot's record is read only where the check needs more than the store's spelling.
    bool matchResult(SearchResult& result, int32_t slot, int mode, int64_t key = -1);
    int32_t matchSingleChar(const ContactIndexRecord& record, int rendering, int variant, SearchResult& result) const;
    void widenHitsOverMarks(SearchResult& result, ContactIndexRecord& record) const;
    bool prepareKey(int32_t slot, int rendering, int variant, int64_t key);
    void prepareDoubledKey();
    int32_t matchDirect(bool initialsForm, SearchResult& result) const;
    int32_t matchRotated(bool initialsForm, SearchResult& result) const;
    int32_t coveringWalk(std::u16string_view starts, std::u16string_view spans, size_t t, size_t tokenCount,
                         bool rotated, SearchResult& result, size_t& lastToken, bool& atBoundary) const;
    int32_t mixedWalk(size_t t, bool shortcut, int32_t penalty, SearchResult& result) const;
    int32_t rotatedMixedWalk(size_t t, int32_t penalty, SearchResult& result) const;
    // Initials mixed with syllables where each syllable before the last may also
    // be typed by a shorter prefix than the longest that fits; tried only when
    // the check above finds nothing. Works on the key the check prepared.
    int32_t matchByPrefixes(SearchResult& result);
    int32_t prefixWalk(size_t t, size_t j, size_t i, int32_t acc, bool partlyMulti, int32_t penalty,
                       SearchResult& result);

    // memo: the key store's memo of the key's check in this query (0: none).
    bool accept(SearchResult& result, int32_t slot, uint32_t entry, uint32_t memo, int mode);
    struct SlotName;
    // accept's checks beyond an outcome found through the memo.
    bool acceptChecked(SearchResult& result, SlotName& named, int32_t slot, uint32_t entry, uint32_t memo, int mode);
    // Accepts the candidates fetch(count) hands out (at most count at a time, none at the
    // end), each checked in the result next() gives and kept by take(); returns how many
    // have names not listed before.
    template <typename Fetch, typename Next, typename Take>
    int collect(int mode, Fetch&& fetch, Next&& next, Take&& take);
    // The order of ranked results: a higher score (with the weight by keyword length) first.
    bool ranksBefore(const SearchResult& a, const SearchResult& b) const;
    // What ranksBefore compares: higher first, never negative.
    int32_t rankKey(const SearchResult& s) const;
    // The same with the weight's factor for the current keyword's length given.
    static int32_t rankKeyOf(const SearchResult& s, int64_t factor);
    int64_t weightFactor() const;
    // Ranks out.values into out.order (see the definitions).
    bool rankByDistinctKeys(SearchResultValues& out);
    void rankByBytes(SearchResultValues& out);
    // Scratch of the ranking: a table of distinct keys (a place is empty unless it holds
    // the current stamp), each value's place in it, the places in use; the bytes' passes.
    struct RankPlace {
        uint32_t key = 0;
        uint32_t count = 0;
        uint32_t stamp = 0;
    };
    std::vector<RankPlace> rankPlaces_;
    uint32_t rankStamp_ = 0;
    std::vector<uint16_t> rankPlaceOf_, rankDistinct_;
    std::vector<uint64_t> rankOrder_, rankSorted_;
    // Ranks the results from first on, equal ones in the order they came.
    void rankResults(std::vector<ISearchResult*>& list, size_t first) const;
    // Lists the accepted results as values, ranked by out.order.
    template <typename Fetch>
    int collectValues(int mode, Fetch&& fetch, SearchResultValues& out);
    // Collects into new results appended to list, ranked.
    template <typename Fetch>
    int collectResults(int mode, Fetch&& fetch, std::vector<ISearchResult*>& list);
    // Adds a slot's name to the names listed in this query; false when it was there.
    bool listName(int32_t slot);
    bool passesFilters(uint8_t slotFlags) const;
    int addKeysOf(ContactIndexRecord& record, int path, bool batched = false);
    void retireKeys(ContactIndexRecord& record);
    void compactIfNeeded();
    ContactIndexRecord* find(int32_t id) const;

    std::unique_ptr<SearchEngine> store_;
    uint32_t storeGeneration_ = 0;
    int alphabetIndex_;
    // The records by slot (null once deleted), held flat: their keys are added in id
    // order, sorted when needed (see recordsById).
    std::vector<std::unique_ptr<ContactIndexRecord>> records_;
    size_t recordCount_ = 0;
    std::vector<ContactIndexRecord*> recordsById() const;
    DenseIdTable<int32_t> byId_{-1};  // id to slot
    int32_t nextSlot_ = 0;
    size_t liveKeys_ = 0;
    bool lettersBuilt_ = false;
    bool digitsBuilt_ = false;

    std::u16string query_;
    int tagFilter_ = 0;
    bool enabledFilter_ = false;
    bool numberFilter_ = false;
    // Per slot, what listing reads of its record, held densely so that a query does not
    // go to each record: the record's name (null once deleted), its hash, the weight;
    // beside them, in the same 24 bytes, the last query that listed the slot, the last
    // that kept a match of it found only by syllable prefixes (queries numbered in 16 bits,
    // see startQuery), and the name's id (see nameIdOf; at most nameIdFloor_ while not
    // known).
    struct SlotName {
        const std::u16string* text = nullptr;
        uint32_t hash = 0;
        int32_t weight = 0;
        uint16_t listed = 0;
        uint16_t prefixOnly = 0;
        uint32_t nameId = 0;
    };
    static_assert(sizeof(SlotName) == 24);
    std::vector<SlotName> slotNames_;
    // Per slot, what the exact check reads beside the store's spelling, held densely so that
    // a check goes to the record only when the store does not hold the key's spelling: the
    // store's number of the first key of the current name (the keys before it are of an
    // earlier name) and whether the name has combining marks (see widenHitsOverMarks).
    struct SlotCheck {
        uint32_t firstKey = 0;
        uint32_t marked = 0;
    };
    std::vector<SlotCheck> slotChecks_;
    void noteSlot(int32_t slot, const ContactIndexRecord* entry);
    // The current query's number, never 0: when it comes round again, every slot's
    // stamps are cleared, so that none reads as stamped by the current query.
    uint16_t queryNumber_ = 0;
    void startQuery();

    // Scratch of getResults.
    SearchResult scratch_{0, 0, 0};
    SearchResult probe_{0, 0, 0};
    // Outcomes of the current query's checks by key number: score, rotated flag,
    // whether only syllable prefixes matched, and the hits (in memoChecks() for an
    // outcome kept across queries, else in checkedHits_).
    struct Checked {
        int32_t score;
        bool rotated;
        bool byPrefixes;
        bool kept;
        uint32_t hitsAt;
        uint32_t hitCount;
    };
    std::vector<int32_t> checkOf_;  // -1 when not checked in this query
    std::vector<uint32_t> checkedEntries_;
    std::vector<Checked> checked_;
    std::vector<int16_t> checkedHits_;
    // Outcomes of the check for keywords of one and two units, and for longer ones whose
    // candidate set the key store keeps, kept across queries while the store's keys stay
    // (the check reads nothing but the keyword and the key's name: a rename adds keys).
    // The filters are tested apart, at every query.
    // A matching key's outcome in 12 bytes (a key that does not match keeps none).
    struct ShortOutcome {
        int32_t score;
        uint32_t hitsAt;
        uint32_t hitCount : 30;
        uint32_t rotated : 1;
        uint32_t byPrefixes : 1;
    };
    static_assert(sizeof(ShortOutcome) == 12);
    // Key number to outcome, in one open-addressed table of 8-byte slots (a look-up
    // reads one run of slots): 0 for a key that does not match, i + 1 for list[i].
    class OutcomeTable {
    public:
        const uint32_t* find(uint32_t key) const {
            if (slots_.empty()) return nullptr;
            for (size_t i = hash(key) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
                if (slots_[i].key == 0) return nullptr;
                if (slots_[i].key == key + 1) return &slots_[i].ref;
            }
        }
        // Keeps the first outcome of a key.
        void emplace(uint32_t key, uint32_t ref) {
            if ((used_ + 1) * 2 > slots_.size()) grow();
            for (size_t i = hash(key) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
                if (slots_[i].key == key + 1) return;
                if (slots_[i].key == 0) {
                    slots_[i] = {key + 1, ref};
                    ++used_;
                    return;
                }
            }
        }
        void clear() {
            slots_.clear();
            used_ = 0;
        }
        size_t bytes() const { return slots_.capacity() * sizeof(Slot); }

    private:
        struct Slot {
            uint32_t key;  // key number + 1; 0 for an empty slot
            uint32_t ref;
        };
        static size_t hash(uint32_t key) { return (key * 2654435761u) >> 3; }
        void grow() {
            std::vector<Slot> old;
            old.swap(slots_);
            slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0});
            used_ = 0;
            for (const Slot& slot : old)
                if (slot.key) emplace(slot.key - 1, slot.ref);
        }
        std::vector<Slot> slots_;
        size_t used_ = 0;
    };
    struct ShortChecks {
        OutcomeTable byKey;
        std::vector<int16_t> hits;
        // The matching outcomes; the key store's memos are 1 for a key that does not
        // match, 2 + i for list[i].
        std::vector<ShortOutcome> list;
        uint64_t id = 0;  // unique to each table made
    };
    uint64_t checksIds_ = 0;
    // Notes a matching outcome kept in the current keyword's table as the current query's
    // check of the key (its hits are read from there, not copied).
    void noteChecked(uint32_t key, const ShortOutcome& o);
    // The kept outcomes of this query's checks (what the memos and kept outcomes noted in
    // it refer to): the current keyword's table, or the one noted for a longer keyword
    // whose set the store did not keep.
    const ShortChecks& memoChecks() const { return currentShortChecks_ ? *currentShortChecks_ : longChecks_; }
    std::unordered_map<std::u16string, ShortChecks> shortChecks_;
    uint64_t shortChecksStamp_ = 0;
    ShortChecks* currentShortChecks_ = nullptr;  // the current keyword's, when kept or noted
    ShortChecks longChecks_;                     // noted for a longer keyword until its set is kept
    // Slots of equal names share an id, given when one of them is first listed, so that
    // listing tells a repeated name by one look-up instead of comparing names. The names
    // met are found by their hashes (open addressing): each place holds the hash, a slot
    // that holds the name (+ 1; 0 for an empty place) and the id. The ids are forgotten
    // at once (the floor rises past them) when such a slot changes or the slots are
    // numbered again; a slot that changes forgets its own.
    struct NamePlace {
        uint32_t hash = 0;
        uint32_t slot = 0;
        uint32_t id = 0;
    };
    std::vector<NamePlace> namePlaces_;
    size_t namesKnown_ = 0;
    uint32_t nameIdFloor_ = 0;
    uint32_t nextNameId_ = 1;
    // The name's id, given it now if it has none.
    uint32_t nameIdOf(int32_t slot);
    void growNames();
    void forgetNames();
    // Whether the slot is the one a known name's place holds.
    bool holdsNamePlace(int32_t slot) const;
    // Per id above the floor: the listing that last listed the name. A listing starts
    // without clearing any.
    std::vector<uint32_t> nameListed_;
    uint32_t listedQuery_ = 0;
    void startListing();
    // Matches found only by syllable prefixes, first per contact, listed after
    // the others for contacts that no other key brought.
    std::vector<std::pair<int32_t, SearchResult>> prefixOnly_;  // (slot, result)
    std::vector<uint8_t> prefixDeadEnds_;                       // (token, keyword position) pairs that cannot finish

    // Scratch of the exact check.
    // The candidate's compared spelling: from the key store when it holds the
    // key's current spelling, otherwise made from the record.
    struct KeyView {
        std::u16string_view key, starts, spans;
    } view_;
    PreparedKey scratchKey_;
    std::u16string key2_;
    std::u16string starts2_;
    std::u16string spans2_;
    bool hasChinese_ = false;
    const Spelling* given_ = nullptr;  // matchesSpelling's
};

}  // namespace tallis
