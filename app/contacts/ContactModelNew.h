#pragma once
// The A-Z index of the contact list: sections keyed "♡" (favourites), "special" (special
// entries), "#", "A" to "Z" and "*", each ordered by display name; a contact that is a
// favourite stands in "♡" and in its letter section. The shared instance holds the index
// of all cached contacts, rebuilt at the end of the start-up load, on each refresh of
// the contact list and when the free-call member list changes.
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
    // The same from the given records.
    void buildAZtoAllContactsWithContactIDs(const Contacts& records);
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

    // The published pair; null until the first rebuild.
    std::shared_ptr<const Index> index() const;
    // Each from the pair published when called; null until the first rebuild.
    std::shared_ptr<const Sections> all_contacts() const;
    std::shared_ptr<const Keys> all_contact_keys() const;
    // "♡", "special", "#", "A" ... "Z", "*".
    const Keys& predefinedKeys() const { return predefinedKeys_; }

    ContactModelNew();

private:
    void publish(std::shared_ptr<const Index> index);

    const Keys predefinedKeys_;
    mutable platform::Mutex mutex_;
    std::shared_ptr<const Index> index_ GUARDED_BY(mutex_);
};
