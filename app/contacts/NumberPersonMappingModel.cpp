/*
 * Holds one process-wide map from normalised number to person, guarded by a mutex, with a revision
 * counter that can be read without it. Lookups normalise the number, try the map and then ask the
 * search engine, whose answers are not stored back. Entries keep the original number and a
 * registration order, which lets the map be keyed again when the normalisation rules change.
 */
#include "app/contacts/NumberPersonMappingModel.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/TallisEngine.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Text.h"

namespace {

struct Entry {
    int32_t personID = 0;
    std::optional<std::string> number;  // the number as stored, when known
    uint64_t order = 0;                 // when it was registered; the later wins a rekey
};

// The order counter and the revision serve different ends: the first ranks entries, the second
// tells holders of old answers that something moved.
struct Mapping {
    platform::Mutex mutex;
    std::unordered_map<std::string, Entry> byKey GUARDED_BY(mutex);
    uint64_t next GUARDED_BY(mutex) = 0;
    // Written under the mutex, read without it.
    std::atomic<uint64_t> revision{0};
};

Mapping& mapping() {
    static auto* m = new Mapping;
    return *m;
}

void store(int32_t personID, const std::string& key, std::optional<std::string> number) {
    auto& m = mapping();
    platform::MutexLock lock(m.mutex);
    // Replaces any earlier owner of the key and takes a higher order, so the newcomer also wins
    // later rekeys.
    m.byKey[key] = Entry{personID, std::move(number), ++m.next};
    m.revision.fetch_add(1, std::memory_order_release);
}

}  // namespace

int32_t NumberPersonMappingModel::getCachePersonIDByNumber(const Number& number) {
    if (!number) return -1;
    // Normalised before the lock is taken, which keeps the mutex free during that work.
    std::string key = PhoneNumber::sharedInstance()->getNormalizedNumber(number);
    auto& m = mapping();
    platform::MutexLock lock(m.mutex);
    auto it = m.byKey.find(key);
    // An entry with person 0 counts as no owner, so the query goes on to the engine.
    if (it == m.byKey.end() || it->second.personID == 0) return -1;
    return it->second.personID;
}

int32_t NumberPersonMappingModel::queryContactIDByNumber(const Number& number) {
    int32_t person = getCachePersonIDByNumber(number);
    if (person > 0) return person;
    std::string network = PhoneNumber::sharedInstance()->getNormalizedNumberAccordingNetwork(number);
    auto engine = TallisEngine::instance();
    // A network form starting with a plus is matched with an explicit length of 9; other forms use
    // the engine's default call.
    int32_t found = platform::text::startsWith(network, "+") ? engine->queryNumberToContactWithLength(network, 9)
                                                             : engine->queryNumberToContact(network);
    return found > 0 ? found : -1;
}

void NumberPersonMappingModel::setPersonID(int32_t personID, const std::string& key) {
    store(personID, key, std::nullopt);
}

// Each phone is stored under its own lock, so a concurrent lookup may see only some of them. Keys
// from the contact's former numbers are not removed here.
void NumberPersonMappingModel::setContactNumberMapping(const ContactCacheDataModel& contact) {
    for (const auto& phone : contact.phones)
        if (phone) store(contact.personID, phone->normalizedNumber(), phone->number());
}

void NumberPersonMappingModel::removePersonIDForNumber(const std::string& key) {
    auto& m = mapping();
    platform::MutexLock lock(m.mutex);
    m.byKey.erase(key);
    m.revision.fetch_add(1, std::memory_order_release);
}

void NumberPersonMappingModel::refreshLocalCache() {
    auto& m = mapping();
    platform::MutexLock lock(m.mutex);
    std::vector<std::pair<std::string, Entry>> entries(m.byKey.begin(), m.byKey.end());
    // The hash map has no useful order, so entries are replayed oldest first. If person 7 with
    // order 3 and person 9 with order 5 come to the same new key, 9 is written last and stays.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    m.byKey.clear();
    auto phoneNumber = PhoneNumber::sharedInstance();
    for (auto& [key, entry] : entries) {
        std::string fresh = phoneNumber->getNormalizedNumber(entry.number ? entry.number : std::optional(key));
        // A number that normalises to nothing keeps its old key, so such entries do not all
        // collapse onto the empty one.
        m.byKey[fresh.empty() ? key : fresh] = std::move(entry);
    }
    m.revision.fetch_add(1, std::memory_order_release);
}

void NumberPersonMappingModel::rebuildFromCache() {
    // Runs before the lock below because it takes the same mutex itself.
    refreshLocalCache();
    auto contacts = ContactCacheDataManager::instance()->getAllCacheContact();
    if (!contacts) return;
    auto& m = mapping();
    platform::MutexLock lock(m.mutex);
    for (const auto& contact : *contacts)
        for (const auto& phone : contact->phones) {
            if (!phone) continue;
            std::string key = phone->normalizedNumber();
            // Existing entries win here. If two phones shared an old key, only one entry survived;
            // once their forms differ, the other phone is missing and is added.
            if (!m.byKey.count(key)) m.byKey[key] = Entry{contact->personID, phone->number(), ++m.next};
        }
    m.revision.fetch_add(1, std::memory_order_release);
}

void NumberPersonMappingModel::clear() {
    auto& m = mapping();
    platform::MutexLock lock(m.mutex);
    // The order counter is not reset, so entries made later still rank after anything registered
    // before.
    m.byKey.clear();
    m.revision.fetch_add(1, std::memory_order_release);
}

uint64_t NumberPersonMappingModel::revision() { return mapping().revision.load(std::memory_order_acquire); }
