/*
 * Keeps one in-memory list of event counts for the process and mirrors it to a file on request.
 * Counting, reading and saving first load the file through fetchLocked if the list is absent, so
 * earlier counts are added to, not replaced. The public methods that touch the list take the lock
 * themselves; fetchLocked expects it to be held.
 */
#include "app/foundation/analytics/UmengEventLogCacheStore.h"

#include "app/foundation/ZVSafe.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"

std::shared_ptr<UmengEventLogCacheStore> UmengEventLogCacheStore::defaultStore() {
    // The pointer is never deleted, so the store stays usable by other threads while the process
    // exits.
    static auto* store = new std::shared_ptr<UmengEventLogCacheStore>(std::make_shared<UmengEventLogCacheStore>());
    return *store;
}

std::string UmengEventLogCacheStore::eventLogCacheStorePath() {
    return platform::Files::join(platform::Files::documentsDirectory(), "UmengEventLogCacheStore.data");
}

void UmengEventLogCacheStore::fetchEventLogCacheIfNecessary() {
    platform::MutexLock lock(mutex_);
    fetchLocked();
}

// The archive is an array of {"model": key, "count": n}: the keys are records, which a
// dictionary of the archive cannot have as keys.
void UmengEventLogCacheStore::fetchLocked() {
    if (dict_) return;
    // The factory must be known before decoding, or the stored models could not be rebuilt.
    UmengEventIdAndLabelModel::registerArchiveClass();
    // Set before reading, so a missing or damaged file counts as loaded and empty and is not read
    // again at each event.
    dict_.emplace();
    platform::Value stored = ZVSafe::safelyUnarchiveObjectWithFile(eventLogCacheStorePath());
    if (!stored.isArray()) return;
    for (const auto& item : stored.arrayValue()) {
        auto model = item["model"].recordAs<UmengEventIdAndLabelModel>();
        if (!model || !item["count"].isNumber()) continue;
        dict_->emplace_back(model, item["count"].intValue());
    }
}

void UmengEventLogCacheStore::addEventIdAndLabelModel(const std::shared_ptr<const UmengEventIdAndLabelModel>& model) {
    if (!model) return;
    platform::MutexLock lock(mutex_);
    fetchLocked();
    // Counting (a, x) twice gives one entry with 2; a model without a label matches nothing and
    // gets a new entry each time.
    for (auto& entry : *dict_) {
        if (entry.first->isEqualToModel(*model)) {
            ++entry.second;
            return;
        }
    }
    dict_->emplace_back(model, 1);
}

std::vector<UmengEventLogCacheStore::Entry> UmengEventLogCacheStore::eventIdAndLabeltoCountDictionary() {
    platform::MutexLock lock(mutex_);
    fetchLocked();
    // A copy, so the caller can go through it without the lock while counting goes on.
    return *dict_;
}

bool UmengEventLogCacheStore::saveEventLogCache() {
    platform::MutexLock lock(mutex_);
    fetchLocked();
    platform::Value::Array items;
    for (const auto& [model, count] : *dict_) {
        platform::Value::Dictionary item;
        item["model"] = platform::Value(
            std::const_pointer_cast<platform::Record>(std::static_pointer_cast<const platform::Record>(model)));
        item["count"] = count;
        items.emplace_back(std::move(item));
    }
    return platform::KeyedArchive::archiveToFile(platform::Value(std::move(items)), eventLogCacheStorePath());
}

void UmengEventLogCacheStore::removeEventLogCache() {
    platform::MutexLock lock(mutex_);
    // File and list go under one lock, so no other call can reload the old counts in between.
    platform::Files::remove(eventLogCacheStorePath());
    dict_.reset();
}

void UmengEventLogCacheStore::forgetForTesting() {
    platform::MutexLock lock(mutex_);
    dict_.reset();
}
