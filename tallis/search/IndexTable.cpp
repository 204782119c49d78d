#include "tallis/search/IndexTable.h"

#include <algorithm>
#include <climits>
#include <utility>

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
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

int IndexTable::addKeysOf(ContactIndexRecord& record, int path) {
    size_t before = store_->itemCount();
    if (record.keyPath == 0) record.firstKey = static_cast<int64_t>(before);
    record.ensureCharIndexes();
    int ok = 1;
    if (path & kEveryKind) ok &= store_->addContactKeys(record, 0);
    if (path & kBulkLetters) ok &= store_->addKindKeys(record, 2);
    if (path & kBulkDigits) ok &= store_->addKindKeys(record, 1);
    size_t added = store_->itemCount() - before;
    record.keyPath |= path;
    record.keyCount += static_cast<int32_t>(added);
    liveKeys_ += added;
    return ok;
}

void IndexTable::retireKeys(ContactIndexRecord& record) {
    liveKeys_ -= static_cast<size_t>(record.keyCount);
    record.keyCount = 0;
    record.keyPath = 0;
}

void IndexTable::compactIfNeeded() {
    size_t dead = store_->itemCount() - liveKeys_;
    if (dead < kMinDeadKeysForRebuild || dead <= liveKeys_) return;
    store_ = std::make_unique<SearchEngine>(alphabetIndex_, this);
    ++storeGeneration_;
    clearSlots();
    slotRecords_.clear();
    nextSlot_ = 0;
    liveKeys_ = 0;
    for (auto& [id, record] : records_) {
        record->slot = nextSlot_++;
        setSlot(record->slot, &record->record());
        slotRecords_.push_back(record.get());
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
    for (auto& [id, record] : records_) addKeysOf(*record, path);
    (path == kBulkLetters ? lettersBuilt_ : digitsBuilt_) = true;
    store_->shrinkToFit();
    return 1;
}

int IndexTable::insertContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                              bool hasNumber) {
    if (find(id)) return 0;
    auto record = std::make_unique<ContactIndexRecord>(id, name, weight, tag, enabled, hasNumber);
    record->slot = nextSlot_++;
    setSlot(record->slot, &record->record());
    slotRecords_.push_back(record.get());
    byId_[id] = record.get();
    records_.emplace(id, std::move(record));
    return 1;
}

int IndexTable::addContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                           bool hasNumber) {
    if (!insertContact(id, name, weight, tag, enabled, hasNumber)) return 0;
    if (addKeysOf(*find(id), kEveryKind)) return 1;
    deleteContact(id);
    return 0;
}

int IndexTable::deleteContact(int32_t id) {
    auto it = records_.find(id);
    if (it == records_.end()) return 0;
    store_->removeContact(id);
    retireKeys(*it->second);
    setSlot(it->second->slot, nullptr);
    slotRecords_[static_cast<size_t>(it->second->slot)] = nullptr;
    byId_.erase(id);
    records_.erase(it);
    compactIfNeeded();
    return 1;
}

int IndexTable::updateContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                              bool hasNumber) {
    auto it = records_.find(id);
    if (it == records_.end()) return 0;
    ContactIndexRecord& entry = *it->second;
    ContactRecord& record = entry.record();
    bool changed = false;
    if (record.getName() != name) {
        changed = true;
        record.setName(name);
        entry.clearCharIndexes();
        store_->removeContact(id);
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
    compactIfNeeded();
    return changed ? 1 : 0;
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
    ++queryNumber_;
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
        constexpr size_t kKeptKeywords = 128 + 1024;  // the store's kept sets of both kinds at most
        if (shortChecks_.size() >= kKeptKeywords && !shortChecks_.count(keyword)) shortChecks_.clear();
        currentShortChecks_ = &shortChecks_[keyword];
    }
}

int IndexTable::setQuery(const std::u16string& keyword, int tagFilter, bool enabledFilter, bool numberFilter) {
    setKeyword(keyword, tagFilter, enabledFilter, numberFilter);
    if (!currentShortChecks_ && !keyword.empty()) {
        // The store may keep the set it makes for this keyword: the checks are noted and
        // kept only if it does.
        longChecks_.byKey.clear();
        longChecks_.hits.clear();
        currentShortChecks_ = &longChecks_;
    }
    const int found = store_->query(keyword, maxCandidates(), 50, enabledFilter, numberFilter);
    if (currentShortChecks_ == &longChecks_) {
        if (store_->keepsLongSet(keyword)) shortChecks_[keyword] = std::move(longChecks_);
        currentShortChecks_ = nullptr;
    }
    return found;
}

std::vector<std::u16string> IndexTable::keywordsToMakeAhead(size_t minKeys) const {
    std::vector<std::u16string> keywords;
    for (char16_t a = u'0'; a <= u'9'; ++a) {
        keywords.push_back({a});
        for (char16_t b = u'0'; b <= u'9'; ++b) keywords.push_back({a, b});
    }
    for (char16_t a = u'0'; a <= u'9'; ++a)
        for (char16_t b = u'0'; b <= u'9'; ++b)
            for (char16_t c = u'0'; c <= u'9'; ++c)
                if (std::u16string k{a, b, c}; store_->startingCount(k) >= minKeys) keywords.push_back(std::move(k));
    return keywords;
}

int32_t IndexTable::slotOf(int32_t id) const {
    ContactIndexRecord* entry = find(id);
    return entry ? entry->slot : -1;
}

int IndexTable::maxCandidates() const {
    return records_.size() > 450 ? 500 : static_cast<int>(static_cast<float>(records_.size()) * 0.5f + 50.0f);
}

bool IndexTable::accept(SearchResult& result, int32_t slot, uint32_t key, int mode) {
    if (slot < 0 || static_cast<size_t>(slot) >= slotRecords_.size()) return false;
    ContactIndexRecord* entry = slotRecords_[static_cast<size_t>(slot)];
    if (!entry) return false;  // deleted
    if (seenInQuery_.size() < slotRecords_.size()) {
        seenInQuery_.resize(slotRecords_.size(), 0);
        listedInQuery_.resize(slotRecords_.size(), 0);
        prefixOnlyInQuery_.resize(slotRecords_.size(), 0);
    }
    // Each contact is listed once per query.
    const bool seen = seenInQuery_[static_cast<size_t>(slot)] == queryNumber_;
    seenInQuery_[static_cast<size_t>(slot)] = queryNumber_;
    if (seen && listedInQuery_[static_cast<size_t>(slot)] == queryNumber_) return false;
    // The query's filters, from the slot's flags without touching the record.
    if (!passesFilters(slotFlags(slot))) return false;
    const ContactRecord& record = entry->record();
    // A key the store checked for this query (with rotation) keeps its outcome.
    const Checked* checked = key < checkOf_.size() && checkOf_[key] >= 0 && mode >= 1
                                 ? &checked_[static_cast<size_t>(checkOf_[key])]
                                 : nullptr;
    auto restore = [&]() {
        result.setScore(checked->score);
        result.setRotated(checked->rotated);
        result.hits().assign(checkedHits_.begin() + checked->hitsAt,
                             checkedHits_.begin() + checked->hitsAt + checked->hitCount);
        return checked->score;
    };
    // The legacy scorer of negative modes is not used by this system; they get the exact check without rotation.
    if (checked ? checked->byPrefixes : !matchResult(result, *entry, mode, key)) {
        // Kept aside: listed only when no other key of the contact matches.
        if (query_.size() >= 3 && prefixOnlyInQuery_[static_cast<size_t>(slot)] != queryNumber_) {
            if (int32_t score = checked ? restore() : matchByPrefixes(result); score >= 1) {
                result.setScore(score);
                result.setRotated(false);
                result.setWeight(record.getWeight());
                result.setName(record.getName());
                prefixOnly_.emplace_back(slot, result);
                prefixOnlyInQuery_[static_cast<size_t>(slot)] = queryNumber_;
            }
        }
        return false;
    }
    if (checked) restore();
    result.setWeight(record.getWeight());
    result.setName(record.getName());
    listedInQuery_[static_cast<size_t>(slot)] = queryNumber_;
    return true;
}

bool IndexTable::matchesKeyword(uint32_t key, int32_t slot, int32_t personId, int32_t kind) {
    if (slot < 0 || static_cast<size_t>(slot) >= slotRecords_.size()) return false;
    ContactIndexRecord* entry = slotRecords_[static_cast<size_t>(slot)];
    if (!entry || !passesFilters(slotFlags(slot))) return false;
    if (currentShortChecks_) {
        if (const ShortOutcome* kept = currentShortChecks_->byKey.find(key)) {
            const ShortOutcome& o = *kept;
            if (!o.matched) return false;
            if (checkOf_.size() <= key) checkOf_.resize(key + 1, -1);
            checkOf_[key] = static_cast<int32_t>(checked_.size());
            checkedEntries_.push_back(key);
            checked_.push_back(
                {o.score, o.rotated, o.byPrefixes, static_cast<uint32_t>(checkedHits_.size()), o.hitCount});
            const auto from = currentShortChecks_->hits.begin() + o.hitsAt;
            checkedHits_.insert(checkedHits_.end(), from, from + o.hitCount);
            return true;
        }
    }
    probe_.reset(personId, kind, 0);
    bool byPrefixes = false;
    if (!matchResult(probe_, *entry, 2, key)) {
        const int32_t score = query_.size() >= 3 ? matchByPrefixes(probe_) : 0;
        if (score < 1) {
            if (currentShortChecks_)
                currentShortChecks_->byKey.emplace(key, ShortOutcome{false, false, false, 0, 0, 0});
            return false;
        }
        probe_.setScore(score);
        probe_.setRotated(false);
        byPrefixes = true;
    }
    if (currentShortChecks_) {
        auto& kept = *currentShortChecks_;
        kept.byKey.emplace(
            key, ShortOutcome{true, probe_.isRotated(), byPrefixes, probe_.score(),
                              static_cast<uint32_t>(kept.hits.size()), static_cast<uint32_t>(probe_.hits().size())});
        kept.hits.insert(kept.hits.end(), probe_.hits().begin(), probe_.hits().end());
    }
    if (checkOf_.size() <= key) checkOf_.resize(key + 1, -1);
    checkOf_[key] = static_cast<int32_t>(checked_.size());
    checkedEntries_.push_back(key);
    checked_.push_back({probe_.score(), probe_.isRotated(), byPrefixes, static_cast<uint32_t>(checkedHits_.size()),
                        static_cast<uint32_t>(probe_.hits().size())});
    checkedHits_.insert(checkedHits_.end(), probe_.hits().begin(), probe_.hits().end());
    return true;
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
    const size_t first = list.size();
    const int accepted = collect(
        mode,
        [this](std::vector<SearchEngine::CandidateValue>& batch, int count) {
            return store_->fetchCandidates(batch, count);
        },
        [&list](const SearchResult& result) { list.push_back(new SearchResult(result)); });
    rankResults(list, first);
    return accepted;
}

int IndexTable::getResultValues(SearchResultValues& out, int mode) {
    return collectValues(
        mode,
        [this](std::vector<SearchEngine::CandidateValue>& batch, int count) {
            return store_->fetchCandidates(batch, count);
        },
        out);
}

template <typename Fetch>
int IndexTable::collectValues(int mode, Fetch&& fetch, SearchResultValues& out) {
    out.count = 0;
    const int accepted = collect(mode, fetch, [&out](const SearchResult& result) {
        if (out.count < out.values.size())
            out.values[out.count] = result;  // the old value's room is used again
        else
            out.values.push_back(result);
        ++out.count;
    });
    // Ranked as ranksBefore ranks, equal ones in the order they came: each value's rank
    // key once, above its place, in one number sorted ascending.
    rankOrder_.resize(out.count);
    for (uint32_t i = 0; i < out.count; ++i)
        rankOrder_[i] = (uint64_t{static_cast<uint32_t>(INT32_MAX - rankKey(out.values[i]))} << 32) | i;
    std::sort(rankOrder_.begin(), rankOrder_.end());
    out.order.resize(out.count);
    for (uint32_t i = 0; i < out.count; ++i) out.order[i] = static_cast<uint32_t>(rankOrder_[i]);
    return accepted;
}

int IndexTable::acceptCandidateValues(const std::vector<SearchEngine::CandidateValue>& candidates,
                                      SearchResultValues& out, int mode) {
    size_t next = 0;
    return collectValues(
        mode,
        [&](std::vector<SearchEngine::CandidateValue>& batch, int count) {
            int made = 0;
            for (; next < candidates.size() && made < count; ++next, ++made) batch.push_back(candidates[next]);
            return made;
        },
        out);
}

int IndexTable::acceptCandidates(const std::vector<SearchEngine::CandidateValue>& candidates,
                                 std::vector<ISearchResult*>& list, int mode) {
    const size_t first = list.size();
    size_t next = 0;
    const int accepted = collect(
        mode,
        [&](std::vector<SearchEngine::CandidateValue>& batch, int count) {
            int made = 0;
            for (; next < candidates.size() && made < count; ++next, ++made) batch.push_back(candidates[next]);
            return made;
        },
        [&list](const SearchResult& result) { list.push_back(new SearchResult(result)); });
    rankResults(list, first);
    return accepted;
}

void IndexTable::rankResults(std::vector<ISearchResult*>& list, size_t first) const {
    std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(),
                     [this](const ISearchResult* a, const ISearchResult* b) {
                         return ranksBefore(*static_cast<const SearchResult*>(a), *static_cast<const SearchResult*>(b));
                     });
}

int32_t IndexTable::rankKey(const SearchResult& s) const {
    const int64_t factor = query_.size() == 1 ? 4 : query_.size() == 2 ? 2 : 1;
    uint32_t sum = static_cast<uint32_t>(s.score()) + static_cast<uint32_t>(factor * s.weight());
    int32_t key = static_cast<int32_t>(sum);
    return key < 0 ? INT32_MAX : key;
}

bool IndexTable::ranksBefore(const SearchResult& a, const SearchResult& b) const { return rankKey(a) > rankKey(b); }

bool IndexTable::listName(std::u16string_view name) {
    if (name.empty()) return !std::exchange(listedEmptyName_, true);
    return listedNames_.insert(name);
}

template <typename Fetch, typename Keep>
int IndexTable::collect(int mode, Fetch&& fetch, Keep&& keep) {
    listedNames_.clear();
    listedEmptyName_ = false;
    prefixOnly_.clear();
    // A result's name is its record's: the view stays valid through the query.
    auto nameOf = [this](int32_t slot) -> std::u16string_view {
        return slotRecords_[static_cast<size_t>(slot)]->record().getName();
    };
    auto entryOf = [this](const SearchEngine::CandidateValue& candidate) -> const ContactIndexRecord* {
        const auto slot = static_cast<size_t>(candidate.slot);
        return candidate.slot >= 0 && slot < slotRecords_.size() ? slotRecords_[slot] : nullptr;
    };
    int accepted = 0, repeatedNames = 0;
    int fetched;
    do {
        batch_.clear();
        fetched = fetch(batch_, kFetchBatch);
        // The candidates' records lie scattered over the heap: each is asked for before
        // any is read, so that their loads overlap instead of following one another.
        for (const SearchEngine::CandidateValue& candidate : batch_)
            if (const ContactIndexRecord* entry = entryOf(candidate)) __builtin_prefetch(entry);
        for (const SearchEngine::CandidateValue& candidate : batch_)
            if (const ContactIndexRecord* entry = entryOf(candidate)) __builtin_prefetch(&entry->record());
        for (const SearchEngine::CandidateValue& candidate : batch_) {
            // Checked on a reused scratch result; only accepted ones are kept.
            scratch_.reset(candidate.personId, candidate.kind, candidate.score);
            if (!accept(scratch_, candidate.slot, candidate.entry, mode)) continue;
            keep(scratch_);
            if (listName(nameOf(candidate.slot)))
                ++accepted;
            else
                ++repeatedNames;
        }
    } while (fetched > 0 && repeatedNames + kFetchBatch >= accepted);
    for (const auto& [foundSlot, found] : prefixOnly_) {
        const size_t slot = static_cast<size_t>(foundSlot);
        if (listedInQuery_[slot] == queryNumber_) continue;
        listedInQuery_[slot] = queryNumber_;
        keep(found);
        if (listName(nameOf(foundSlot))) ++accepted;
    }
    return accepted;
}

}  // namespace tallis
