#include "app/dialer/call/IPExcudeNumberModelManager.h"

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
std::vector<std::string> gAdded GUARDED_BY(gMutex);
}  // namespace

IPExcudeNumberModelManager& IPExcudeNumberModelManager::sharedManager() {
    static auto* shared = new IPExcudeNumberModelManager();
    return *shared;
}

void IPExcudeNumberModelManager::addItemsToExcludedList(const std::vector<std::string>& numbers) {
    platform::MutexLock lock(gMutex);
    gAdded.insert(gAdded.end(), numbers.begin(), numbers.end());
}

bool IPExcudeNumberModelManager::isThisNumberExcludedFromSmartDial(const std::string&) const { return false; }

std::vector<std::string> IPExcudeNumberModelManager::addedForTesting() const {
    platform::MutexLock lock(gMutex);
    return gAdded;
}

void IPExcudeNumberModelManager::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gAdded.clear();
}
