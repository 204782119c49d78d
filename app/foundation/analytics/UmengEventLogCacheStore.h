#pragma once
// Counts of plain analytics events per (event id, label), kept until they are sent. The
// counts live in memory from the first event and are written to
// Documents/UmengEventLogCacheStore.data (a keyed archive) by saveEventLogCache.
//
// Guarded by one lock: events are counted on the main thread, but saving may be asked
// for from elsewhere.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Mutex.h"

#include "app/foundation/analytics/UmengEventIdAndLabelModel.h"

class UmengEventLogCacheStore {
public:
    using Entry = std::pair<std::shared_ptr<const UmengEventIdAndLabelModel>, int32_t>;

    static std::shared_ptr<UmengEventLogCacheStore> defaultStore();
    static std::string eventLogCacheStorePath();

    // Reads the file when the counts are not in memory yet; an unreadable or damaged file
    // gives no counts.
    void fetchEventLogCacheIfNecessary();
    // One more of the model's (event id, label); a null model is ignored.
    void addEventIdAndLabelModel(const std::shared_ptr<const UmengEventIdAndLabelModel>& model);
    // The counts, in the order their keys were first counted.
    std::vector<Entry> eventIdAndLabeltoCountDictionary();
    [[nodiscard]] bool saveEventLogCache();
    // Deletes the file and forgets the counts.
    void removeEventLogCache();

    // Forgets the counts in memory without touching the file, as a new process (tests).
    void forgetForTesting();

private:
    void fetchLocked() REQUIRES(mutex_);

    platform::Mutex mutex_;
    std::optional<std::vector<Entry>> dict_ GUARDED_BY(mutex_);
};
