#pragma once
// Keeps the contact cache, the property cache, the search engine, the number map and the
// cache tables in step with changes made to the address book outside the application.
// The whole address book is compared with the cache by person id and modification time:
// once after a start that loaded the cache from its tables, and whenever the address book
// reports an outside change while the listener is armed.
//
// Arming: the listener is armed while the application is in the background and for the
// first 0.5 s after it became active; a report that starts a run disarms it, and a run
// that ends in the background arms it again.
//
// Runs never overlap: each holds one process-wide lock from its snapshot of the cache to
// its table commit. A run without access to the address book, or whose read of it lost
// access, changes nothing: cached contacts are never deleted for a book that could not
// be read.
#include <memory>
#include <string>
#include <vector>

class ContactCacheChangeCommand;
class ContactCacheDataModel;

inline constexpr const char* N_SYSTEM_CONTACT_DATA_CHANGED = "N_SYSTEM_CONTACT_DATA_CHANGED";

class SyncContactWhenAppEnterForground {
public:
    using Record = std::shared_ptr<ContactCacheDataModel>;
    using Commands = std::vector<std::shared_ptr<ContactCacheChangeCommand>>;

    // Whether the next outside-change report starts a run (false at first).
    static bool needsRespondToABChange();
    static void setNeedsRespondToABChange(bool needs);

    // The shell's life-cycle events: entering the background arms the listener at once;
    // becoming active (at start or on return) disarms it 0.5 s later on the main queue,
    // unless the application is in the background again by then.
    static void applicationDidEnterBackground();
    static void applicationDidBecomeActive();

    // Registers the outside-change callback on the calling thread's address-book
    // reference; the shell does it once, on the main thread, at launch.
    static void registerAddressBooKListener();
    // Starts a run on a thread of its own.
    static void startThreadToAsynContact();
    // The body of that thread: its own reference for the run, then the run.
    static void startSyncUpdateCache();
    static void SynContractCacheWhenAdreessBookChange();
    // One run on the calling thread. Posts N_SYSTEM_CONTACT_DATA_CHANGED on the main
    // queue when it changed anything.
    static void SyncDBAndABAdressBookConsistency();
    // The same comparison without changing anything: when it finds nothing to change and
    // the tables hold the cache, it records the book's change stamp with them, so that the
    // next launch may skip its run. For the launch that filled the tables from the book.
    // `filledFrom`, when not empty, is the stamp of the people the tables were filled with:
    // while the book still has it and the tables still hold the cache, it is recorded
    // without reading the book.
    static void recordStampIfNothingToMerge(const std::string& filledFrom = {});
    // Records that the cache read the whole book from `startedAt` on (its fill, or a merge
    // now in the tables): later merges compare the people of that second by name and
    // numbers, as an edit in the same second shares their time.
    static void recordBookRead(double startedAt);
    // Cached records against the address book's: deletions and delete/add pairs of the
    // persons modified since (a strictly later time, or the same second with another name or
    // other numbers), in cache order, then additions in address-book order.
    static Commands mergeConactsABAddressBookToDBCache(const std::vector<Record>& cached,
                                                       const std::vector<Record>& current);

    // Waits until every run started so far by a report has finished (tests, shutdown).
    static void waitForRuns();
};
