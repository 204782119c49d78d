#pragma once
// The store of the history records (histories.plist in the documents folder) and of the
// process-wide presentation times kept in the standard user defaults.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class Histories;
class PresentHistory;

class PresentHistoryManager {
public:
    // The record of a feature, made when missing; null until a set is installed, and
    // for an empty id.
    std::shared_ptr<PresentHistory> getHistoryWithFeatureId(const std::string& featureId);
    // The stored set; an empty one when the file is missing or damaged.
    std::shared_ptr<Histories> restoreHistories();
    void setHistoriesWithHistories(std::shared_ptr<Histories> histories);
    std::shared_ptr<Histories> readHistoriesWithDictionary(const platform::Value& dictionary);
    // Prunes against the loaded configuration and writes the file, when canSave.
    void save();
    bool canSave() const;
    // Drops the records of features that the loaded configuration no longer has.
    void refresh();
    // Writes the file atomically; a failed write is ignored.
    void saveHistories();
    std::string historiesStoragePath() const;

    // Seconds since 1970 in the standard user defaults (0 when missing); each setter
    // writes the defaults at once.
    static int32_t getFirstUsedTime();
    static void setFirstUsedTime(int32_t seconds);
    static int32_t getLastCheckTime();
    static void setLastCheckTime(int32_t seconds);
    static int32_t getLastWifiCheckSuccessTime();
    static void setLastWifiCheckSuccessTime(int32_t seconds);
    static int32_t getLastToolbarPresentTime();
    static void setLastToolbarPresentTime(int32_t seconds);
    static int32_t getLastStartupPresentTime();
    static void setLastStartupPresentTime(int32_t seconds);

    std::shared_ptr<Histories> histories;
};
