/*
 * Holds the contact records by person id and a process-wide revision that moves with their
 * changes. The load fills the map from the tables or the address book, maps the numbers, queues
 * the engine block, and then leaves the reconciling of tables and book to a low-priority thread.
 * Comparing tablesRevision_ with the current revision tells whether the tables still equal the
 * map. The load leaves needSync_, the book stamp, the read time and its revision for that thread,
 * which takes them under the same lock.
 */
#include "app/contacts/ContactCacheDataManager.h"

#include <atomic>

#include "app/contacts/AddressBookAccessUtility.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactCacheProvider.h"
#include "app/contacts/ContactGroupSyncService.h"
#include "app/contacts/ContactStartupClient.h"
#include "app/contacts/ContactModelNew.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/Person.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/TallisEngine.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/base/Log.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

platform::Mutex gInstanceMutex;
std::shared_ptr<ContactCacheDataManager> gInstance GUARDED_BY(gInstanceMutex);
std::atomic<bool> gEngineInited{false};
// Not set back on a reset, so a revision noted from a replaced cache cannot equal one of its
// successor.
std::atomic<uint64_t> gRevision{0};
// The follow-up work's thread: below the engine block and the dial-pad search.
constexpr double kFollowUpPriority = 0.1;
// The new revision. Called under the cache's writer lock by changes of the cache, so a
// reader under the lock sees the contacts and their revision together.
uint64_t changed() { return gRevision.fetch_add(1) + 1; }
}  // namespace

std::shared_ptr<ContactCacheDataManager> ContactCacheDataManager::instance() {
    // Held across the creation, so two first callers get the same object. The revision can move
    // without the cache's own lock here because nobody else has the new object yet.
    platform::MutexLock lock(gInstanceMutex);
    if (!gInstance) {
        gInstance = std::make_shared<ContactCacheDataManager>();
        changed();
    }
    return gInstance;
}

uint64_t ContactCacheDataManager::revision() { return gRevision.load(); }

bool ContactCacheDataManager::isEngineInited() { return gEngineInited.load(); }
void ContactCacheDataManager::setEngineInited(bool inited) { gEngineInited.store(inited); }

void ContactCacheDataManager::resetForTesting() {
    std::shared_ptr<ContactCacheDataManager> old;
    {
        platform::MutexLock lock(gInstanceMutex);
        // Only the pointer is moved under the mutex. The wait below runs without it, so follow-up
        // work that calls instance() is not blocked.
        old = std::move(gInstance);
    }
    if (old) {
        // The follow-up work can still change the contacts, so they are listed for removal from
        // the engine only after it has ended.
        old->waitForFollowUp();
        // The engine lives as long as the process: the next cache starts from an engine
        // without these contacts.
        auto engine = TallisEngine::instance();
        for (const auto& [id, record] : old->contactsCacheDict()) record->removeToEngine(*engine);
        engine->excuteQueryEngine([] {});
    }
    gEngineInited.store(false);
    changed();
    NumberPersonMappingModel::clear();
    ContactPropertyCacheManager::resetForTesting();
}

ContactCacheDataManager::ContactCacheDataManager() = default;

ContactCacheDataManager::Contacts ContactCacheDataManager::allContacts() {
    // Cached names stay in the tables while access is refused, but nothing is shown
    // from them, and the tables are left as they are.
    if (!AddressBookAccessUtility::isAccessible()) return {};
    Contacts contacts = ContactCacheProvider::allCacheConacts();
    if (contacts.empty()) {
        // The stamp of the people read below: while the book keeps it, they are the book.
        auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
        // Taken before the people are read. If the book changes during the read, the stamp is
        // older than the book, and a later comparison finds a difference instead of missing the
        // change.
        std::string stamp = book ? book->changeStamp() : std::string();
        const double readAt = platform::Clock::now();
        contacts = Person::queryAllContactsWhenNonCache();
        platform::WriterLock lock(lock_);
        // Tells the load that the tables do not hold these contacts, and the follow-up work that
        // it has to fill them.
        needSync_ = true;
        loadStamp_ = std::move(stamp);
        loadReadAt_ = readAt;
    }
    return contacts;
}

void ContactCacheDataManager::loadInitialData() {
    {
        // The flag is set before the loading starts, so a second caller returns at once, possibly
        // while the cache is still empty.
        platform::WriterLock lock(lock_);
        if (loaded_) return;  // once per process
        loaded_ = true;
    }
    const bool accessible = AddressBookAccessUtility::isAccessible();
    Contacts contacts = allContacts();
    auto engine = TallisEngine::instance();
    {
        platform::WriterLock lock(lock_);
        // Of two records with the same person id the later one stays. Null records are left out
        // here and in addItemByID, so the walks over the map need no null check.
        for (const auto& record : contacts)
            if (record) cache_[record->personID] = record;
        // One step for the whole fill. If creating the cache gave revision 1, the fill gives 2;
        // tablesRevision_ becomes 2 when the contacts came from the tables, and the next change to
        // 3 ends the match.
        const uint64_t filled = changed();
        // Without access the cache is empty whatever the tables hold, so it must not be marked as
        // equal to them.
        if (accessible && !needSync_) tablesRevision_ = filled;
        loadRevision_ = filled;
    }
    for (const auto& record : contacts)
        if (record) NumberPersonMappingModel::setContactNumberMapping(*record);

    // The engine block goes on the engine queue before anything below can issue a
    // change (the call-back person, the merge of the follow-up work), so the engine never
    // sees a change ahead of the contact it changes.
    engine->excuteOperateEngine([contacts, engine] {
        // Each entry points at the fullName inside a record. The block's own copy of contacts
        // keeps those records alive until the engine has read them, even if a command removes one
        // from the cache meanwhile.
        std::vector<TallisEngine::InitialName> names;
        names.reserve(contacts.size());
        for (const auto& record : contacts)
            if (record) names.push_back({record->personID, &record->fullName, !record->phones.empty()});
        engine->initContactsToEngine(names);
        for (const auto& record : contacts)
            if (record) record->initNumberToEngine(*engine);
        // Set after the last number and before the post, so an observer of N_ENGINE_INIT finds the
        // flag already true.
        gEngineInited.store(true);
        engine->keepShortKeywords();
        platform::Queue::main()->async([] { platform::NotificationCenter::defaultCenter().post(N_ENGINE_INIT); });
    });

    // What the free-call layer builds from the filled cache, then the launch's group
    // synchronisation.
    auto& above = platform::Client<ContactStartupClient>::get();
    above.buildProductUserLists();
    above.checkServiceContact();
    ContactGroupSyncService::asyncContactGroup();
    ContactModelNew::buildAZtoAllContactsInBackground();

    if (!accessible) return;
    {
        platform::MutexLock lock(followUpMutex_);
        // Set before the thread exists; otherwise a waitForFollowUp right after the load could
        // return before the work had begun.
        followUpRunning_ = true;
    }
    // The thread owns a reference, so the cache outlives a reset that drops the shared pointer
    // during the work.
    auto self = shared_from_this();
    auto thread = platform::Thread::create(
        [self] {
            self->synConactsToDBAfterInit();
            platform::MutexLock lock(self->followUpMutex_);
            self->followUpRunning_ = false;
            self->followUpDone_.notify_all();
        },
        "cache follow-up");
    thread->setPriority(kFollowUpPriority);
    thread->start();
}

void ContactCacheDataManager::synConactsToDBAfterInit() {
    bool fromTables;
    std::string loadStamp;
    double loadReadAt;
    uint64_t loadRevision;
    {
        // A writer lock, because the load's notes are taken and cleared in one go. A second call
        // finds needSync_ false and goes the way of the merge.
        platform::WriterLock lock(lock_);
        fromTables = !needSync_;
        needSync_ = false;
        loadStamp = std::move(loadStamp_);
        loadReadAt = loadReadAt_;
        loadRevision = loadRevision_;
    }
    if (fromTables) {
        // The tables may be behind the address book: merge what changed since, unless the
        // book is as it was when they last matched it.
        if (tablesHoldCache() && tablesMatchBook()) return;
        SyncContactWhenAppEnterForground::SyncDBAndABAdressBookConsistency();
        ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();
        return;
    }
    // The contacts are written without the lock, so changes may come in meanwhile; the revision
    // taken with them records which state was written.
    const Snapshot written = snapshot();
    // With nothing to write, or a failed write, no revision, read time or stamp is recorded, so
    // the tables are not taken for a match.
    if (written.contacts.empty() || !ContactCacheProvider::insertContactCacheData(written.contacts)) return;
    {
        platform::WriterLock lock(lock_);
        // The snapshot's revision, not the current one: if 2 was written and a command has since
        // made it 3, the comparison still reports a difference.
        tablesRevision_ = written.revision;
    }
    // The start of the read, not the time of this write, so a change made to the book during or
    // after the read counts as later.
    SyncContactWhenAppEnterForground::recordBookRead(loadReadAt);
    // The tables hold the people the load read when nothing changed the cache since; else
    // (the start-up's own saves, as the call-back person) only a comparison can tell.
    SyncContactWhenAppEnterForground::recordStampIfNothingToMerge(written.revision == loadRevision ? loadStamp
                                                                                                   : std::string());
    ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();
}

// Any answer but a match leads the caller to merge, and so does an empty stamp, for which the
// tables are not even asked.
bool ContactCacheDataManager::tablesMatchBook() {
    const std::string stamp = platform::ab::AddressBook::currentChangeStamp();
    if (stamp.empty()) return false;
    switch (ContactCacheProvider::checkBookStamp(stamp)) {
    case ContactCacheProvider::BookStamp::Matches: return true;
    case ContactCacheProvider::BookStamp::Moved:
        platform::logLine(platform::LogLevel::Info,
                          "contact cache: the address book changed since the cache "
                          "tables were made from it; merging it");
        return false;
    case ContactCacheProvider::BookStamp::Missing:
        platform::logLine(platform::LogLevel::Info,
                          "contact cache: no address-book stamp stored with the cache tables; merging the whole book");
        return false;
    case ContactCacheProvider::BookStamp::Damaged:
        platform::logLine(platform::LogLevel::Warning,
                          "contact cache: the stored address-book stamp does not fit "
                          "the cache tables; merging the whole book");
        return false;
    }
    return false;
}

void ContactCacheDataManager::waitForFollowUp() {
    // The loop rechecks the flag after each wake-up, since a condition variable may wake without a
    // notify. Returns at once when no follow-up work was started.
    platform::MutexLock lock(followUpMutex_);
    while (followUpRunning_) lock.wait(followUpDone_);
}

std::optional<ContactCacheDataManager::Contacts> ContactCacheDataManager::getAllCacheContact() const {
    platform::ReaderLock lock(lock_);
    if (cache_.empty()) return std::nullopt;
    Contacts out;
    out.reserve(cache_.size());
    // The map is ordered, so the contacts come out by ascending person id.
    for (const auto& [id, record] : cache_) out.push_back(record);
    return out;
}

ContactCacheDataManager::Snapshot ContactCacheDataManager::snapshot() const {
    Snapshot out;
    platform::ReaderLock lock(lock_);
    // Additions, removals and the fill move the revision under the writer lock, so under the
    // reader lock it belongs to the contacts copied below.
    out.revision = gRevision.load();
    // While the tables have not been known to match, tablesRevision_ is empty, and an empty
    // optional equals no number.
    out.matchesTables = tablesRevision_ == out.revision;
    out.contacts.reserve(cache_.size());
    for (const auto& [id, record] : cache_) out.contacts.push_back(record);
    return out;
}

bool ContactCacheDataManager::tablesHoldCache() const {
    platform::ReaderLock lock(lock_);
    return tablesRevision_ == gRevision.load();
}

std::optional<std::vector<int32_t>> ContactCacheDataManager::getAllCacheContactID() const {
    platform::ReaderLock lock(lock_);
    if (cache_.empty()) return std::nullopt;
    std::vector<int32_t> out;
    out.reserve(cache_.size());
    for (const auto& entry : cache_) out.push_back(entry.first);
    return out;
}

ContactCacheDataManager::Dict ContactCacheDataManager::contactsCacheDict() const {
    platform::ReaderLock lock(lock_);
    // The map is copied but the records are shared: the caller's walk is unaffected by later
    // additions and removals, yet it sees changes made inside a record.
    return cache_;
}

// Replaces an earlier record of the same id. The revision moves even if the same record is stored
// again.
void ContactCacheDataManager::addItemByID(const Record& record) {
    if (!record) return;
    platform::WriterLock lock(lock_);
    cache_[record->personID] = record;
    changed();
}

// An id that is not cached is no error, but the revision still moves.
void ContactCacheDataManager::removeItemByID(int32_t personID) {
    platform::WriterLock lock(lock_);
    cache_.erase(personID);
    changed();
}

ContactCacheDataManager::Record ContactCacheDataManager::contactCacheItem(int32_t personID) const {
    if (personID <= 0) return nullptr;
    platform::ReaderLock lock(lock_);
    auto it = cache_.find(personID);
    return it == cache_.end() ? nullptr : it->second;
}

bool ContactCacheDataManager::isCacheItem(int32_t personID) const { return contactCacheItem(personID) != nullptr; }

// The lock covers only the lookup. Both sides are normalised afresh instead of using the phone's
// stored form, so the answer does not depend on when that form was made.
bool ContactCacheDataManager::isCacheItemNumber(int32_t personID, const std::optional<std::string>& number) const {
    Record record = contactCacheItem(personID);
    if (!record) return false;
    auto phoneNumber = PhoneNumber::sharedInstance();
    const std::string wanted = phoneNumber->getNormalizedNumber(number);
    for (const auto& phone : record->phones)
        if (phone && phoneNumber->getNormalizedNumber(phone->number()) == wanted) return true;
    return false;
}

bool ContactCacheDataManager::needSyncCacheContactsToDBAfterRestart() const {
    platform::ReaderLock lock(lock_);
    return needSync_;
}

std::vector<ContactCacheDataManager::NumberChange> ContactCacheDataManager::updateNormalizeNumberCacheWhenSimChange() {
    std::vector<NumberChange> changes;
    auto phoneNumber = PhoneNumber::sharedInstance();
    {
        // Phones are changed inside their records here, so the lock is held for the whole walk:
        // readers under it see the new forms together with the new revision.
        platform::WriterLock lock(lock_);
        for (const auto& [id, record] : cache_) {
            for (const auto& phone : record->phones) {
                if (!phone) continue;
                std::string fresh = phoneNumber->getNormalizedNumber(phone->number());
                std::string stored = phone->normalizedNumber();
                if (fresh == stored) continue;
                // Both forms are kept because only the cached phones change here; the number map
                // and the tables are not touched.
                changes.push_back({record->personID, phone->number().value_or(""), stored, fresh});
                phone->setNormalizedNumber(fresh);
            }
        }
        // One step however many phones changed, and none when every form was already fresh.
        if (!changes.empty()) changed();
    }
    return changes;
}
