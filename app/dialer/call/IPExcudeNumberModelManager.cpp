/*
 * Records the numbers that are to be exempt from dial rules, under a mutex so that any thread may
 * call. The record has no effect on the lookup, which answers false for every number.
 */
#include "app/dialer/call/IPExcudeNumberModelManager.h"

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gIPExcludeMutex;
std::vector<std::string> gAdded GUARDED_BY(gIPExcludeMutex);
}  // namespace

IPExcudeNumberModelManager& IPExcudeNumberModelManager::sharedManager() {
    static auto* shared = new IPExcudeNumberModelManager();
    return *shared;
}

void IPExcudeNumberModelManager::addItemsToExcludedList(const std::vector<std::string>& numbers) {
    platform::MutexLock lock(gIPExcludeMutex);
    // Appends without looking for duplicates: adding the same number twice lists it twice.
    gAdded.insert(gAdded.end(), numbers.begin(), numbers.end());
}

bool IPExcudeNumberModelManager::isThisNumberExcludedFromSmartDial(const std::string&) const { return false; }

std::vector<std::string> IPExcudeNumberModelManager::addedForTesting() const {
    platform::MutexLock lock(gIPExcludeMutex);
    return gAdded;
}

void IPExcudeNumberModelManager::resetForTesting() {
    platform::MutexLock lock(gIPExcludeMutex);
    gAdded.clear();
}
