#include "app/contacts/ZVAddressBookWrapper.h"

#include <map>

#include "app/contacts/ZVAddressBook.h"
#include "app/foundation/StringAdditions.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/RunLoop.h"

namespace {

platform::Mutex& mapMutex() {
    static auto* mutex = new platform::Mutex();
    return *mutex;
}

// Thread identifier to holder; made once, never destroyed.
std::map<std::string, std::shared_ptr<ZVAddressBook>>& references() REQUIRES(mapMutex()) {
    static auto* map = new std::map<std::string, std::shared_ptr<ZVAddressBook>>();
    return *map;
}

void releaseForThread(const std::string& threadId) {
    std::shared_ptr<ZVAddressBook> holder;
    {
        platform::MutexLock lock(mapMutex());
        auto it = references().find(threadId);
        if (it == references().end()) return;
        holder = it->second;
        if (holder->ReleaseABAddressBookRef()) references().erase(it);
    }
}

// The thread's own storage: its identifier lives as long as the thread. When the
// thread ends its reference goes too, so threads that never release (the search
// threads) leave none behind.
struct ThreadSlot {
    std::string threadId;
    ~ThreadSlot() {
        if (!threadId.empty() && !platform::isMainThread()) releaseForThread(threadId);
    }
};

ThreadSlot& threadSlot() {
    thread_local ThreadSlot slot;
    return slot;
}

ABAddressBookRef referenceForCurrentThread() {
    platform::MutexLock lock(mapMutex());
    const std::string threadId = *ZVAddressBookWrapper::RetrieveThreadIdForCurrentThread(true);
    auto& holder = references()[threadId];
    if (!holder) holder = ZVAddressBook::create();
    return holder->RetrieveABAddressBookRef();
}

}  // namespace

std::optional<std::string> ZVAddressBookWrapper::RetrieveThreadIdForCurrentThread(bool create) {
    ThreadSlot& slot = threadSlot();
    if (slot.threadId.empty()) {
        if (!create) return std::nullopt;
        slot.threadId = StringUUID::stringWithNewUUID();
    }
    return slot.threadId;
}

ABAddressBookRef ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread() { return referenceForCurrentThread(); }

ABAddressBookRef ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread() { return referenceForCurrentThread(); }

void ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread() {
    if (platform::isMainThread()) return;
    auto threadId = RetrieveThreadIdForCurrentThread(false);
    if (!threadId || threadId->empty()) return;
    releaseForThread(*threadId);
}

size_t ZVAddressBookWrapper::referenceCount() {
    platform::MutexLock lock(mapMutex());
    return references().size();
}

void ZVAddressBookWrapper::resetForTesting() {
    std::map<std::string, std::shared_ptr<ZVAddressBook>> dropped;
    {
        platform::MutexLock lock(mapMutex());
        dropped.swap(references());
    }
    for (auto& [id, holder] : dropped) holder->ReleaseABAddressBookRef();
}
