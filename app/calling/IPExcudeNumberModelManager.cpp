/*
 * Keeps the list of numbers excluded from smart dialling, in memory and in user defaults. Numbers
 * passed in are turned into a comparison key before they are stored or looked up, so different
 * spellings can match as far as the normalisation unifies them. The constructor loads the list,
 * and both editing methods write it back while still holding the mutex, so the stored copy follows
 * the order of the edits. The contact query works on a snapshot instead and does not hold the lock
 * while it walks the contacts.
 */
#include "app/calling/IPExcudeNumberModelManager.h"

#include <algorithm>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tallis/number/FormatPhoneNumber.h"

namespace {

platform::Mutex gExcludedMutex;
// Absent and empty are different states: erasing the last number leaves an empty array stored,
// while an absent list has no key at all.
std::optional<std::vector<std::string>> gExcludedMembers GUARDED_BY(gExcludedMutex);

// An absent list removes the key.
void persistLocked() REQUIRES(gExcludedMutex) {
    if (gExcludedMembers) {
        platform::Value::Array array;
        for (const auto& number : *gExcludedMembers) array.emplace_back(number);
        UserDefaultsCatalogue::write(IPExcudeNumberModelManager::kExcludedMembersKey, std::move(array));
    } else {
        UserDefaultsCatalogue::remove(IPExcudeNumberModelManager::kExcludedMembersKey);
    }
    UserDefaultsCatalogue::synchronize();
}

bool containsLocked(const std::string& key) REQUIRES(gExcludedMutex) {
    return gExcludedMembers &&
           std::find(gExcludedMembers->begin(), gExcludedMembers->end(), key) != gExcludedMembers->end();
}

}  // namespace

IPExcudeNumberModelManager& IPExcudeNumberModelManager::sharedManager() {
    // Never deleted, so the reference stays valid even while static objects are destroyed at exit.
    static auto* shared = new IPExcudeNumberModelManager();
    return *shared;
}

IPExcudeNumberModelManager::IPExcudeNumberModelManager() { prepareExcludeList(); }

std::string IPExcudeNumberModelManager::comparisonKey(const std::string& number) {
    return PhoneNumber::sharedInstance()->getNormalizedNumber(tallis::FormatPhoneNumber::digitNumber(number));
}

void IPExcudeNumberModelManager::prepareExcludeList() {
    std::optional<std::vector<std::string>> list;
    bool migrated = false;
    // A stored list wins and the older file is then not looked at. Stored texts are taken as they
    // are, without passing through comparisonKey; entries that are not texts are skipped.
    if (auto stored = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kExcludedMembersForIpRules)) {
        list.emplace();
        for (const auto& value : *stored)
            if (value.isString()) list->push_back(value.stringValue());
    } else {
        // The older form: a property-list dictionary whose keys are the numbers. A file
        // that does not parse into a dictionary gives nothing.
        const std::string path = platform::Files::join(platform::Files::documentsDirectory(), kOldListFileName);
        if (platform::Files::exists(path)) {
            if (auto old = platform::PropertyList::readFile(path); old && old->isDictionary()) {
                list.emplace();
                for (const auto& [number, value] : old->dictionaryValue()) list->push_back(comparisonKey(number));
                migrated = true;
            }
        }
    }
    // The list is built before locking, so file reading and number normalisation do not hold up
    // other threads. Only a migrated list needs writing back.
    platform::MutexLock lock(gExcludedMutex);
    gExcludedMembers = std::move(list);
    if (migrated) persistLocked();
}

void IPExcudeNumberModelManager::addItemsToExcludedList(const std::vector<std::string>& numbers) {
    // Returning here keeps an absent list absent; going on would create an empty one and store it.
    if (numbers.empty()) return;
    std::vector<std::string> keys;
    keys.reserve(numbers.size());
    for (const auto& number : numbers) keys.push_back(comparisonKey(number));
    platform::MutexLock lock(gExcludedMutex);
    if (!gExcludedMembers) gExcludedMembers.emplace();
    // Duplicates are kept: adding the same number twice stores two equal keys. One removal is
    // still enough, because std::erase drops all equal entries.
    gExcludedMembers->insert(gExcludedMembers->end(), keys.begin(), keys.end());
    persistLocked();
}

void IPExcudeNumberModelManager::removeItemFromExcludedList(const std::string& number) {
    const std::string key = comparisonKey(number);
    platform::MutexLock lock(gExcludedMutex);
    if (gExcludedMembers) std::erase(*gExcludedMembers, key);
    persistLocked();
}

bool IPExcudeNumberModelManager::isThisNumberExcludedFromSmartDial(const std::string& number) const {
    const std::string key = comparisonKey(number);
    platform::MutexLock lock(gExcludedMutex);
    return containsLocked(key);
}

std::optional<std::vector<std::string>> IPExcudeNumberModelManager::getExcludedFromSmartDialPersonList() const {
    platform::MutexLock lock(gExcludedMutex);
    return gExcludedMembers;
}

std::vector<std::shared_ptr<ContactCacheDataModel>> IPExcudeNumberModelManager::getPersonListThatIsNotInExcludedList()
    const {
    std::vector<std::shared_ptr<ContactCacheDataModel>> out;
    auto all = ContactCacheDataManager::instance()->getAllCacheContact();
    if (!all) return out;
    // Every phone's key is looked up in a sorted copy of the list.
    std::vector<std::string> excluded = getExcludedFromSmartDialPersonList().value_or(std::vector<std::string>{});
    // std::binary_search needs sorted input. Sorting the copy leaves the order of the stored list
    // alone.
    std::sort(excluded.begin(), excluded.end());
    for (const auto& contact : *all) {
        if (!contact) continue;
        for (const auto& phone : contact->phones) {
            if (!phone) continue;
            // One phone outside the list is enough: a contact with phones A and B, A excluded, is
            // still returned. The break keeps it from being added twice, and a contact without
            // phones is left out.
            if (!std::binary_search(excluded.begin(), excluded.end(), comparisonKey(phone->number().value_or("")))) {
                out.push_back(contact);
                break;
            }
        }
    }
    return out;
}

void IPExcudeNumberModelManager::persistExcludedMembers() {
    platform::MutexLock lock(gExcludedMutex);
    persistLocked();
}

// Loads again from storage, replacing whatever is held in memory.
void IPExcudeNumberModelManager::resetForTesting() { prepareExcludeList(); }
