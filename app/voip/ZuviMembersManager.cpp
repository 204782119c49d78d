#include "app/voip/ZuviMembersManager.h"

#include <algorithm>

#include "app/contacts/ProductUserDirectoryLink.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

platform::Mutex gMutex;
std::vector<int32_t> gZuviers GUARDED_BY(gMutex);
std::vector<int32_t> gNewZuviers GUARDED_BY(gMutex);

}  // namespace

void ZuviMembersManager::deleteFriendIfRefreash(int32_t personID, bool refresh) {
    {
        platform::MutexLock lock(gMutex);
        std::erase(gZuviers, personID);
        std::erase(gNewZuviers, personID);
    }
    if (refresh) platform::NotificationCenter::defaultCenter().post(N_REFRESH_ZUVI_NODE_ALERT);
}

int32_t ZuviMembersManager::getZuvierArrayCount() {
    platform::MutexLock lock(gMutex);
    return static_cast<int32_t>(gZuviers.size());
}

int32_t ZuviMembersManager::getNewZuvierArraycount() {
    platform::MutexLock lock(gMutex);
    return static_cast<int32_t>(gNewZuviers.size());
}

void ZuviMembersManager::connectToContacts() {
    ProductUserDirectoryLink::install(&ZuviMembersManager::deleteFriendIfRefreash, [] {
        return ProductUserDirectoryLink::Counts{getZuvierArrayCount(), getNewZuvierArraycount()};
    });
}

void ZuviMembersManager::setZuviersForTesting(std::vector<int32_t> all, std::vector<int32_t> fresh) {
    platform::MutexLock lock(gMutex);
    gZuviers = std::move(all);
    gNewZuviers = std::move(fresh);
}
