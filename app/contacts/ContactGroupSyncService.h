#pragma once
// Brings the group store (ContactGroupDBA) in line with the address book's groups on a
// thread of its own: groups that left are dropped, new ones appended to the saved order,
// and the copy of the address-book memberships rebuilt. Each run posts
// N_GROUP_SYNCHRONIZING at its start and N_GROUP_SYNCHRONIZED at its end, on its thread;
// an observer of the end may block the thread (the members model reloads on the main
// thread meanwhile). Runs never overlap: a run started during another waits for it.
#include <cstdint>
#include <memory>

#include "platform/base/Mutex.h"
#include "app/foundation/UserDefaultsCatalogue.h"

inline constexpr const char* N_GROUP_SYNCHRONIZING = "N_GROUP_SYNCHRONIZING";
inline constexpr const char* N_GROUP_SYNCHRONIZED = "N_GROUP_SYNCHRONIZED";
inline constexpr const char* N_SYSTEM_CONTACT_DATA_WILL_CHANGE = "N_SYSTEM_CONTACT_DATA_WILL_CHANGE";
inline constexpr const UserDefaultsKeyBool& kGroupFirstSynchronizedKey =
    UserDefaultsCatalogue::kIsGroupFirstSynchronized;
class ContactGroupSyncService : public std::enable_shared_from_this<ContactGroupSyncService> {
public:
    // Made at first use; observes N_SYSTEM_CONTACT_DATA_WILL_CHANGE from then on.
    static std::shared_ptr<ContactGroupSyncService> instance();
    // The launch's call after the cache load: starts a run at every launch and marks
    // is_group_first_synchronized at once.
    static void asyncContactGroup();
    static void startContactGroupSync();
    static void setSyncStatus(int32_t status);
    static int32_t getSyncStatus();

    void startContactGroupSyncInner();
    void onNotiSystemContactDataWillChange();
    void setSyncStatusInner(int32_t status);
    int32_t getSyncStatusInner();
    // The thread body: its own address-book reference around one run.
    void threadFunContactGroupSync();
    void doContactGroupSync();

    ContactGroupSyncService() = default;

private:
    platform::Mutex statusMutex_;
    int32_t syncStatus_ GUARDED_BY(statusMutex_) = 0;
    platform::Mutex runMutex_;  // one run at a time; guards no field
};
