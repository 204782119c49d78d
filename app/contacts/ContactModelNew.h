#pragma once
// The A-Z index of the contact list: sections keyed "♡" (favourites), "special" (special
// entries), "#", "A" to "Z" and "*", each ordered by display name; a contact that is a
// favourite stands in "♡" and in its letter section. The shared instance holds the index
// of all cached contacts, rebuilt after the start-up load, on each refresh of the contact
// list and when the free-call member list changes.
//
// The start-up load leaves its build to a low-priority thread, since nothing on the dial
// pad needs the index; a reader that comes first builds it itself instead of waiting.
//
// Each rebuild makes new containers and publishes the map and its key list together as
// one immutable pair, so a reader on another thread never meets the map of one rebuild
// with the keys of another. Readers take index() once and read both from it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/Mutex.h"

class ContactCacheDataModel;
class ContactSpecialInfo;

class ContactModelNew {
public:
    using Record = std::shared_ptr<ContactCacheDataModel>;
    using Contacts = std::vector<Record>;
    // A contact record, or a special entry (section "special" only).
    using Entry = std::variant<Record, std::shared_ptr<ContactSpecialInfo>>;
    using Section = std::vector<Entry>;
    using Sections = std::map<std::string, Section>;
    using Keys = std::vector<std::string>;

    struct Index {
        Sections contacts;  // section key -> entries
        Keys keys;          // keys of the non-empty sections, in display order
    };

    static constexpr const char* kFavoriteKey = "\u2661";  // ♡
    static constexpr const char* kSpecialKey = "special";

    static std::shared_ptr<ContactModelNew> getSharedContactModel();

    // Rebuilds the index of all cached contacts.
    void buildAZtoAllContacts();
    // The same from the given records; `build` is the build's number when it was taken
    // before the records were read (0: taken now).
    void buildAZtoAllContactsWithContactIDs(const Contacts& records, uint64_t build = 0);
    // Rebuilds the shared index of all cached contacts on a low-priority thread; until
    // then index() builds it on the caller's thread.
    static void buildAZtoAllContactsInBackground();
    // The full build into empty containers: letter sections, favourites, special
    // entries; empty sections removed; each section but "special" sorted.
    void buildIndexContactsAndIndexKeysForPersonList(Sections& contacts, Keys& keys, const Contacts& records) const;
    // Inserts the record after every entry whose display name is not greater by plain
    // comparison.
    static void insertObjectInOrderInsertObject(Section& section, const Record& record);
    // Letter sections only, for a list of person ids; answers how many ids were cached
    // (those in no section included).
    static int32_t buildIndexArrayToNewContactsContainerAndKeyContainers(const std::vector<int32_t>& personIDs,
                                                                         Sections& contacts, Keys& keys);

    // The published pair; null until the first rebuild (a rebuild left to the background
    // that has not published yet is made here first).
    std::shared_ptr<const Index> index();
    // Each from the pair published when called; null until the first rebuild.
    std::shared_ptr<const Sections> all_contacts();
    std::shared_ptr<const Keys> all_contact_keys();
    // "♡", "special", "#", "A" ... "Z", "*".
    const Keys& predefinedKeys() const { return predefinedKeys_; }

    ContactModelNew();

private:
    // Each build takes its number before it reads the cache, and publishes only when no build
    // started after it has published: the start-up load's late build never replaces the
    // index of a refresh made meanwhile.
    uint64_t startBuild();
    void publish(uint64_t build, std::shared_ptr<const Index> index);
    void buildIfPending();

    const Keys predefinedKeys_;
    mutable platform::Mutex mutex_;
    std::shared_ptr<const Index> index_ GUARDED_BY(mutex_);
    uint64_t lastBuild_ GUARDED_BY(mutex_) = 0;       // the number of the last build started
    uint64_t publishedBuild_ GUARDED_BY(mutex_) = 0;  // the number of the published index
    uint64_t pendingUpTo_ GUARDED_BY(mutex_) = 0;     // a background build wanted: at least this number
};
