/*
 * Keeps bonus events in one process-wide list in memory, without duplicates. Each public method
 * holds the same mutex for its whole body.
 */
#include "app/net/ZuviHistoryManager.h"

#include <algorithm>

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gHistoryMutex;
std::vector<C2CHistoryInfo>& store() REQUIRES(gHistoryMutex) {
    // Created on first use; the returned reference may be used only while the mutex is held.
    static std::vector<C2CHistoryInfo> events;
    return events;
}
bool sameEvent(const C2CHistoryInfo& a, const C2CHistoryInfo& b) {
    return a.datetime == b.datetime && a.eventName == b.eventName && a.bonus == b.bonus && a.bonusType == b.bonusType;
}
}  // namespace

// Gives 0 when no event has this type; datetimes 100 and 250 give 250.
int ZuviHistoryManager::getLatestDatetime(int bonusType) {
    platform::MutexLock lock(gHistoryMutex);
    int latest = 0;
    for (const auto& e : store())
        if (e.bonusType == bonusType) latest = std::max(latest, e.datetime);
    return latest;
}

bool ZuviHistoryManager::insertHistory(const C2CHistoryInfo& info) {
    platform::MutexLock lock(gHistoryMutex);
    auto& events = store();
    // A duplicate is skipped by a linear scan, yet the result is still true.
    if (std::none_of(events.begin(), events.end(), [&](const auto& e) { return sameEvent(e, info); }))
        events.push_back(info);
    return true;
}

std::vector<C2CHistoryInfo> ZuviHistoryManager::allHistory() {
    platform::MutexLock lock(gHistoryMutex);
    // The list is copied before the lock is released, so callers iterate their own snapshot.
    return store();
}

void ZuviHistoryManager::clear() {
    platform::MutexLock lock(gHistoryMutex);
    store().clear();
}
