#pragma once
// The shared in-memory contact cache: one light record per person of the address book,
// keyed by person id. Loaded once per process from the cache tables, or from the
// address book when they are empty; every name and number then goes into the search
// engine in one block on the engine queue, after which N_ENGINE_INIT is posted on the
// main thread. Later changes come through the change commands.
//
// Readers on any thread see the cache whole: writers hold the lock exclusively, readers
// share it, and records are replaced, never edited in place.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

class ContactCacheDataModel;
class TallisEngine;

inline constexpr const char* N_ENGINE_INIT = "N_ENGINE_INIT";

// Made only as a shared object (make_shared): the load hands itself to its follow-up work.
class ContactCacheDataManager : public std::enable_shared_from_this<ContactCacheDataManager> {
public:
    using Record = std::shared_ptr<ContactCacheDataModel>;
    using Contacts = std::vector<Record>;
    using Dict = std::map<int32_t, Record>;

    static std::shared_ptr<ContactCacheDataManager> instance();
    // Whether every cached name and number is in the engine (set once by the start-up).
    static bool isEngineInited();
    static void setEngineInited(bool inited);
    // A fresh shared cache, flag and property cache; the old cache's contacts leave the
    // engine. For tests and benchmarks.
    static void resetForTesting();
    ContactCacheDataManager();

    // The start-up source: the tables' contacts, else the address book's (then the
    // tables are filled after the load). Nothing without access to the address book.
    Contacts allContacts();
    // The start-up load; runs on the start-up load thread and returns while the engine
    // block and the follow-up work run. The follow-up work runs on a thread of its own at
    // a low priority: the engine block and the first dial-pad search go first.
    void loadInitialData();
    // The follow-up work of the load: fills the empty tables from the cache, or, when the
    // cache came from the tables, merges the address book's changes since.
    void synConactsToDBAfterInit();
    // Waits until the follow-up work of the load has run. For tests and benchmarks.
    void waitForFollowUp();

    // Grows with every change of the cached contacts (and with a new shared cache), after
    // the change is made: whoever keeps something derived from the contacts reads it
    // before reading them and rebuilds when it moved. Process-wide.
    static uint64_t revision();

    // The cached contacts as of one instant: their revision, and whether they are what
    // the cache tables hold (nothing changed the cache since it was loaded from them or
    // written into them).
    struct Snapshot {
        Contacts contacts;
        uint64_t revision = 0;
        bool matchesTables = false;
    };
    Snapshot snapshot() const;
    // Whether the cache tables hold the cache (as in a snapshot), without copying it.
    bool tablesHoldCache() const;
    // Copies; none when the cache is empty.
    [[nodiscard]] std::optional<Contacts> getAllCacheContact() const;
    [[nodiscard]] std::optional<std::vector<int32_t>> getAllCacheContactID() const;
    // A copy of the whole cache, for the searches that walk it.
    Dict contactsCacheDict() const;
    void addItemByID(const Record& record);
    void removeItemByID(int32_t personID);
    // None for an id of 0 or below or one not cached.
    Record contactCacheItem(int32_t personID) const;
    bool isCacheItem(int32_t personID) const;
    // Whether the cached person has a phone that normalises, now, like the number.
    bool isCacheItemNumber(int32_t personID, const std::optional<std::string>& number) const;

    bool needSyncCacheContactsToDBAfterRestart() const;

    // One cached phone whose normalised form changed.
    struct NumberChange {
        int32_t personID = 0;
        std::string number;
        std::string oldNormalized;
        std::string newNormalized;
        bool operator==(const NumberChange&) const = default;
    };
    // After the SIM or the area code changed: every cached phone gets its number's fresh
    // normalised form; answers each phone that changed.
    std::vector<NumberChange> updateNormalizeNumberCacheWhenSimChange();

private:
    // Whether the book's change stamp is the one recorded with the tables (logged when not).
    static bool tablesMatchBook();

    mutable platform::SharedMutex lock_;
    Dict cache_ GUARDED_BY(lock_);
    bool needSync_ GUARDED_BY(lock_) = false;
    bool loaded_ GUARDED_BY(lock_) = false;
    // The revision at which the cache was last known to equal the tables.
    std::optional<uint64_t> tablesRevision_ GUARDED_BY(lock_);
    platform::Mutex followUpMutex_;
    std::condition_variable followUpDone_;
    bool followUpRunning_ GUARDED_BY(followUpMutex_) = false;
    // A first start's: the book's stamp of the people the load read, when its read began,
    // and the revision the load gave the cache.
    std::string loadStamp_ GUARDED_BY(lock_);
    double loadReadAt_ GUARDED_BY(lock_) = 0;
    uint64_t loadRevision_ GUARDED_BY(lock_) = 0;
};
