/*
 * Holds two installed operations behind a mutex and forwards calls to them, with zero counts or no
 * action when none is installed.
 */
#include "app/contacts/ProductUserDirectoryLink.h"

#include "platform/base/Mutex.h"

namespace {

platform::Mutex gMutex;
ProductUserDirectoryLink::DeleteFriend gDeleteFriend GUARDED_BY(gMutex);
ProductUserDirectoryLink::CountUsers gCountUsers GUARDED_BY(gMutex);

}  // namespace

void ProductUserDirectoryLink::install(DeleteFriend deleteFriend, CountUsers countUsers) {
    platform::MutexLock lock(gMutex);
    gDeleteFriend = std::move(deleteFriend);
    gCountUsers = std::move(countUsers);
}

void ProductUserDirectoryLink::deleteFriendIfRefreash(int32_t personID, bool refresh) {
    DeleteFriend call;
    {
        // Only the copy is made under the lock. The call runs after its release, so an operation
        // may use this class again without blocking on itself.
        platform::MutexLock lock(gMutex);
        call = gDeleteFriend;
    }
    if (call) call(personID, refresh);
}

ProductUserDirectoryLink::Counts ProductUserDirectoryLink::counts() {
    CountUsers call;
    {
        platform::MutexLock lock(gMutex);
        call = gCountUsers;
    }
    return call ? call() : Counts{};
}
