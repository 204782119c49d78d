/*
 * Holds the feature records in memory, moves them to and from one property list, and passes the
 * presentation times through to the user defaults. restoreHistories only returns a set; until
 * setHistoriesWithHistories installs one, lookups give null and save does nothing. save prunes
 * before it writes, so a record lasts only as long as the loaded configuration has its feature.
 */
#include "app/presentation/PresentHistoryManager.h"

#include <set>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/presentation/Histories.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/PresentFeature.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PresentToast.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/PresentationSystem.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace {
int32_t readTime(const UserDefaultsKeyInt& key) { return UserDefaultsCatalogue::read(key); }
// Synchronizes after each write instead of leaving the new time to a later flush.
void writeTime(const UserDefaultsKeyInt& key, int32_t seconds) {
    UserDefaultsCatalogue::write(key, seconds);
    UserDefaultsCatalogue::synchronize();
}
}  // namespace

std::shared_ptr<PresentHistory> PresentHistoryManager::getHistoryWithFeatureId(const std::string& featureId) {
    if (!histories || featureId.empty()) return nullptr;
    // A reference to the stored slot, so a record made below lands in the container at once and
    // later lookups share the same object.
    auto& slot = histories->container[featureId];
    if (!slot) {
        slot = std::make_shared<PresentHistory>();
        slot->featureId = featureId;
    }
    return slot;
}

std::shared_ptr<Histories> PresentHistoryManager::restoreHistories() {
    const std::string path = historiesStoragePath();
    if (platform::Files::exists(path)) {
        pelham_log::write("storage path = " + path);
        auto stored = platform::PropertyList::readFile(path);
        // An unreadable file is passed on as an empty value, which yields a set without records.
        return readHistoriesWithDictionary(stored ? *stored : platform::Value());
    }
    return std::make_shared<Histories>();
}

void PresentHistoryManager::setHistoriesWithHistories(std::shared_ptr<Histories> h) { histories = std::move(h); }

std::shared_ptr<Histories> PresentHistoryManager::readHistoriesWithDictionary(const platform::Value& dictionary) {
    auto set = std::make_shared<Histories>();
    for (const auto& [key, entry] : dictionary.dictionaryValue()) {
        // Skipped because getHistoryWithFeatureId refuses an empty id, so such a record could not
        // be reached.
        if (key.empty()) continue;
        auto record = std::make_shared<PresentHistory>();
        record->generateWithDictionaryAndFeatureId(entry, key);
        set->container[key] = record;
    }
    return set;
}

void PresentHistoryManager::save() {
    // Asked before refresh, so it judges the set as it stood before pruning.
    if (!canSave()) return;
    refresh();
    saveHistories();
}

bool PresentHistoryManager::canSave() const { return histories && histories->isChanged(); }

void PresentHistoryManager::refresh() {
    auto presents = PresentationSystem::sharedInstance()->getPresentations();
    // With no configuration loaded, `kept` would be empty and the loop below would erase every
    // record.
    if (!presents || !histories) return;
    std::set<std::string> kept;
    for (const auto& toast : presents->toasts)
        if (toast && toast->feature) kept.insert(toast->feature->featureId);
    // Compares the container's key, not the record's own featureId. erase returns the next valid
    // iterator, so the loop header must not advance it as well.
    for (auto it = histories->container.begin(); it != histories->container.end();)
        it = kept.count(it->first) ? std::next(it) : histories->container.erase(it);
}

void PresentHistoryManager::saveHistories() {
    if (!histories) return;
    platform::Value::Dictionary out;
    // The record's own featureId wins over the container's key: a record held under "a" whose
    // featureId was set to "b" is written as "b" and comes back under "b" at the next restore. If
    // two records end up with the same id, the one visited later overwrites the other.
    for (const auto& [key, record] : histories->container)
        if (record) out[record->featureId.empty() ? key : record->featureId] = record->historyToDictionary();
    (void)platform::PropertyList::writeFile(historiesStoragePath(),
                                            platform::Value(out));  // best effort: the history is kept in memory
    pelham_log::write("save data = " + std::to_string(out.size()) + " records");
}

std::string PresentHistoryManager::historiesStoragePath() const {
    return platform::Files::join(platform::Files::documentsDirectory(), "histories.plist");
}

// These times live outside histories.plist, so they can be read before a set is installed and
// pruning does not touch them.
int32_t PresentHistoryManager::getFirstUsedTime() { return readTime(UserDefaultsCatalogue::kPresentFirstUsedTime); }
void PresentHistoryManager::setFirstUsedTime(int32_t s) { writeTime(UserDefaultsCatalogue::kPresentFirstUsedTime, s); }
int32_t PresentHistoryManager::getLastCheckTime() { return readTime(UserDefaultsCatalogue::kPresentLastCheckTime); }
void PresentHistoryManager::setLastCheckTime(int32_t s) { writeTime(UserDefaultsCatalogue::kPresentLastCheckTime, s); }
int32_t PresentHistoryManager::getLastWifiCheckSuccessTime() {
    return readTime(UserDefaultsCatalogue::kLastWifiCheckSucceedTime);
}
void PresentHistoryManager::setLastWifiCheckSuccessTime(int32_t s) {
    writeTime(UserDefaultsCatalogue::kLastWifiCheckSucceedTime, s);
}
int32_t PresentHistoryManager::getLastToolbarPresentTime() {
    return readTime(UserDefaultsCatalogue::kLastToolbarPresentTime);
}
void PresentHistoryManager::setLastToolbarPresentTime(int32_t s) {
    writeTime(UserDefaultsCatalogue::kLastToolbarPresentTime, s);
}
int32_t PresentHistoryManager::getLastStartupPresentTime() {
    return readTime(UserDefaultsCatalogue::kLastStartupPresentTime);
}
void PresentHistoryManager::setLastStartupPresentTime(int32_t s) {
    writeTime(UserDefaultsCatalogue::kLastStartupPresentTime, s);
}
