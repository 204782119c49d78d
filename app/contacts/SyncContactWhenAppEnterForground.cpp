#include "app/contacts/SyncContactWhenAppEnterForground.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "app/contacts/AddressBookAccessUtility.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactCacheProvider.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace {

std::atomic<bool> gNeedsRespond{false};
// Held by a run from its snapshot of the cache to its table commit.
platform::Mutex gRunMutex;

std::shared_ptr<platform::Queue> runQueue() {
    static auto* queue = new std::shared_ptr<platform::Queue>(platform::Queue::serial("contact sync"));
    return *queue;
}

bool mayReadAddressBook() {
    return AddressBookAccessUtility::isAccessible() &&
           UserDefaultsCatalogue::read(UserDefaultsCatalogue::kContactAccessibility);
}

bool inBackground() {
    return platform::Application::sharedApplication().applicationState() == platform::ApplicationState::Background;
}

void onOutsideChange(const std::weak_ptr<platform::ab::AddressBook>& reporting) {
    if (!gNeedsRespond.exchange(false)) return;
    if (auto book = reporting.lock()) book->revert();
    SyncContactWhenAppEnterForground::startThreadToAsynContact();
}

}  // namespace

bool SyncContactWhenAppEnterForground::needsRespondToABChange() { return gNeedsRespond.load(); }
void SyncContactWhenAppEnterForground::setNeedsRespondToABChange(bool needs) { gNeedsRespond.store(needs); }

void SyncContactWhenAppEnterForground::applicationDidEnterBackground() { setNeedsRespondToABChange(true); }

void SyncContactWhenAppEnterForground::applicationDidBecomeActive() {
    // Back in the background within the 0.5 s: it stays armed.
    platform::Queue::main()->after(platform::Duration(0.5), [] {
        if (!inBackground()) setNeedsRespondToABChange(false);
    });
}

void SyncContactWhenAppEnterForground::registerAddressBooKListener() {
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    if (!book) return;
    std::weak_ptr<platform::ab::AddressBook> weak = book;
    book->registerExternalChangeCallback([weak] { onOutsideChange(weak); });
}

void SyncContactWhenAppEnterForground::startThreadToAsynContact() {
    runQueue()->async([] { startSyncUpdateCache(); });
}

void SyncContactWhenAppEnterForground::startSyncUpdateCache() {
    ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread();
    SynContractCacheWhenAdreessBookChange();
    ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();
}

void SyncContactWhenAppEnterForground::SynContractCacheWhenAdreessBookChange() { SyncDBAndABAdressBookConsistency(); }

namespace {

// What a run would change, read under the run lock.
struct PendingMerge {
    bool read = false;
    bool matchesTables = false;
    std::string stamp;
    // When the read of the book began.
    double readAt = 0;
    SyncContactWhenAppEnterForground::Commands commands;
};

int32_t lastBookReadSecond() {
    const int64_t stored = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kContactBookReadSecond);
    return static_cast<int32_t>(std::clamp<int64_t>(stored, 0, std::numeric_limits<int32_t>::max()));
}

PendingMerge readMerge() REQUIRES(gRunMutex) {
    PendingMerge out;
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    if (!book) return out;
    // A book that cannot be read is not a book whose people were all deleted: without
    // access before or after the read, nothing changes.
    if (!mayReadAddressBook()) return out;
    auto snapshot = ContactCacheDataManager::instance()->snapshot();
    const auto& cached = snapshot.contacts;
    out.matchesTables = snapshot.matchesTables;
    // The stamp of the people read below: a save after it leaves the book's stamp past the
    // one recorded.
    out.stamp = book->changeStamp();
    out.readAt = platform::Clock::now();
    auto current = PersonDBA::getAsyncAllContactWhenAddressBookChanged(book, cached, lastBookReadSecond());
    if (!mayReadAddressBook()) return out;
    out.commands = SyncContactWhenAppEnterForground::mergeConactsABAddressBookToDBCache(cached, current);
    out.read = true;
    return out;
}

}  // namespace

void SyncContactWhenAppEnterForground::SyncDBAndABAdressBookConsistency() {
    platform::MutexLock run(gRunMutex);
    const PendingMerge merge = readMerge();
    if (!merge.read) return;
    const bool committed = ContactCacheChangeCommandManager::executeChangeModels(merge.commands);
    // The tables held the cache this run started from, so they now hold what it made of
    // the book as of the stamp: a later launch that finds the book still there skips it.
    if (merge.matchesTables && committed) {
        if (!merge.stamp.empty()) ContactCacheProvider::recordBookStamp(merge.stamp);
        recordBookRead(merge.readAt);
    }
    if (merge.commands.empty()) return;
    platform::Queue::main()->async([] {
        platform::NotificationCenter::defaultCenter().post(N_SYSTEM_CONTACT_DATA_CHANGED);
        if (inBackground()) setNeedsRespondToABChange(true);
    });
}

void SyncContactWhenAppEnterForground::recordStampIfNothingToMerge(const std::string& filledFrom) {
    platform::MutexLock run(gRunMutex);
    // Nothing saved since those people were read (every save moves the stamp), and the
    // tables hold them still.
    if (!filledFrom.empty() && mayReadAddressBook() && ContactCacheDataManager::instance()->tablesHoldCache() &&
        platform::ab::AddressBook::currentChangeStamp() == filledFrom) {
        ContactCacheProvider::recordBookStamp(filledFrom);
        return;
    }
    const PendingMerge merge = readMerge();
    if (merge.read && merge.commands.empty() && merge.matchesTables && !merge.stamp.empty())
        ContactCacheProvider::recordBookStamp(merge.stamp);
}

void SyncContactWhenAppEnterForground::recordBookRead(double startedAt) {
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kContactBookReadSecond,
                                 static_cast<int64_t>(std::floor(std::max(startedAt, 0.0))));
}

SyncContactWhenAppEnterForground::Commands SyncContactWhenAppEnterForground::mergeConactsABAddressBookToDBCache(
    const std::vector<Record>& cached, const std::vector<Record>& current) {
    std::unordered_map<int32_t, Record> byIDCurrent, byIDCached;
    for (const auto& r : current)
        if (r) byIDCurrent[r->personID] = r;
    for (const auto& r : cached)
        if (r) byIDCached[r->personID] = r;
    Commands out;
    for (const auto& old : cached) {
        if (!old) continue;
        auto it = byIDCurrent.find(old->personID);
        if (it == byIDCurrent.end()) {
            out.push_back(std::make_shared<DeleteContactCacheChangeCommand>(old));
        } else if (it->second->lastUpdateTime > old->lastUpdateTime ||
                   (it->second->lastUpdateTime == old->lastUpdateTime && it->second != old &&
                    !it->second->sameNameAndNumbers(*old))) {
            out.push_back(std::make_shared<DeleteContactCacheChangeCommand>(old));
            out.push_back(std::make_shared<AddContactCacheChangeCommand>(it->second));
        }
    }
    for (const auto& fresh : current)
        if (fresh && !byIDCached.count(fresh->personID))
            out.push_back(std::make_shared<AddContactCacheChangeCommand>(fresh));
    return out;
}

void SyncContactWhenAppEnterForground::waitForRuns() {
    runQueue()->sync([] {});
}
