/*
 * Forwards the class operations to ZuviHistoryDBA and keeps one loaded list per manager object.
 */
#include "app/foundation/history/ZuviHistoryManager.h"

#include "app/foundation/history/ZuviHistoryDBA.h"

bool ZuviHistoryManager::insertHistory(const C2CHistoryInfo& info) { return ZuviHistoryDBA::insertHistory(info); }

int64_t ZuviHistoryManager::getLatestDatetime(int bonusType) { return ZuviHistoryDBA::getLatestDatetime(bonusType); }

void ZuviHistoryManager::deleteAllData() { ZuviHistoryDBA::deleteAllData(); }

// The list is a snapshot: later inserts or deletions show only after another load.
void ZuviHistoryManager::loadArrayWithBonusType(int bonusType) {
    zuviHistoryCacheArray_ = ZuviHistoryDBA::getAllZuviHistory(bonusType);
}
