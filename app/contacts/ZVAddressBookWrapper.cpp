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

// The book is let go outside the lock: dropping a whole book takes a while, and
// other threads' look-ups need not wait for it.
void releaseForThread(const std::string& threadId) {
    std::shared_ptr<ZVAddressBook> holder;
    {
        platform::MutexLock lock(mapMutex());
        auto it = references().find(threadId);
        if (it == references().end()) return;
        holder = std::move(it->second);
        references().erase(it);
    }
    holder->ReleaseABAddressBookRef();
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

// A thread's reference is made outside the lock: it reads the whole book, and the
// launch's threads each make theirs at once. Only this thread makes one under its
// identifier.
ABAddressBookRef referenceForCurrentThread() {
    const std::string threadId = *ZVAddressBookWrapper::RetrieveThreadIdForCurrentThread(true);
    {
        platform::MutexLock lock(mapMutex());
        auto it = references().find(threadId);
        if (it != references().end() && it->second) return it->second->RetrieveABAddressBookRef();
    }
    auto made = ZVAddressBook::create();
    platform::MutexLock lock(mapMutex());
    auto& holder = references()[threadId];
    if (!holder) holder = std::move(made);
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
