/*
 * Keeps in memory what number searches read repeatedly: an index over contacts' digits, the
 * numbers in the call history, caller rows, main phones and the derived forms of a number. Parts
 * read from the database are renewed when databaseStamp differs from the stamp they were stored
 * with; parts read from contacts follow the contact cache's revision, and the forms follow the
 * number cache's generation and the SIM setting. The member mutex guards this state. Lists and
 * indexes go out as shared pointers to const objects and are replaced whole, so a search can
 * finish on the one it holds while another thread installs a newer one.
 */
#include "app/dialer/search/SearchDataCache.h"

#include <sqlite3.h>

#include <algorithm>

#include "app/calllog/CallLog.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/database/SqlParam.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/calllog/CallLogDBA.h"
#include "app/callerid/CallerIDInfoModel.h"
#include "tallis/number/FormatPhoneNumber.h"
#include "tallis/number/PhoneNumberCache.h"

namespace {

// Gives the thirteen indexed characters the values 0 to 12. kSymbols has to be larger than 12, or
// different groups would share a list. A result of -1 means that no group may contain the
// character.
int symbol(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (c) {
    case '+': return 10;
    case '*': return 11;
    case '#': return 12;
    default: return -1;
    }
}

// Appends `phone` to a list unless it already ends with it (a group met twice in one number).
void post(std::vector<uint32_t>& list, uint32_t phone) {
    // Looking at the last entry is enough because phones are added in ascending order, which also
    // leaves the list sorted for the merge in matching.
    if (list.empty() || list.back() != phone) list.push_back(phone);
}

// Changes ASCII letters only; other bytes, such as those of UTF-8 sequences, pass through as they
// are.
std::string lowered(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

// ---- the number index ----

SearchDataCache::NumberIndex::NumberIndex(const std::vector<std::shared_ptr<ContactCacheDataModel>>& records) {
    size_t phoneCount = 0;
    // Null phones are counted too, so this is an upper bound that serves only to reserve space.
    for (const auto& record : records)
        if (record) phoneCount += record->phones.size();
    contacts.reserve(records.size());
    phones.reserve(phoneCount);
    for (const auto& record : records) {
        if (!record) continue;
        // The contact's place in contacts, which differs from its place in records once a null
        // record has been skipped. It is taken before the contact is pushed, so the phones already
        // point at the right entry.
        const auto c = static_cast<uint32_t>(contacts.size());
        for (const auto& phone : record->phones)
            if (phone) phones.push_back({c, phone, phone->digitNumber()});
        contacts.push_back({record->personID, record->fullName.value_or("")});
    }
    // Each phone's groups, in order: a group met twice in one number is listed once.
    auto forEachGroup = [this](auto&& visit) {
        // For each group, the last phone that noted it. That removes repeats without clearing
        // anything between phones: in "1212" the pair 12 occurs twice but is visited once.
        // UINT32_MAX stands for no phone yet.
        std::vector<uint32_t> last(kGroups, UINT32_MAX);
        for (uint32_t p = 0; p < phones.size(); ++p) {
            const std::string& digits = phones[p].digits;
            auto note = [&](int g) {
                if (last[static_cast<size_t>(g)] == p) return;
                last[static_cast<size_t>(g)] = p;
                visit(g, p);
            };
            for (size_t i = 0; i + 1 < digits.size(); ++i) {
                const int a = symbol(digits[i]);
                const int b = symbol(digits[i + 1]);
                // A character outside the index breaks the chain, so no group reaches across it.
                if (a < 0 || b < 0) continue;
                note(a * kSymbols + b);
                if (i + 2 >= digits.size()) continue;
                const int d = symbol(digits[i + 2]);
                // Pairs take the first kSymbols * kSymbols numbers and triples follow. For "123"
                // the pair 12 is 1 * kSymbols + 2, and the triple is that value times kSymbols,
                // plus 3, behind all the pairs.
                if (d >= 0) note(kSymbols * kSymbols + (a * kSymbols + b) * kSymbols + d);
            }
        }
    };
    // Counted, then filled: every list is written once, in place.
    start_.assign(kGroups + 1, 0);
    // Counts go one slot higher, so that the running sum turns start_[g] into the beginning of
    // group g. Counts 2, 0, 3 become starts 0, 2, 2, 5: group 1 is empty and group 2 fills places
    // 2 to 4.
    forEachGroup([this](int g, uint32_t) { ++start_[static_cast<size_t>(g) + 1]; });
    for (size_t g = 0; g < kGroups; ++g) start_[g + 1] += start_[g];
    postings_.resize(start_[kGroups]);
    // A moving copy of the starts, so start_ itself stays intact for lookups. Phones are visited
    // in ascending order, which leaves each list ascending, as the merge in phonesHolding
    // requires.
    std::vector<uint32_t> next(start_.begin(), start_.end() - 1);
    forEachGroup([&](int g, uint32_t p) { postings_[next[static_cast<size_t>(g)]++] = p; });
}

// Returns places in phones, in ascending order, of the numbers that contain the keyword anywhere.
// An empty keyword finds nothing.
std::vector<uint32_t> SearchDataCache::NumberIndex::phonesHolding(std::string_view typed) const {
    std::vector<uint32_t> out;
    if (typed.empty()) return out;
    auto keep = [&](uint32_t p) {
        if (phones[p].digits.find(typed) != std::string::npos) out.push_back(p);
    };
    if (typed.size() == 1) {
        // One character forms no group, so each phone is checked directly.
        for (uint32_t p = 0; p < phones.size(); ++p) keep(p);
        return out;
    }
    // Every phone that holds the keyword holds each of its groups (the pair of a
    // two-character keyword, else each three-character group): the phones on every
    // group's list, rarest first, are the only ones to check.
    std::vector<std::span<const uint32_t>> lists;
    for (size_t i = 0; i + 1 < typed.size(); ++i) {
        const int a = symbol(typed[i]);
        const int b = symbol(typed[i + 1]);
        // A keyword of two or more characters finds nothing if one of them is outside the index.
        if (a < 0 || b < 0) return out;
        if (typed.size() == 2) {
            lists.push_back(group(a * kSymbols + b));
            break;
        }
        // The last pair has no third character, and the triple before it has already covered both
        // of its characters.
        if (i + 2 >= typed.size()) break;
        const int d = symbol(typed[i + 2]);
        if (d < 0) return out;
        const auto list = group(kSymbols * kSymbols + (a * kSymbols + b) * kSymbols + d);
        if (list.empty()) return out;
        lists.push_back(list);
    }
    // At least one list is present here: two characters add their pair, and longer keywords have
    // added a triple or returned already.
    std::sort(lists.begin(), lists.end(), [](const auto& x, const auto& y) { return x.size() < y.size(); });
    // The lists are ascending: each further list narrows the candidates by a merge.
    std::vector<uint32_t> candidates(lists.front().begin(), lists.front().end());
    // Merging ends once eight or fewer candidates are left, as checking them directly costs
    // little. This can't change the result, because keep tests every remaining candidate against
    // the whole keyword.
    for (size_t l = 1; l < lists.size() && candidates.size() > 8; ++l) {
        const auto& list = lists[l];
        size_t kept = 0;
        auto at = list.begin();
        for (uint32_t p : candidates) {
            while (at != list.end() && *at < p) ++at;
            if (at == list.end()) break;
            // Survivors are written over the front of the same vector; kept can't pass the entry
            // being read, so no unread candidate is lost.
            if (*at == p) candidates[kept++] = p;
        }
        candidates.resize(kept);
    }
    out.reserve(candidates.size());
    // Holding all groups is not yet holding the keyword: "2310123" contains both 123 and 231 but
    // not 1231.
    for (uint32_t p : candidates) keep(p);
    return out;
}

// ---- numbers of no contact ----

namespace {
uint16_t pairAt(std::string_view s, size_t i) {
    // Packs two neighbouring bytes into one key, so "12" becomes 0x3132. Without the unsigned
    // casts, a byte above 0x7F could turn negative and spoil the key.
    return static_cast<uint16_t>(static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]));
}
}  // namespace

void SearchDataCache::UnknownNumbers::add(UnknownNumber number) {
    // The place the number is about to take; the pair lists refer to it, so it must be pushed in
    // this same call.
    const auto at = static_cast<uint32_t>(numbers.size());
    for (size_t i = 0; i + 1 < number.lowered.size(); ++i) post(pairs_[pairAt(number.lowered, i)], at);
    numbers.push_back(std::move(number));
}

void SearchDataCache::UnknownNumbers::matching(std::string_view pattern, bool atStart,
                                               std::vector<uint32_t>& out) const {
    // The pair lists don't tell where in a number a pair stands, and one character has no pair, so
    // both cases scan all numbers. Matches are appended to out, and the pattern has to be in lower
    // case already. An empty pattern matches every number.
    if (atStart || pattern.size() < 2) {
        for (uint32_t at = 0; at < numbers.size(); ++at) {
            const std::string& low = numbers[at].lowered;
            if (atStart ? low.starts_with(pattern) : low.find(pattern) != std::string::npos) out.push_back(at);
        }
        return;
    }
    // Every number holding the pattern holds each of its pairs: the rarest pair's list,
    // narrowed by the next rarest (the lists are ascending), leaves few numbers to check.
    const std::vector<uint32_t>* shortest = nullptr;
    const std::vector<uint32_t>* second = nullptr;
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        auto it = pairs_.find(pairAt(pattern, i));
        // A pair that no number holds rules out the whole pattern.
        if (it == pairs_.end()) return;
        const std::vector<uint32_t>* list = &it->second;
        if (list == shortest || list == second) continue;  // a pair met twice in the pattern
        // The former shortest list moves down to second place. Lists of 9, 4 and 6 entries, met in
        // that order, end with 4 as the shortest and 6 as the second.
        if (!shortest || list->size() < shortest->size()) {
            second = shortest;
            shortest = list;
        } else if (!second || list->size() < second->size()) {
            second = list;
        }
    }
    // A pair's list holds exactly the numbers holding the pair.
    if (pattern.size() == 2) {
        out.insert(out.end(), shortest->begin(), shortest->end());
        return;
    }
    // A pattern such as "111" has one distinct pair and therefore no second list; the empty
    // iterator is then never touched.
    auto other = second ? second->begin() : std::vector<uint32_t>::const_iterator{};
    for (uint32_t at : *shortest) {
        if (second) {
            while (other != second->end() && *other < at) ++other;
            // Both lists ascend, so once the second is used up no later number can be in both.
            if (other == second->end()) break;
            if (*other != at) continue;
        }
        if (numbers[at].lowered.find(pattern) != std::string::npos) out.push_back(at);
    }
}

// ---- the cache ----

SearchDataCache& SearchDataCache::shared() {
    // Kept for the life of the process: searchers may run until the very end.
    static SearchDataCache* cache = new SearchDataCache();
    return *cache;
}

SearchDataCache::~SearchDataCache() {
    platform::MutexLock lock(mutex_);
    // The statement goes before its connection, since SQLite expects statements to be finalized
    // before their connection is closed.
    sqlite3_finalize(stampStatement_);
    DataBaseModel::closeDatabase(stampConnection_);
}

namespace {
bool sameObject(const std::weak_ptr<DataBaseModel>& a, const std::weak_ptr<DataBaseModel>& b) {
    // Compares ownership and not addresses, so a new model that happens to occupy a released one's
    // memory isn't taken for it. An expired pointer equals nothing.
    return !a.expired() && !b.expired() && !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

bool SearchDataCache::DatabaseStamp::sameAs(const DatabaseStamp& other) const {
    // An invalid stamp equals no stamp, not even another invalid one, so after a failed read the
    // cached data is fetched again.
    return valid && other.valid && sameObject(database, other.database) && dataVersion == other.dataVersion;
}

namespace {
// The stamp read under the thread's outermost OneLook, if any.
struct LookOfThread {
    bool active = false;
    bool read = false;
    int64_t dataVersion = 0;
    bool valid = false;
    std::weak_ptr<DataBaseModel> database;
};
thread_local LookOfThread lookOfThread;
}  // namespace

SearchDataCache::OneLook::OneLook() : outer_(!lookOfThread.active) {
    // Only the outermost look starts and clears the thread's record. A nested one leaves it alone,
    // so its end doesn't discard the stamp the outer look still uses.
    if (outer_) lookOfThread = {true, false, 0, false, {}};
}

SearchDataCache::OneLook::~OneLook() {
    if (outer_) lookOfThread = {};
}

// Within a OneLook the thread reads the stamp once and reuses it, so all caches asked during that
// look are judged by the same state of the database.
SearchDataCache::DatabaseStamp SearchDataCache::databaseStamp() {
    LookOfThread& look = lookOfThread;
    if (look.active && look.read) {
        DatabaseStamp kept;
        kept.database = look.database;
        kept.dataVersion = look.dataVersion;
        kept.valid = look.valid;
        // The kept stamp counts only while the database model is still the same; otherwise it is
        // read again below.
        if (sameObject(kept.database, DataBaseModel::instance())) return kept;
    }
    DatabaseStamp stamp = readDatabaseStamp();
    if (look.active) {
        look.read = true;
        look.database = stamp.database;
        look.dataVersion = stamp.dataVersion;
        look.valid = stamp.valid;
    }
    return stamp;
}

// Works on the shared stamp connection and statement, so the mutex must be held, as it is in the
// methods here that ask for a stamp. SQLite changes data_version when another connection commits,
// and values are comparable only within one connection, which is why this connection is kept open
// between reads.
SearchDataCache::DatabaseStamp SearchDataCache::readDatabaseStamp() {
    DatabaseStamp stamp;
    auto database = DataBaseModel::instance();
    if (!database) return stamp;
    stamp.database = database;
    // A new database model may stand for a new file: the connection follows it.
    if (!stampConnection_ || !sameObject(stampDatabase_, stamp.database)) {
        sqlite3_finalize(stampStatement_);
        stampStatement_ = nullptr;
        DataBaseModel::closeDatabase(stampConnection_);
        stampConnection_ = nullptr;
        if (!DataBaseModel::openDatabase(&stampConnection_)) return stamp;
        // Set only after a successful open, so a failed attempt is made again on the next call.
        stampDatabase_ = database;
    }
    if (!stampStatement_ &&
        sqlite3_prepare_v2(stampConnection_, "PRAGMA data_version", -1, &stampStatement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stampStatement_);
        stampStatement_ = nullptr;
        return stamp;
    }
    if (sqlite3_step(stampStatement_) == SQLITE_ROW) {
        stamp.dataVersion = sqlite3_column_int64(stampStatement_, 0);
        stamp.valid = true;
    }
    // Ends the read, so the kept statement doesn't hold a lock on the database and can be stepped
    // again next time.
    sqlite3_reset(stampStatement_);
    return stamp;
}

std::shared_ptr<const SearchDataCache::PersonCallNumbers> SearchDataCache::personCallNumbers() {
    platform::MutexLock lock(mutex_);
    DatabaseStamp stamp = databaseStamp();
    if (!personCalls_ || !stamp.sameAs(callsStamp_)) {
        // Read after the stamp: a write in between only makes the next read refresh again.
        auto calls = std::make_shared<PersonCallNumbers>();
        // insert gives a pointer to the person's value, so a later record of the same person
        // overwrites the earlier number.
        for (const auto& [person, record] : CallLog::getPersonCallLogList())
            if (record) *calls->insert(person).first = record->number.value_or("");  // else the main phone is shown
        personCalls_ = std::move(calls);
        callsStamp_ = std::move(stamp);
    }
    return personCalls_;
}

std::shared_ptr<const SearchDataCache::UnknownNumbers> SearchDataCache::unknownCallNumbers() {
    platform::MutexLock lock(mutex_);
    DatabaseStamp stamp = databaseStamp();
    if (unknownNumbers_ && stamp.sameAs(unknownStamp_)) return unknownNumbers_;
    auto numbers = std::make_shared<UnknownNumbers>();
    // The call-history search's own statement with a pattern every number matches, so the
    // numbers come in the order it lists them.
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            // One row per number, the most recently called first. A number's place in the list
            // thus carries this order, and matching returns places in ascending order, so its
            // matches come newest first too.
            const std::string sql = std::string(
                                        "select phoneNumber from calllog where personID <= 0 and phoneNumber "
                                        "like ?") +
                                    SqlParam::kLikeEscapeClause + " group by phoneNumber order by max(callTime) desc";
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_bind_text(st, 1, "%", -1, SQLITE_STATIC) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                    // The byte count is asked for after the text, so it is the length of that same
                    // text. A null text becomes an empty string.
                    std::string stored =
                        text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, 0))) : std::string();
                    std::string low = lowered(stored);
                    numbers->add({std::move(stored), std::move(low)});
                }
            }
            sqlite3_finalize(st);
        },
        DataBaseModel::kSearchDatabase);
    // One slot per number, in the same order. The slots must be replaced together with the list,
    // under the same lock, because numberForms uses a number's place to find its slot.
    unknownSlots_.assign(numbers->numbers.size(), nullptr);
    unknownNumbers_ = std::move(numbers);
    unknownStamp_ = std::move(stamp);
    return unknownNumbers_;
}

std::shared_ptr<CallerIDInfoModel> SearchDataCache::CallerRows::fresh(const std::string& number, int64_t now) const {
    auto it = rows.find(number);
    if (it == rows.end()) return nullptr;
    const Row& row = it->second;
    // The end of freshness is exclusive. A level 0 row dated 1000000 runs until 1086400: it is
    // fresh at 1086399 and stale at 1086400. A row that has no end and isn't marked as always
    // fresh is never returned.
    if (!row.always && !(row.dated && row.until > static_cast<double>(now))) return nullptr;
    // The caller gets a copy, so changing it doesn't touch the shared rows.
    return std::make_shared<CallerIDInfoModel>(*row.model);
}

std::shared_ptr<const SearchDataCache::CallerRows> SearchDataCache::callerRows() {
    // Null here means that caller rows don't apply at all, which callers must tell apart from an
    // empty set of rows.
    if (!SmartDailerSettingModel::isChinaSim()) return nullptr;
    platform::MutexLock lock(mutex_);
    DatabaseStamp stamp = databaseStamp();
    if (callerRows_ && stamp.sameAs(callerStamp_)) return callerRows_;
    auto rows = std::make_shared<CallerRows>();
    // Every row with the end of its freshness, by the caller cache's own rule: levels 1
    // to 3 for 15 days, level 0 for 1 day, level 5 for 30 days, level 4 always.
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            static const char* kSql =
                "SELECT name,number,callerType,verifyType,markCount,cacheLevel,vipID,versionTime,"
                "cacheLevel = 4,"
                "CASE WHEN cacheLevel > 0 and cacheLevel < 4 THEN dateTime + 15*24*3600 "
                "WHEN cacheLevel = 0 THEN dateTime + 1*24*3600 "
                "WHEN cacheLevel = 5 THEN dateTime + 30*24*3600 END FROM CALLER";
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, kSql, -1, &st, nullptr) == SQLITE_OK) {
                auto text = [st](int column, std::string& field) {
                    // A NULL column leaves the field at the model's default.
                    if (sqlite3_column_type(st, column) == SQLITE_NULL) return;
                    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
                    field.assign(value ? value : "", static_cast<size_t>(sqlite3_column_bytes(st, column)));
                };
                while (sqlite3_step(st) == SQLITE_ROW) {
                    auto model = std::make_shared<CallerIDInfoModel>();
                    text(0, model->name);
                    text(1, model->number);
                    text(2, model->callerType);
                    model->isVerified = sqlite3_column_int(st, 3) > 0;
                    model->markCount = sqlite3_column_int(st, 4);
                    model->callerIDCacheLevel = sqlite3_column_int(st, 5);
                    model->vipID = static_cast<uint32_t>(sqlite3_column_int64(st, 6));
                    text(7, model->versionTime);
                    CallerRows::Row row;
                    row.always = sqlite3_column_int(st, 8) != 0;
                    // The end is NULL for level 4, for a level the CASE doesn't list and for a row
                    // without a date. Only the first of these is fresh, through the flag in column
                    // 8.
                    row.dated = sqlite3_column_type(st, 9) != SQLITE_NULL;
                    row.until = row.dated ? sqlite3_column_double(st, 9) : 0;
                    // Copied before the model is moved into the row. If a number occurs in several
                    // rows, the last one read stays.
                    std::string key = model->number;
                    row.model = std::move(model);
                    rows->rows.insert_or_assign(std::move(key), std::move(row));
                }
            }
            sqlite3_finalize(st);
        },
        DataBaseModel::kSearchDatabase);
    callerRows_ = std::move(rows);
    callerStamp_ = std::move(stamp);
    return callerRows_;
}

std::vector<std::string> SearchDataCache::mainPhoneNumbers(const std::vector<int32_t>& personIDs) {
    // Sized in full at the start and never grown, so the pointers collected below remain valid.
    std::vector<std::string> shown(personIDs.size());
    std::vector<std::string*> into;
    into.reserve(shown.size());
    for (auto& one : shown) into.push_back(&one);
    mainPhoneNumbers(personIDs, into);
    return shown;
}

// The two lists run in parallel: into[i] receives the number of personIDs[i]. It is written only
// when a number is known, so otherwise the target keeps what the caller put there.
void SearchDataCache::mainPhoneNumbers(const std::vector<int32_t>& personIDs, const std::vector<std::string*>& into) {
    // Read before the contacts are: if they change in between, the stored revision is the older
    // one and the next call empties the cache.
    const uint64_t revision = ContactCacheDataManager::revision();
    auto contacts = ContactCacheDataManager::instance();
    platform::MutexLock lock(mutex_);
    if (revision != mainPhonesRevision_) {
        mainPhones_.clear();
        mainPhonesRevision_ = revision;
    }
    for (int32_t id : personIDs) mainPhones_.prefetch(id);
    for (size_t i = 0; i < personIDs.size(); ++i) {
        // A person without a main phone keeps an empty entry, which spares another lookup until
        // the revision changes.
        auto [number, added] = mainPhones_.insert(personIDs[i]);
        if (added)
            if (auto record = contacts->contactCacheItem(personIDs[i]))
                if (auto phone = record->mainPhone()) *number = phone->displayNumber();
        if (!number->empty()) *into[i] = *number;
    }
}

// Fills the main phone cache ahead of use; the returned numbers themselves are dropped. The
// callback runs after every slice with the mutex released, and it must hold a function, since
// calling an empty std::function throws.
void SearchDataCache::readAllMainPhones(const std::function<void()>& between) {
    auto contacts = ContactCacheDataManager::instance()->getAllCacheContact();
    if (!contacts) return;
    std::vector<int32_t> ids;
    for (const auto& record : *contacts)
        if (record && !record->phones.empty()) ids.push_back(record->personID);
    // In slices, so that a key press, on this search thread or another, waits for one
    // slice at most.
    constexpr size_t kSlice = 256;
    // 600 persons, for example, are read in slices of 256, 256 and 88.
    for (size_t at = 0; at < ids.size(); at += kSlice) {
        mainPhoneNumbers(
            std::vector<int32_t>(ids.begin() + static_cast<std::ptrdiff_t>(at),
                                 ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), at + kSlice))));
        between();
    }
}

std::shared_ptr<const SearchDataCache::NumberIndex> SearchDataCache::numberIndex() {
    platform::MutexLock lock(mutex_);
    // The separate flag is needed because the index is null when there are no contacts; without
    // it, that result would be built anew on each call.
    if (indexBuilt_ && ContactCacheDataManager::revision() == indexRevision_) return numberIndex_;
    auto cached = ContactCacheDataManager::instance()->snapshot();
    std::shared_ptr<NumberIndex> index;
    if (!cached.contacts.empty()) index = std::make_shared<NumberIndex>(cached.contacts);
    numberIndex_ = std::move(index);
    // Taken from the snapshot and not asked for again, so it names exactly the contacts the index
    // was built from.
    indexRevision_ = cached.revision;
    indexBuilt_ = true;
    return numberIndex_;
}

// Call with the mutex held and before any entry is fetched. The size limit is tested only here, so
// one call may grow past it, but entries fetched during that call are not removed under it.
void SearchDataCache::checkForms(uint64_t generation, bool chinaSim) {
    constexpr size_t kMaxKept = 100'000;
    if (generation == formsGeneration_ && chinaSim == formsChinaSim_ && forms_.size() <= kMaxKept) return;
    forms_.clear();
    // The slots point into forms_, so they would dangle if they outlived the entries just removed.
    std::fill(unknownSlots_.begin(), unknownSlots_.end(), nullptr);
    formsGeneration_ = generation;
    formsChinaSim_ = chinaSim;
}

SearchDataCache::KnownNumber& SearchDataCache::formsEntry(const std::string& stored) {
    auto [it, added] = forms_.try_emplace(stored);
    // The forms are made once for each stored text, and each step feeds the next: the network and
    // shown forms come from the digits, and both keys come from the shown form.
    if (added) {
        auto forms = std::make_shared<NumberForms>();
        forms->digits = tallis::FormatPhoneNumber::digitNumber(stored);
        forms->network = PhoneNumber::sharedInstance()->getNormalizedNumberAccordingNetwork(forms->digits);
        forms->shown = FormatPhoneNumber::formatPhoneNumberByDigitNumber(stored, forms->digits);
        forms->key = CallLogDBA::numberKey(forms->shown);
        forms->callerKey = CallLogDBA::callerKey(forms->shown);
        it->second.forms = std::move(forms);
    }
    return it->second;
}

std::vector<SearchDataCache::KnownNumber> SearchDataCache::numberForms(const std::vector<const std::string*>& stored) {
    // Read before the forms are made: a change meanwhile makes the next read make them again.
    const uint64_t generation = tallis::phoneNumberCacheGeneration();
    const bool chinaSim = SmartDailerSettingModel::isChinaSim();
    std::vector<KnownNumber> out;
    out.reserve(stored.size());
    platform::MutexLock lock(mutex_);
    checkForms(generation, chinaSim);
    // The results are copies in the order of the input, and they share the forms by pointer, so
    // they stay usable after the lock is released and even after forms_ is emptied. The input
    // pointers must not be null.
    for (const std::string* number : stored) out.push_back(formsEntry(*number));
    return out;
}

void SearchDataCache::numberForms(const UnknownNumbers& numbers, const std::vector<uint32_t>& at,
                                  std::vector<KnownNumber>& out) {
    const uint64_t generation = tallis::phoneNumberCacheGeneration();
    const bool chinaSim = SmartDailerSettingModel::isChinaSim();
    out.clear();
    out.reserve(at.size());
    platform::MutexLock lock(mutex_);
    checkForms(generation, chinaSim);
    // Entries stay where they are until forms_ is emptied, which empties the slots too.
    const bool newest = &numbers == unknownNumbers_.get() && unknownSlots_.size() == numbers.numbers.size();
    if (newest) {
        // The entries and their forms lie apart in memory: each is asked for ahead of its
        // use, so that the misses of the whole list overlap instead of coming one by one.
        for (uint32_t i : at)
            if (const KnownNumber* slot = unknownSlots_[i]) __builtin_prefetch(slot);
        for (uint32_t i : at)
            if (const KnownNumber* slot = unknownSlots_[i]; slot && slot->forms) {
                const char* forms = reinterpret_cast<const char*>(slot->forms.get());
                // Asks for the forms in steps of 64 bytes, a common cache line size, so that the
                // whole object is covered.
                for (size_t line = 0; line < sizeof(NumberForms); line += 64) __builtin_prefetch(forms + line);
            }
    }
    for (uint32_t i : at) {
        if (!newest) {
            out.push_back(formsEntry(numbers.numbers[i].stored));
            continue;
        }
        // A reference to the slot, so the entry found by text on first use is stored there and
        // later calls skip the lookup.
        KnownNumber*& slot = unknownSlots_[i];
        if (!slot) slot = &formsEntry(numbers.numbers[i].stored);
        out.push_back(*slot);
    }
}

void SearchDataCache::rememberContacts(const std::vector<FoundContact>& found, uint64_t mapRevision,
                                       uint64_t indexRevision) {
    platform::MutexLock lock(mutex_);
    for (const FoundContact& one : found) {
        auto it = forms_.find(*one.stored);
        // one.forms serves only as an identity and is not followed. If forms_ was emptied since
        // the caller read it, the entry is gone or carries another object, and the late answer is
        // dropped.
        if (it == forms_.end() || it->second.forms.get() != one.forms) continue;  // made anew meanwhile
        it->second.contact = one.contact;
        // Set along with the answer and its two revisions under one lock, so a copy made by
        // numberForms sees all four together or none of them.
        it->second.contactKnown = true;
        it->second.mapRevision = mapRevision;
        it->second.indexRevision = indexRevision;
    }
}
