#pragma once
// The contact property cache: twelve searchable properties of every address-book person
// (nickname, organisation, job title, department, e-mails, web addresses, postal
// addresses, instant messaging, birthday, creation date, other dates, note), one model
// per property, read by the attribute search and the contact list's filter groups
// instead of the address book.
//
// The shared manager fills itself once, on a thread of its own at a low priority (the
// launch's contact engine and dial-pad search go first), when first used, and posts
// N_CONTACT_DETAIL_INIT from that thread when done. The change commands then apply one
// call per changed person; a change that arrives during the fill is applied after it.
// Readers on any thread get copies, never a model in the middle of a change.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Mutex.h"

class AttributeModel;
class ContactPropertyCacheModel;

inline constexpr const char* N_CONTACT_DETAIL_INIT = "N_CONTACT_DETAIL_INIT";

class ContactPropertyCacheManager : public std::enable_shared_from_this<ContactPropertyCacheManager> {
public:
    using Entry = std::shared_ptr<const AttributeModel>;
    using Models = std::map<int32_t, std::shared_ptr<const ContactPropertyCacheModel>>;

    // The shared manager; the first call starts the fill and returns at once.
    static std::shared_ptr<ContactPropertyCacheManager> shareManager();
    // Waits for the fill of the shared manager, then forgets it (tests, benchmarks).
    static void resetForTesting();

    ContactPropertyCacheManager();
    ~ContactPropertyCacheManager();

    bool isPersonDetailInit() const;
    // The property's entries in order; none when it has none or is not one of the twelve.
    std::optional<std::vector<Entry>> valuesByPropertyID(int32_t property) const;
    // A copy of every property's model (empty before the fill).
    Models allCachePropertyValuesDict() const;
    // One person's change: 0 added, 1 deleted, 2 updated (the person is read afresh from
    // the calling thread's address-book reference). Person ids below 1 and other types
    // change nothing.
    void updateSearchCache(int32_t personID, int32_t type);
    // The twelve property ids, in the order the fill and changes visit them.
    const std::vector<int32_t>& propertys() const;

    // Starts the fill (the shared manager does it at creation).
    void initWithAllSearchAttrInPersons();
    // Waits until the fill has finished (tests, benchmarks).
    void waitForFill();

private:
    void initContactsPropertyCache();
    void apply(int32_t personID, int32_t type) REQUIRES(changeMutex_);

    mutable platform::SharedMutex lock_;  // the models; readers share it
    std::map<int32_t, std::shared_ptr<ContactPropertyCacheModel>> models_ GUARDED_BY(lock_);
    bool filled_ GUARDED_BY(lock_) = false;
    platform::Mutex changeMutex_;  // one change (read and apply) at a time; the fill's hand-over
    std::vector<std::pair<int32_t, int32_t>> pending_ GUARDED_BY(changeMutex_);  // changes during the fill
    platform::Mutex fillMutex_;
    std::condition_variable fillDone_;
    int fillsRunning_ GUARDED_BY(fillMutex_) = 0;  // fills started and not finished
};
