/*
 * Turns the launch, a direct request or a system contact change into a run that updates the stored
 * groups. All three end in startContactGroupSyncInner, which gives the run a new thread; that
 * thread sets up its address-book reference, reads the group ids once and hands the same list
 * first to the merge, then to the member copy. The status has a mutex of its own and is 0 from a
 * run's start and 1 from its end.
 */
#include "app/contacts/ContactGroupSyncService.h"

#include <optional>
#include <vector>

#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/NotificationCenter.h"

namespace {
// Below the launch's load, engine and search, which a person meets first.
constexpr double kSyncThreadPriority = 0.1;
}  // namespace

std::shared_ptr<ContactGroupSyncService> ContactGroupSyncService::instance() {
    // The outer pointer is never deleted, so the service outlasts the destruction of static
    // objects at exit, when a run may still be going on. The observer holds a weak pointer and
    // does not keep the service alive by itself.
    static const auto* shared = [] {
        auto service = std::make_shared<ContactGroupSyncService>();
        std::weak_ptr<ContactGroupSyncService> weak = service;
        platform::NotificationCenter::defaultCenter().addObserver(service.get(), N_SYSTEM_CONTACT_DATA_WILL_CHANGE,
                                                                  nullptr, [weak](const platform::Notification&) {
                                                                      if (auto self = weak.lock())
                                                                          self->onNotiSystemContactDataWillChange();
                                                                  });
        return new std::shared_ptr<ContactGroupSyncService>(service);
    }();
    return *shared;
}

void ContactGroupSyncService::asyncContactGroup() {
    // Every launch runs one synchronisation, so groups made outside the application
    // between launches reach the store; the first-run mark is still kept.
    instance()->startContactGroupSyncInner();
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsGroupFirstSynchronized, true);
}

void ContactGroupSyncService::startContactGroupSync() { instance()->startContactGroupSyncInner(); }

void ContactGroupSyncService::startContactGroupSyncInner() {
    // The capture keeps the service alive until the thread body returns. shared_from_this needs an
    // owning shared_ptr, which instance() provides.
    auto self = shared_from_this();
    auto thread = platform::Thread::create([self] { self->threadFunContactGroupSync(); }, "group sync");
    thread->setPriority(kSyncThreadPriority);
    thread->start();
}

void ContactGroupSyncService::onNotiSystemContactDataWillChange() { startContactGroupSyncInner(); }

void ContactGroupSyncService::setSyncStatus(int32_t status) { instance()->setSyncStatusInner(status); }
int32_t ContactGroupSyncService::getSyncStatus() { return instance()->getSyncStatusInner(); }

void ContactGroupSyncService::setSyncStatusInner(int32_t status) {
    platform::MutexLock lock(statusMutex_);
    syncStatus_ = status;
}

int32_t ContactGroupSyncService::getSyncStatusInner() {
    platform::MutexLock lock(statusMutex_);
    return syncStatus_;
}

void ContactGroupSyncService::threadFunContactGroupSync() {
    // The run looks its reference up by thread, so it is made here, on the new thread, and
    // released only after the run.
    ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread();
    doContactGroupSync();
    ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();
}

void ContactGroupSyncService::doContactGroupSync() {
    platform::MutexLock run(runMutex_);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(N_GROUP_SYNCHRONIZING);
    setSyncStatusInner(0);
    // Without a reference or access there is no list, and the store stays as it is.
    std::optional<std::vector<int32_t>> groupIDs;
    const auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    // An absent list and an empty one differ: absent leaves both tables alone, empty clears them.
    // So access is checked before the ids are read.
    if (book && platform::ab::AddressBook::authorizationStatus() == platform::ab::AuthorizationStatus::Authorized)
        groupIDs = Group::getAllGroupIDs(book);
    ContactGroupDBA::mergeAddressbookAllGroups(groupIDs);
    (void)ContactGroupDBA::copyAddressbookAllGroupMembers(groupIDs);  // the copy runs again at the next change
    // Set before the post, so that an observer of the end reads 1; a waiting run cannot set 0
    // until runMutex_ is free.
    setSyncStatusInner(1);
    center.post(N_GROUP_SYNCHRONIZED);
}
