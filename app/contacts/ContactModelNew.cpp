/*
 * Sorts contacts into sections and publishes the result for readers. A full build takes a number,
 * reads the cache, fills a fresh map and key list, drops empty sections, sorts by name and hands
 * the pair to publish, which refuses it when a later build is already out. The mutex guards only
 * the build numbers and the published pointer, so the building itself runs without it. Readers
 * enter through index(), which first makes a build still left to the background. Lists of person
 * ids take a separate path that publishes nothing.
 */
#include "app/contacts/ContactModelNew.h"

#include <algorithm>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactSpecialInfo.h"
#include "app/contacts/ContactSpecialManager.h"
#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/FavoriteModel.h"
#include "app/contacts/SectionIndexLetters.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Text.h"

namespace {

// As the cache's other follow-up work after the start-up load: below the load, the
// engine and the search, which a person meets first.
constexpr double kBackgroundBuildPriority = 0.1;

// This is the display order. The section map orders by the bytes of its keys, which puts "#" first
// and the heart last, so the key list has to be kept beside it.
ContactModelNew::Keys makePredefinedKeys() {
    ContactModelNew::Keys keys{ContactModelNew::kFavoriteKey, ContactModelNew::kSpecialKey, "#"};
    for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
    keys.emplace_back("*");
    return keys;
}

std::string displayNameOf(const ContactModelNew::Entry& entry) {
    const auto* record = std::get_if<ContactModelNew::Record>(&entry);
    return record && *record ? (*record)->displayName().value_or("") : std::string();
}

// Ascending by the device locale's order of display names; equal names keep their order.
// Each name's sort key is made once, not at every comparison.
void sortByLocalizedName(ContactModelNew::Section& section) {
    std::vector<std::pair<std::string, ContactModelNew::Entry>> named;
    named.reserve(section.size());
    for (auto& entry : section)
        named.emplace_back(platform::text::localizedSortKey(displayNameOf(entry)), std::move(entry));
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    section.clear();
    for (auto& [name, entry] : named) section.push_back(std::move(entry));
}

// Both containers must come in empty: keys are appended without a check, so a used key list would
// name each section twice.
void startWithPredefinedKeys(const ContactModelNew::Keys& predefined, ContactModelNew::Sections& contacts,
                             ContactModelNew::Keys& keys) {
    for (const auto& key : predefined) {
        keys.push_back(key);
        contacts[key];
    }
}

void removeEmptySections(ContactModelNew::Sections& contacts, ContactModelNew::Keys& keys) {
    for (size_t i = 0; i < keys.size();) {
        auto it = contacts.find(keys[i]);
        if (it == contacts.end() || it->second.empty()) {
            if (it != contacts.end()) contacts.erase(it);
            // The next key moves into place i, so i stays as it is after a removal; advancing it
            // would skip that key.
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace

std::shared_ptr<ContactModelNew> ContactModelNew::getSharedContactModel() {
    static const std::shared_ptr<ContactModelNew> model = std::make_shared<ContactModelNew>();
    return model;
}

ContactModelNew::ContactModelNew() : predefinedKeys_(makePredefinedKeys()) {}

// A cache without a list counts as empty: a pair is still published, with favourites and special
// entries if there are any, and the build counts as done.
void ContactModelNew::buildAZtoAllContacts() {
    const uint64_t build = startBuild();  // before the cache is read
    buildAZtoAllContactsWithContactIDs(ContactCacheDataManager::instance()->getAllCacheContact().value_or(Contacts{}),
                                       build);
}

void ContactModelNew::buildAZtoAllContactsWithContactIDs(const Contacts& records, uint64_t build) {
    if (build == 0) build = startBuild();
    auto index = std::make_shared<Index>();
    buildIndexContactsAndIndexKeysForPersonList(index->contacts, index->keys, records);
    publish(build, std::move(index));
}

void ContactModelNew::buildAZtoAllContactsInBackground() {
    auto self = getSharedContactModel();
    {
        platform::MutexLock lock(self->mutex_);
        // Asks for a build started from now on. With lastBuild_ 3 the mark becomes 4: build 3,
        // perhaps still running, may have read the cache too early and does not satisfy it. If a
        // reader makes build 4 first, the thread finds publishedBuild_ 4 >= 4 and returns without
        // building.
        self->pendingUpTo_ = self->lastBuild_ + 1;
    }
    auto thread = platform::Thread::create([self] { self->buildIfPending(); }, "contact index");
    thread->setPriority(kBackgroundBuildPriority);
    thread->start();
}

void ContactModelNew::buildIfPending() {
    {
        platform::MutexLock lock(mutex_);
        if (publishedBuild_ >= pendingUpTo_) return;
    }
    buildAZtoAllContacts();
}

void ContactModelNew::buildIndexContactsAndIndexKeysForPersonList(Sections& contacts, Keys& keys,
                                                                  const Contacts& records) const {
    startWithPredefinedKeys(predefinedKeys_, contacts, keys);
    for (const auto& record : records) {
        if (!record) continue;
        // In record order: the section's sort below keeps that order for equal names.
        auto it = contacts.find(sectionKeyOfName(record->displayName()));
        // Looked up with find, not with [], so that a key outside the predefined ones cannot
        // create a section missing from the key list; such a record is left out.
        if (it != contacts.end()) it->second.emplace_back(record);
    }
    auto cache = ContactCacheDataManager::instance();
    // Favourites are looked up in the cache by person id; one that is not cached gets no entry.
    if (auto favorites = FavoriteModel::Instance()->getFavriteList()) {
        auto& section = contacts[kFavoriteKey];
        for (const auto& favorite : *favorites)
            if (favorite)
                if (auto record = cache->contactCacheItem(favorite->personID())) section.emplace_back(record);
    }
    auto& special = contacts[kSpecialKey];
    for (const auto& entry : ContactSpecialManager::instance()->getSpecialArray()) special.emplace_back(entry);

    removeEmptySections(contacts, keys);
    for (auto& [key, section] : contacts)
        if (key != kSpecialKey) sortByLocalizedName(section);
}

// The search by halves relies on the section already standing in compareUtf16 order of display
// names. A null record counts as an empty name.
void ContactModelNew::insertObjectInOrderInsertObject(Section& section, const Record& record) {
    if (section.empty()) {
        section.emplace_back(record);
        return;
    }
    const std::string name = record ? record->displayName().value_or("") : std::string();
    // Inserting C into A, C, C, E: middle 1 and middle 2 are not greater, so low becomes 3; E at 3
    // is greater, so high becomes 2 and the loop ends with the new C going in at 3, after its
    // equals. The indexes are signed because high reaches -1 when the name belongs before the
    // first entry.
    int64_t low = 0, high = static_cast<int64_t>(section.size()) - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        if (platform::text::compareUtf16(name, displayNameOf(section[static_cast<size_t>(middle)])) < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    section.insert(section.begin() + low, Entry(record));
}

int32_t ContactModelNew::buildIndexArrayToNewContactsContainerAndKeyContainers(const std::vector<int32_t>& personIDs,
                                                                               Sections& contacts, Keys& keys) {
    startWithPredefinedKeys(getSharedContactModel()->predefinedKeys(), contacts, keys);
    auto cache = ContactCacheDataManager::instance();
    // Counts ids, not distinct people: for 7, 7, 9 with 9 not cached the answer is 2, and person 7
    // is entered twice.
    int32_t found = 0;
    for (int32_t id : personIDs) {
        auto record = cache->contactCacheItem(id);
        if (!record) continue;
        ++found;
        auto it = contacts.find(sectionKeyOfName(record->displayName()));
        if (it != contacts.end()) it->second.emplace_back(record);
    }
    removeEmptySections(contacts, keys);
    for (auto& [key, section] : contacts) sortByLocalizedName(section);
    return found;
}

uint64_t ContactModelNew::startBuild() {
    platform::MutexLock lock(mutex_);
    return ++lastBuild_;
}

void ContactModelNew::publish(uint64_t build, std::shared_ptr<const Index> index) {
    platform::MutexLock lock(mutex_);
    // When build 5 is out and build 4 finishes late, 4 < 5 and its index is dropped. Numbers start
    // at 1 and publishedBuild_ at 0, so the first build to finish is always accepted.
    if (build < publishedBuild_) return;
    publishedBuild_ = build;
    index_ = std::move(index);
}

std::shared_ptr<const ContactModelNew::Index> ContactModelNew::index() {
    // The background build may be waiting behind busier threads: the reader does not wait
    // for it, and whichever of them read the cache later keeps its index.
    buildIfPending();
    platform::MutexLock lock(mutex_);
    return index_;
}

std::shared_ptr<const ContactModelNew::Sections> ContactModelNew::all_contacts() {
    auto pair = index();
    // The returned pointer shares ownership of the whole pair, so the map stays valid for its
    // holder after a later build replaces index_.
    return pair ? std::shared_ptr<const Sections>(pair, &pair->contacts) : nullptr;
}

std::shared_ptr<const ContactModelNew::Keys> ContactModelNew::all_contact_keys() {
    auto pair = index();
    return pair ? std::shared_ptr<const Keys>(pair, &pair->keys) : nullptr;
}
