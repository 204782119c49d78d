#include "tallis/search/IndexTable.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <span>
#include <utility>

#include "tallis/search/CharTables.h"

namespace tallis {

namespace {

// Key paths a record's keys came from, replayed when the store is rebuilt.
constexpr int kBulkLetters = 1;
constexpr int kBulkDigits = 2;
constexpr int kEveryKind = 4;

// The store is rebuilt once keys of deleted and renamed contacts outnumber the
// live ones (and there are enough of them to be worth it).
constexpr size_t kMinDeadKeysForRebuild = 4096;

constexpr int kFetchBatch = 50;

}  // namespace

IndexTable::IndexTable(int alphabetIndex)
    : store_(std::make_unique<SearchEngine>(alphabetIndex, this)), alphabetIndex_(alphabetIndex) {}

IndexTable::~IndexTable() = default;

ContactIndexRecord* IndexTable::find(int32_t id) const {
    const int32_t* slot = byId_.find(id);
    return slot ? records_[static_cast<size_t>(*slot)].get() : nullptr;
}

int IndexTable::addKeysOf(ContactIndexRecord& record, int path, bool batched) {
    size_t before = store_->itemCount();
    if (record.keyPath == 0) slotChecks_[static_cast<size_t>(record.slot)].firstKey = static_cast<uint32_t>(before);
    record.ensureCharIndexes();
    int ok = 1;
    if (path & kEveryKind) ok &= store_->addContactKeys(record, 0, batched);
    if (path & kBulkLetters) ok &= store_->addKindKeys(record, 2);
    if (path & kBulkDigits) ok &= store_->addKindKeys(record, 1);
    size_t added = store_->itemCount() - before;
    record.keyPath = static_cast<uint8_t>(record.keyPath | path);
    record.keyCount = static_cast<uint16_t>(record.keyCount + added);
    liveKeys_ += added;
    // The store holds the spelling of every key it made: the few checks that read the
    // tokens (of one-unit keywords, of names with combining marks) cut the name again,
    // and a book's tokens are not held beside its keys.
    record.clearCharIndexes();
    return ok;
}

void IndexTable::retireKeys(ContactIndexRecord& record) {
    liveKeys_ -= static_cast<size_t>(record.keyCount);
    record.keyCount = 0;
    record.keyPath = 0;
}

std::vector<ContactIndexRecord*> IndexTable::recordsById() const {
    std::vector<ContactIndexRecord*> out;
    out.reserve(recordCount_);
    for (const auto& record : records_)
        if (record) out.push_back(record.get());
    auto byId = [](const ContactIndexRecord* a, const ContactIndexRecord* b) {
        return a->record().getId() < b->record().getId();
    };
    // Contacts mostly come in id order: then nothing is sorted.
    if (!std::is_sorted(out.begin(), out.end(), byId)) std::sort(out.begin(), out.end(), byId);
    return out;
}

void IndexTable::compactIfNeeded() {
    size_t dead = store_->itemCount() - liveKeys_;
    if (dead < kMinDeadKeysForRebuild || dead <= liveKeys_) return;
    store_ = std::make_unique<SearchEngine>(alphabetIndex_, this);
    ++storeGeneration_;
    clearSlots();
    const std::vector<ContactIndexRecord*> ordered = recordsById();
    std::vector<std::unique_ptr<ContactIndexRecord>> owned;
    owned.reserve(ordered.size());
    for (ContactIndexRecord* record : ordered) owned.push_back(std::move(records_[static_cast<size_t>(record->slot)]));
    records_ = std::move(owned);
    slotNames_.clear();
    slotChecks_.clear();
    forgetNames();  // the places name slots by their old numbers
    nextSlot_ = 0;
    liveKeys_ = 0;
    for (auto& record : records_) {
        record->slot = nextSlot_++;
        setSlot(record->slot, &record->record());
        noteSlot(record->slot, record.get());
        *byId_.find(record->record().getId()) = record->slot;
        int path = record->keyPath;
        record->keyPath = 0;
        record->keyCount = 0;
        if (path) addKeysOf(*record, path);
    }
}

int IndexTable::buildKeys(int kind) {
    int path;
    if (kind == 2 && !lettersBuilt_)
        path = kBulkLetters;
    else if (kind == 1 && !digitsBuilt_)
        path = kBulkDigits;
    else
        return 0;
    const std::vector<ContactIndexRecord*> records = recordsById();
    store_->reserveKindKeys(records, path == kBulkLetters ? 2 : 1);
    for (ContactIndexRecord* record : records) addKeysOf(*record, path);
    (path == kBulkLetters ? lettersBuilt_ : digitsBuilt_) = true;
    store_->shrinkToFit();
    slotNames_.shrink_to_fit();
    return 1;
}

int IndexTable::insertContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                              bool hasNumber) {
    if (find(id)) return 0;
    auto record = std::make_unique<ContactIndexRecord>(id, name, weight, tag, enabled, hasNumber);
    record->slot = nextSlot_++;
    setSlot(record->slot, &record->record());
    noteSlot(record->slot, record.get());
    byId_.tryEmplace(id, record->slot);
    // Grown by a quarter at a time, as the other per-slot lists.
    if (records_.size() == records_.capacity()) records_.reserve(records_.size() + records_.size() / 4 + 16);
    records_.push_back(std::move(record));
    ++recordCount_;
    return 1;
}

int IndexTable::addContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                           bool hasNumber) {
    if (!insertContact(id, name, weight, tag, enabled, hasNumber)) return 0;
    if (addKeysOf(*find(id), kEveryKind)) return 1;
    deleteContact(id);
    return 0;
}

size_t IndexTable::addContacts(const std::vector<NewContact>& contacts) {
    if (records_.capacity() < records_.size() + contacts.size()) records_.reserve(records_.size() + contacts.size());
    for (const NewContact& c : contacts) insertContact(c.id, c.name, c.weight, c.tag, c.enabled, c.hasNumber);
    return addKeysOfInserted();
}

size_t IndexTable::addKeysOfInserted() {
    std::vector<ContactIndexRecord*> added;
    for (const auto& record : records_)
        if (record && record->keyPath == 0) added.push_back(record.get());
    store_->reserveContactKeys(added);
    std::vector<int32_t> failed;
    for (ContactIndexRecord* record : added)
        if (!addKeysOf(*record, kEveryKind, true)) failed.push_back(record->record().getId());
    store_->shrinkToFit();
    // As addContact: a contact whose keys could not all be added is taken out again.
    for (int32_t id : failed) deleteContact(id);
    return added.size() - failed.size();
}

int IndexTable::deleteContact(int32_t id) {
    ContactIndexRecord* record = find(id);
    if (!record) return 0;
    // The keys stay in the store: a deleted contact's slot matches no keyword.
    const int32_t slot = record->slot;
    retireKeys(*record);
    setSlot(slot, nullptr);
    noteSlot(slot, nullptr);
    byId_.erase(id);
    records_[static_cast<size_t>(slot)].reset();
    --recordCount_;
    compactIfNeeded();
    return 1;
}

int IndexTable::updateContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                              bool hasNumber) {
    ContactIndexRecord* found = find(id);
    if (!found) return 0;
    ContactIndexRecord& entry = *found;
    ContactRecord& record = entry.record();
    bool changed = false;
    if (record.getName() != name) {
        changed = true;
        record.setName(name);
        noteSlot(entry.slot, &entry);  // the old name's view is gone
        entry.clearCharIndexes();
        // The old keys would bring the contact as a candidate under its old name and
        // take a place at the cut that a key of another contact should have.
        store_->removeContact(id, slotChecks_[static_cast<size_t>(entry.slot)].firstKey);
        // The old keys stay in the store until it is rebuilt; they only bring the
        // contact as a candidate, and the exact check uses the new name.
        retireKeys(entry);
        if (!addKeysOf(entry, kEveryKind)) return 0;
    }
    if (record.getWeight() != weight) {
        record.setWeight(weight);
        changed = true;
    }
    if (record.getTag() != tag) {
        record.setTag(tag);
        changed = true;
    }
    if (record.isEnabled() != enabled) {
        record.setEnabled(enabled);
        changed = true;
    }
    if (record.hasNumber() != hasNumber) {
        record.setHasNumber(hasNumber);
        changed = true;
    }
    setSlot(entry.slot, &record);
    noteSlot(entry.slot, &entry);
    compactIfNeeded();
    return changed ? 1 : 0;
}

namespace {
// Makes a per-slot array reach the slot: grown by a quarter at a time, as the key
// store's lists grow for contacts added one by one.
template <typename T>
void growToSlot(std::vector<T>& perSlot, int32_t slot) {
    const auto at = static_cast<size_t>(slot);
    if (at < perSlot.size()) return;
    if (at >= perSlot.capacity()) perSlot.reserve(at + perSlot.capacity() / 4 + 16);
    perSlot.resize(at + 1);
}
}  // namespace

void IndexTable::noteSlot(int32_t slot, const ContactIndexRecord* entry) {
    if (slot < 0) return;
    growToSlot(slotNames_, slot);
    growToSlot(slotChecks_, slot);
    SlotName& name = slotNames_[static_cast<size_t>(slot)];
    // The name may change: the slot forgets its id, and every id goes when the slot is
    // the one its name's place holds.
    if (name.nameId > nameIdFloor_ && holdsNamePlace(slot)) forgetNames();
    name.nameId = 0;
    if (!entry) {
        name = {};
        return;
    }
    const ContactRecord& record = const_cast<ContactIndexRecord*>(entry)->record();
    const std::u16string& text = record.getName();
    name.text = &text;
    name.hash = static_cast<uint32_t>(std::hash<std::u16string_view>{}(text));
    name.weight = record.getWeight();
    slotChecks_[static_cast<size_t>(slot)].marked = std::any_of(text.begin(), text.end(), isCombiningMark) ? 1 : 0;
}

IContactRecord* IndexTable::getContact(int32_t id) {
    ContactIndexRecord* entry = find(id);
    return entry ? &entry->record() : nullptr;
}

bool IndexTable::exists(int32_t id) { return find(id) != nullptr; }

void IndexTable::setKeyword(const std::u16string& keyword, int tagFilter, bool enabledFilter, bool numberFilter) {
    query_ = keyword;
    tagFilter_ = tagFilter;
    enabledFilter_ = enabledFilter;
    numberFilter_ = numberFilter;
    startQuery();
    for (uint32_t key : checkedEntries_) checkOf_[key] = -1;
    checkedEntries_.clear();
    checked_.clear();
    checkedHits_.clear();
    currentShortChecks_ = nullptr;
    if (keyStamp() != shortChecksStamp_) {
        shortChecks_.clear();
        shortChecksStamp_ = keyStamp();
    }
    if (keyword.empty()) return;
    if (keyword.size() <= 2 || store_->keepsLongSet(keyword)) {
        // One more than the store's kept sets of every kind at most.
        constexpr size_t kKeptKeywords = SearchEngine::kMostKeptSets + 1;
        if (shortChecks_.size() >= kKeptKeywords && !shortChecks_.count(keyword)) {
            // The checks of keywords whose sets the store let go (or never kept) go: those of
            // sets still kept, the dial pad's made ahead among them, stay with their sets.
            std::erase_if(shortChecks_, [this](const auto& kept) {
                return kept.first.size() > 2 ? !store_->keepsLongSet(kept.first) : !store_->keepsShortSet(kept.first);
            });
            if (shortChecks_.size() >= kKeptKeywords) shortChecks_.clear();
        }
        currentShortChecks_ = &shortChecks_[keyword];
        if (!currentShortChecks_->id) currentShortChecks_->id = ++checksIds_;
    }
}

int IndexTable::setQuery(const std::u16string& keyword, int tagFilter, bool enabledFilter, bool numberFilter) {
    setKeyword(keyword, tagFilter, enabledFilter, numberFilter);
    if (!currentShortChecks_ && !keyword.empty()) {
        // The store may keep the set it makes for this keyword: the checks are noted and
        // kept only if it does.
        longChecks_.byKey.clear();
        longChecks_.hits.clear();
        longChecks_.list.clear();
        longChecks_.id = ++checksIds_;
        currentShortChecks_ = &longChecks_;
    }
    const int found = store_->query(keyword, maxCandidates(), 50, enabledFilter, numberFilter);
    if (currentShortChecks_ == &longChecks_) {
        // The store walks on while results are taken: the checks still to come are kept too.
        if (store_->keepsLongSet(keyword)) {
            ShortChecks& kept = shortChecks_[keyword];
            kept = std::move(longChecks_);
            currentShortChecks_ = &kept;
        } else {
            currentShortChecks_ = nullptr;
        }
    }
    return found;
}

std::vector<std::u16string> IndexTable::keywordsToMakeAhead(size_t minKeys, size_t maxLength) const {
    std::vector<std::u16string> keywords;
    for (char16_t a = u'0'; a <= u'9'; ++a) {
        keywords.push_back({a});
        for (char16_t b = u'0'; b <= u'9' && maxLength >= 2; ++b) keywords.push_back({a, b});
    }
    for (char16_t a = u'0'; a <= u'9' && maxLength >= 3; ++a)
        for (char16_t b = u'0'; b <= u'9'; ++b)
            for (char16_t c = u'0'; c <= u'9'; ++c)
                if (std::u16string k{a, b, c}; store_->startingCount(k) >= minKeys) keywords.push_back(std::move(k));
    return keywords;
}

std::vector<std::u16string> IndexTable::keywordsOneKeyFurther(const std::u16string& keyword, size_t minKeys) const {
    std::vector<std::u16string> keywords;
    const bool digits = std::all_of(keyword.begin(), keyword.end(), [](char16_t u) { return u >= u'0' && u <= u'9'; });
    if (keyword.empty() || !digits) return keywords;
    if (keyword.size() == 1) {
        for (char16_t b = u'0'; b <= u'9'; ++b)
            if (std::u16string k = keyword + b; !store_->keepsShortSet(k)) keywords.push_back(std::move(k));
        return keywords;
    }
    if (keyword.size() == 2) {
        // Counting a pair's triples first makes their lists, which is left to the sets made
        // further (after the press): until then every keyword one key further is made.
        for (char16_t c = u'0'; c <= u'9'; ++c)
            if (std::u16string k = keyword + c; !store_->startingCounted(k) || store_->startingCount(k) >= minKeys)
                keywords.push_back(std::move(k));
    } else {
        store_->widerKeywords(keyword, u"0123456789", minKeys, keywords);
    }
    std::erase_if(keywords, [this](const std::u16string& k) { return store_->keepsLongSet(k); });
    return keywords;
}

int32_t IndexTable::slotOf(int32_t id) const {
    ContactIndexRecord* entry = find(id);
    return entry ? entry->slot : -1;
}

int IndexTable::maxCandidates() const {
    return recordCount_ > 450 ? 500 : static_cast<int>(static_cast<float>(recordCount_) * 0.5f + 50.0f);
}

// Inlined into collect, its only caller: the common case is a few loads and stores.
[[gnu::always_inline]] inline bool IndexTable::accept(SearchResult& result, int32_t slot, uint32_t key, uint32_t memo,
                                                      int mode) {
    if (slot < 0 || static_cast<size_t>(slot) >= records_.size()) return false;
    // The query's filters, from the slot's flags without touching the record (a deleted
    // contact's slot has none).
    if (!passesFilters(slotFlags(slot))) return false;
    SlotName& named = slotNames_[static_cast<size_t>(slot)];
    // Each contact is listed once per query.
    if (named.listed == queryNumber_ || !named.text) return false;  // no name: deleted
    // A key the store checked for this query (with rotation) keeps its outcome, found
    // through the memo the store carried: the common case of a warm query, read in place.
    if (mode >= 1 && memo >= 2) {
        const ShortOutcome& kept = memoChecks().list[memo - 2];
        if (!kept.byPrefixes) {
            result.setScore(kept.score);
            result.setRotated(kept.rotated != 0);
            result.setHits(memoChecks().hits.data() + kept.hitsAt, kept.hitCount);
            result.setWeight(named.weight);
            result.referName(*named.text);
            named.listed = queryNumber_;
            return true;
        }
    }
    return acceptChecked(result, named, slot, key, memo, mode);
}

bool IndexTable::acceptChecked(SearchResult& result, SlotName& named, int32_t slot, uint32_t key, uint32_t memo,
                               int mode) {
    // The result refers to the record's name, read from the slot's view.
    const std::u16string& name = *named.text;
    // Else the outcome of this query's check of the key, when it was checked.
    const ShortOutcome* kept = mode >= 1 && memo >= 2 ? &memoChecks().list[memo - 2] : nullptr;
    const Checked* checked = nullptr;
    if (!kept && mode >= 1 && key < checkOf_.size() && checkOf_[key] >= 0)
        checked = &checked_[static_cast<size_t>(checkOf_[key])];
    const bool known = kept || checked;
    auto restore = [&]() {
        if (kept) {
            result.setScore(kept->score);
            result.setRotated(kept->rotated != 0);
            result.setHits(memoChecks().hits.data() + kept->hitsAt, kept->hitCount);
            return kept->score;
        }
        result.setScore(checked->score);
        result.setRotated(checked->rotated);
        const int16_t* hits = (checked->kept ? memoChecks().hits : checkedHits_).data() + checked->hitsAt;
        result.setHits(hits, checked->hitCount);
        return checked->score;
    };
    // The legacy scorer of negative modes is not used by this system; they get the exact check without rotation.
    if (known ? (kept || checked->byPrefixes) : !matchResult(result, slot, mode, key)) {
        // Kept aside: listed only when no other key of the contact matches.
        if (query_.size() >= 3 && named.prefixOnly != queryNumber_) {
            if (int32_t score = known ? restore() : matchByPrefixes(result); score >= 1) {
                result.setScore(score);
                result.setRotated(false);
                result.setWeight(named.weight);
                result.referName(name);
                prefixOnly_.emplace_back(slot, result);
                named.prefixOnly = queryNumber_;
            }
        }
        return false;
    }
    if (checked) restore();
    result.setWeight(named.weight);
    result.referName(name);
    named.listed = queryNumber_;
    return true;
}

bool IndexTable::matchesKeyword(uint32_t key, int32_t slot, int32_t personId, int32_t kind) {
    // A deleted contact's slot has no flags: it does not pass (its record is not read).
    if (slot < 0 || static_cast<size_t>(slot) >= records_.size() || !passesFilters(slotFlags(slot))) return false;
    if (currentShortChecks_) {
        if (const uint32_t* ref = currentShortChecks_->byKey.find(key)) {
            if (!*ref) return false;
            noteChecked(key, currentShortChecks_->list[*ref - 1]);
            return true;
        }
    }
    probe_.reset(personId, kind, 0);
    bool byPrefixes = false;
    if (!matchResult(probe_, slot, 2, key)) {
        const int32_t score = query_.size() >= 3 ? matchByPrefixes(probe_) : 0;
        if (score < 1) {
            if (currentShortChecks_) currentShortChecks_->byKey.emplace(key, 0);
            return false;
        }
        probe_.setScore(score);
        probe_.setRotated(false);
        byPrefixes = true;
    }
    if (currentShortChecks_) {
        auto& kept = *currentShortChecks_;
        const ShortOutcome outcome{probe_.score(), static_cast<uint32_t>(kept.hits.size()),
                                   static_cast<uint32_t>(probe_.hits().size()), probe_.isRotated(), byPrefixes};
        kept.list.push_back(outcome);
        kept.byKey.emplace(key, static_cast<uint32_t>(kept.list.size()));
        kept.hits.insert(kept.hits.end(), probe_.hits().begin(), probe_.hits().end());
        noteChecked(key, outcome);
        return true;
    }
    if (checkOf_.size() <= key) checkOf_.resize(key + 1, -1);
    checkOf_[key] = static_cast<int32_t>(checked_.size());
    checkedEntries_.push_back(key);
    checked_.push_back({probe_.score(), probe_.isRotated(), byPrefixes, false,
                        static_cast<uint32_t>(checkedHits_.size()), static_cast<uint32_t>(probe_.hits().size())});
    checkedHits_.insert(checkedHits_.end(), probe_.hits().begin(), probe_.hits().end());
    return true;
}

void IndexTable::noteChecked(uint32_t key, const ShortOutcome& o) {
    if (checkOf_.size() <= key) checkOf_.resize(key + 1, -1);
    checkOf_[key] = static_cast<int32_t>(checked_.size());
    checkedEntries_.push_back(key);
    checked_.push_back({o.score, o.rotated != 0, o.byPrefixes != 0, true, o.hitsAt, o.hitCount});
}

bool IndexTable::matchesMemo(uint32_t key, int32_t slot, uint32_t& memo) {
    // A deleted contact's slot has no flags: it does not pass (its record is not read).
    if (!passesFilters(slotFlags(slot))) return false;
    ShortChecks* kept = currentShortChecks_;
    if (kept && memo >= 2) return true;  // listing finds the outcome through the memo
    if (kept && memo == kMemoUnmatched) return false;
    int32_t personId = 0, kind = 0;
    store_->keyOf(key, personId, kind);
    const bool matched = matchesKeyword(key, slot, personId, kind);
    if (kept) {
        // The filters passed: the outcome is the check's, kept in byKey by now.
        if (const uint32_t* ref = kept->byKey.find(key); ref && *ref) {
            memo = *ref + 1;
        } else if (!matched) {
            memo = kMemoUnmatched;
        }
    }
    return matched;
}

KeyStoreOwner::MemoFilter IndexTable::memoFilter() const {
    // As matchesMemo: a kept outcome (memo 2 or more) matched; passesFilters as flags.
    if (!currentShortChecks_) return {};
    const uint8_t required =
        static_cast<uint8_t>(kLive | (numberFilter_ ? kHasNumber : 0) | (enabledFilter_ ? kEnabled : 0));
    return {2, required, static_cast<uint8_t>(tagFilter_ != 0 ? kTagged : 0)};
}

bool IndexTable::matchesSpelling(uint32_t key, int32_t slot, int32_t personId, int32_t kind, const Spelling& spelling) {
    given_ = &spelling;
    const bool matched = matchesKeyword(key, slot, personId, kind);
    given_ = nullptr;
    return matched;
}

bool IndexTable::passesFilters(uint8_t flags) const {
    if (!(flags & kLive)) return false;  // deleted
    if (numberFilter_ && !(flags & kHasNumber)) return false;
    if (enabledFilter_ && !(flags & kEnabled)) return false;
    if (tagFilter_ != 0 && (flags & kTagged)) return false;
    return true;
}

int IndexTable::getResults(std::vector<ISearchResult*>& list, int mode) {
    return collectResults(
        mode, [this](int count) { return store_->nextCandidates(count); }, list);
}

template <typename Fetch>
int IndexTable::collectResults(int mode, Fetch&& fetch, std::vector<ISearchResult*>& list) {
    const size_t first = list.size();
    const int accepted = collect(
        mode, fetch, [this]() -> SearchResult& { return scratch_; },
        [this, &list]() {
            auto* result = new SearchResult(scratch_);
            result->keepName();  // the caller may keep it past the engine's next change
            list.push_back(result);
        });
    rankResults(list, first);
    return accepted;
}

int IndexTable::getResultValues(SearchResultValues& out, int mode) {
    return collectValues(
        mode, [this](int count) { return store_->nextCandidates(count); }, out);
}

template <typename Fetch>
int IndexTable::collectValues(int mode, Fetch&& fetch, SearchResultValues& out) {
    out.count = 0;
    // Checked in place: the old value's room is used again.
    const int accepted = collect(
        mode, fetch,
        [&out]() -> SearchResult& {
            if (out.count == out.values.size()) out.values.emplace_back(0, 0, 0);
            return out.values[out.count];
        },
        [&out]() { ++out.count; });
    out.order.resize(out.count);
    if (!rankByDistinctKeys(out)) rankByBytes(out);
    return accepted;
}

// Ranked as ranksBefore ranks, equal ones in the order they came. Rank keys take few
// values (scores are sums of a few bonuses): each distinct key is counted in a small
// table, the distinct keys are sorted, and each value goes to its key's next place.
// False (nothing ranked) when the keys take too many values.
bool IndexTable::rankByDistinctKeys(SearchResultValues& out) {
    constexpr size_t kPlaces = 512, kMaxDistinct = 128;  // the table never gets over a quarter full
    if (rankPlaces_.size() != kPlaces) rankPlaces_.assign(kPlaces, RankPlace{});
    if (++rankStamp_ == 0) {  // wrapped: every place is emptied once
        std::fill(rankPlaces_.begin(), rankPlaces_.end(), RankPlace{});
        rankStamp_ = 1;
    }
    rankPlaceOf_.resize(out.count);
    rankDistinct_.clear();
    const int64_t factor = weightFactor();
    for (uint32_t i = 0; i < out.count; ++i) {
        // Ascending keys rank best first.
        const uint32_t key = static_cast<uint32_t>(INT32_MAX - rankKeyOf(out.values[i], factor));
        size_t at = (key * 2654435761u) >> 23;  // 0 to 511
        while (rankPlaces_[at].stamp == rankStamp_ && rankPlaces_[at].key != key) at = (at + 1) & (kPlaces - 1);
        RankPlace& place = rankPlaces_[at];
        if (place.stamp != rankStamp_) {
            if (rankDistinct_.size() == kMaxDistinct) return false;
            place = {key, 0, rankStamp_};
            rankDistinct_.push_back(static_cast<uint16_t>(at));
        }
        ++place.count;
        rankPlaceOf_[i] = static_cast<uint16_t>(at);
    }
    std::sort(rankDistinct_.begin(), rankDistinct_.end(),
              [this](uint16_t a, uint16_t b) { return rankPlaces_[a].key < rankPlaces_[b].key; });
    uint32_t first = 0;  // each key's first place in the order
    for (uint16_t at : rankDistinct_) first += std::exchange(rankPlaces_[at].count, first);
    for (uint32_t i = 0; i < out.count; ++i) out.order[rankPlaces_[rankPlaceOf_[i]].count++] = i;
    return true;
}

// The same by the keys' bytes: each value's rank key once, above its place, in one number
// sorted ascending by its key's bytes, lowest first, each pass keeping the order of the one
// before (a byte every value shares is passed over). The numbers come in place order, so
// equal keys stay in it.
void IndexTable::rankByBytes(SearchResultValues& out) {
    rankOrder_.resize(out.count);
    uint32_t counts[4][256] = {};
    const int64_t factor = weightFactor();
    for (uint32_t i = 0; i < out.count; ++i) {
        const uint32_t key = static_cast<uint32_t>(INT32_MAX - rankKeyOf(out.values[i], factor));
        rankOrder_[i] = (uint64_t{key} << 32) | i;
        for (unsigned b = 0; b < 4; ++b) ++counts[b][(key >> (8 * b)) & 0xFF];
    }
    rankSorted_.resize(out.count);
    for (unsigned b = 0; b < 4 && out.count > 1; ++b) {
        const unsigned shift = 32 + 8 * b;
        if (counts[b][(rankOrder_[0] >> shift) & 0xFF] == out.count) continue;
        uint32_t at[256];
        for (uint32_t d = 0, sum = 0; d < 256; ++d) {
            at[d] = sum;
            sum += counts[b][d];
        }
        for (uint64_t v : rankOrder_) rankSorted_[at[(v >> shift) & 0xFF]++] = v;
        rankOrder_.swap(rankSorted_);
    }
    for (uint32_t i = 0; i < out.count; ++i) out.order[i] = static_cast<uint32_t>(rankOrder_[i]);
}

namespace {
// Hands out a list's candidates as the key store hands out its own: count at a time.
auto batchesOf(const std::vector<SearchEngine::CandidateValue>& candidates) {
    return [&candidates, next = size_t{0}](int count) mutable {
        const size_t made = std::min(candidates.size() - next, static_cast<size_t>(count));
        const std::span<const SearchEngine::CandidateValue> batch(candidates.data() + next, made);
        next += made;
        return batch;
    };
}
}  // namespace

int IndexTable::acceptCandidateValues(const std::vector<SearchEngine::CandidateValue>& candidates,
                                      SearchResultValues& out, int mode) {
    return collectValues(mode, batchesOf(candidates), out);
}

int IndexTable::acceptCandidates(const std::vector<SearchEngine::CandidateValue>& candidates,
                                 std::vector<ISearchResult*>& list, int mode) {
    return collectResults(mode, batchesOf(candidates), list);
}

void IndexTable::rankResults(std::vector<ISearchResult*>& list, size_t first) const {
    std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(),
                     [this](const ISearchResult* a, const ISearchResult* b) {
                         return ranksBefore(*static_cast<const SearchResult*>(a), *static_cast<const SearchResult*>(b));
                     });
}

int32_t IndexTable::rankKey(const SearchResult& s) const { return rankKeyOf(s, weightFactor()); }

int32_t IndexTable::rankKeyOf(const SearchResult& s, int64_t factor) {
    uint32_t sum = static_cast<uint32_t>(s.score()) + static_cast<uint32_t>(factor * s.weight());
    int32_t key = static_cast<int32_t>(sum);
    return key < 0 ? INT32_MAX : key;
}

int64_t IndexTable::weightFactor() const { return query_.size() == 1 ? 4 : query_.size() == 2 ? 2 : 1; }

bool IndexTable::ranksBefore(const SearchResult& a, const SearchResult& b) const { return rankKey(a) > rankKey(b); }

void IndexTable::startQuery() {
    if (++queryNumber_ != 0) return;
    for (SlotName& named : slotNames_) named.listed = named.prefixOnly = 0;
    queryNumber_ = 1;
}

bool IndexTable::listName(int32_t slot) {
    const uint32_t known = slotNames_[static_cast<size_t>(slot)].nameId;
    const uint32_t id = known > nameIdFloor_ ? known : nameIdOf(slot);
    uint32_t& listed = nameListed_[id - nameIdFloor_ - 1];
    if (listed == listedQuery_) return false;
    listed = listedQuery_;
    return true;
}

uint32_t IndexTable::nameIdOf(int32_t slot) {
    if (nextNameId_ == UINT32_MAX) {  // the ids ran out: every slot forgets its own
        for (SlotName& named : slotNames_) named.nameId = 0;
        nextNameId_ = 1;
        forgetNames();
    }
    if ((namesKnown_ + 1) * 2 > namePlaces_.size()) growNames();
    SlotName& named = slotNames_[static_cast<size_t>(slot)];
    const size_t mask = namePlaces_.size() - 1;
    for (size_t at = named.hash & mask;; at = (at + 1) & mask) {
        NamePlace& place = namePlaces_[at];
        if (place.slot == 0) {
            place = {named.hash, static_cast<uint32_t>(slot) + 1, nextNameId_};
            ++namesKnown_;
            nameListed_.push_back(0);
            return named.nameId = nextNameId_++;
        }
        if (place.hash != named.hash) continue;
        const SlotName& other = slotNames_[place.slot - 1];
        if (std::u16string_view(*other.text) == std::u16string_view(*named.text)) return named.nameId = place.id;
    }
}

void IndexTable::growNames() {
    std::vector<NamePlace> old(std::max<size_t>(64, namePlaces_.size() * 2));
    old.swap(namePlaces_);
    const size_t mask = namePlaces_.size() - 1;
    for (const NamePlace& place : old) {
        if (!place.slot) continue;
        size_t at = place.hash & mask;
        while (namePlaces_[at].slot) at = (at + 1) & mask;
        namePlaces_[at] = place;
    }
}

void IndexTable::forgetNames() {
    std::fill(namePlaces_.begin(), namePlaces_.end(), NamePlace{});
    namesKnown_ = 0;
    nameIdFloor_ = nextNameId_ - 1;
    nameListed_.clear();
}

bool IndexTable::holdsNamePlace(int32_t slot) const {
    if (namePlaces_.empty()) return false;
    const size_t mask = namePlaces_.size() - 1;
    for (size_t at = slotNames_[static_cast<size_t>(slot)].hash & mask; namePlaces_[at].slot; at = (at + 1) & mask)
        if (namePlaces_[at].slot == static_cast<uint32_t>(slot) + 1) return true;
    return false;
}

void IndexTable::startListing() {
    if (++listedQuery_ == 0) {  // wrapped: every name is unlisted once
        std::fill(nameListed_.begin(), nameListed_.end(), 0);
        listedQuery_ = 1;
    }
}

template <typename Fetch, typename Next, typename Take>
int IndexTable::collect(int mode, Fetch&& fetch, Next&& next, Take&& take) {
    startListing();
    prefixOnly_.clear();
    int accepted = 0, repeatedNames = 0;
    int fetched;
    do {
        const std::span<const SearchEngine::CandidateValue> batch = fetch(kFetchBatch);
        fetched = static_cast<int>(batch.size());
        // What listing reads of the candidates lies scattered: each is asked for before
        // any is read, so that their loads overlap instead of following one another.
        const ShortChecks& checks = memoChecks();
        for (const SearchEngine::CandidateValue& candidate : batch) {
            const auto slot = static_cast<size_t>(candidate.slot);
            if (candidate.slot < 0 || slot >= slotNames_.size()) continue;
            __builtin_prefetch(&slotNames_[slot]);
            if (mode >= 1 && candidate.memo >= 2 && candidate.memo - 2 < checks.list.size()) {
                const ShortOutcome& o = checks.list[candidate.memo - 2];
                __builtin_prefetch(&o);
            }
        }
        for (const SearchEngine::CandidateValue& candidate : batch) {
            // Checked in place; only accepted ones are taken.
            SearchResult& result = next();
            result.reset(candidate.personId, candidate.kind, candidate.score);
            if (!accept(result, candidate.slot, candidate.entry, candidate.memo, mode)) continue;
            take();
            if (listName(candidate.slot))
                ++accepted;
            else
                ++repeatedNames;
        }
    } while (fetched > 0 && repeatedNames + kFetchBatch >= accepted);
    for (const auto& [foundSlot, found] : prefixOnly_) {
        SlotName& named = slotNames_[static_cast<size_t>(foundSlot)];
        if (named.listed == queryNumber_) continue;
        named.listed = queryNumber_;
        next() = found;
        take();
        if (listName(foundSlot)) ++accepted;
    }
    return accepted;
}

}  // namespace tallis
