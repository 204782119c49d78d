/*
 * Keeps an in-memory list of the chosen group's contacts and their check marks in step with the
 * group store and the contact cache. A reload takes ids or contacts from those two, sorts them and
 * rebuilds the rows; edits write the store first and then change or reload the list. Notifications
 * from elsewhere lead into the same reload and removal paths. The rows and the check summary have
 * no lock of their own and depend on being touched on the main thread; the mutex here guards only
 * the shared instance.
 */
#include "app/contacts/GroupedContactsModel.h"

#include <algorithm>

#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/ContactGroupSyncService.h"
#include "app/contacts/ContactSort.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/MainThreadHandler.h"

namespace {

platform::Mutex gGroupedContactsInstanceMutex;
// The pointer is allocated once and left undestroyed, so it stays usable while other statics are
// torn down at exit.
std::shared_ptr<GroupedContactsModel>& sharedGroupedContacts() REQUIRES(gGroupedContactsInstanceMutex) {
    static auto* model = new std::shared_ptr<GroupedContactsModel>();
    return *model;
}

platform::NotificationCenter& center() { return platform::NotificationCenter::defaultCenter(); }

}  // namespace

std::shared_ptr<GroupMemberData> GroupMemberData::initWithPerson(std::shared_ptr<ContactCacheDataModel> person) {
    auto member = std::make_shared<GroupMemberData>();
    member->cache_item_data = std::move(person);
    return member;
}

// Creates the model on first use and hands out shared ownership of it until resetForTesting drops
// it. The lock spans creation and observing, so two threads that arrive together cannot build two
// models.
std::shared_ptr<GroupedContactsModel> GroupedContactsModel::pseudoSingletonInstance() {
    platform::MutexLock lock(gGroupedContactsInstanceMutex);
    auto& model = sharedGroupedContacts();
    if (!model) {
        model = std::make_shared<GroupedContactsModel>();
        // Observing waits until the shared_ptr exists: inside the constructor weak_from_this would
        // give an empty pointer and the handlers could never reach the model.
        model->observe();
    }
    return model;
}

void GroupedContactsModel::resetForTesting() {
    platform::MutexLock lock(gGroupedContactsInstanceMutex);
    // Only this reference goes; a caller that still holds the model keeps it alive, and observing,
    // until it lets go.
    sharedGroupedContacts().reset();
}

void GroupedContactsModel::addMemberById(int32_t personID, int32_t groupID) {
    addMembersById(personID, groupID);
    center().post(N_PERSON_GROUP_CHANGE);
}

void GroupedContactsModel::addMemberOnMainThreadById(int32_t personID, int32_t groupID) {
    addMemberById(personID, groupID);
}

// Writes both sides of a membership without posting, which lets addMembers announce a batch once:
// ten ids give ten calls here and one notification.
void GroupedContactsModel::addMembersById(int32_t personID, int32_t groupID) {
    // An address book reference must not be shared between threads, so the calling thread's own is
    // fetched at the point of use.
    const bool held =
        Group::addMemberOfGroup(groupID, personID, ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread());
    // The store gets its row whether or not the address book took the member; the middle argument
    // tells which, 0 for success and 1 otherwise.
    ContactGroupDBA::addGroupMember(personID, held ? 0 : 1, groupID);
}

void GroupedContactsModel::addMembers(const Ids& personIDs, int32_t groupID) {
    for (int32_t id : personIDs) addMembersById(id, groupID);
    center().post(N_PERSON_GROUP_CHANGE);
}

// Posts nothing itself; removeMember and removeMembers compare list sizes afterwards and announce
// the change.
void GroupedContactsModel::deleteMemberById(int32_t personID, int32_t groupID) {
    (void)Group::removeMemberOfGroup(groupID, personID);  // the list reloads from the store
    ContactGroupDBA::deleteGroupMember(personID, groupID);
}

GroupedContactsModel::GroupedContactsModel() {
    // Only the group id is restored. The list stays empty and the summary 0 until
    // reloadGroupMembers runs.
    group_id_ = static_cast<int32_t>(UserDefaultsCatalogue::read(kCurrentCheckedGroupIDKey));
}

GroupedContactsModel::~GroupedContactsModel() {
    // The handlers hold weak pointers, so being registered does not keep the model alive and this
    // destructor can run.
    for (auto token : tokens_) center().removeObserverToken(token);
}

void GroupedContactsModel::observe() {
    std::weak_ptr<GroupedContactsModel> weak = weak_from_this();
    // The member list is the pages' and changes on the main thread only; person and group
    // changes may be posted on a saving thread and are handled on the main queue.
    using Model = GroupedContactsModel;
    tokens_.push_back(center().addObserver(
        this, N_PERSON_DATA_CHANGED, nullptr,
        platform::onMainThread<Model>(weak, [](Model& m, const auto& n) { m.onNotiPersonDataChanged(n); })));
    tokens_.push_back(center().addObserver(
        this, N_PERSON_GROUP_CHANGE, nullptr,
        platform::onMainThread<Model>(weak, [](Model& m, const auto& n) { m.onNotiPersonChangeGroup(n); })));
    // Not wrapped in onMainThread like the other two: this handler has to run on the posting
    // thread to hold it until the reload is done.
    tokens_.push_back(center().addObserver(this, N_GROUP_SYNCHRONIZED, nullptr, [weak](const auto&) {
        if (auto self = weak.lock()) self->onNotiGroupSynchronized();
    }));
}

void GroupedContactsModel::changeGroupId(int32_t groupID, bool reload) {
    // Choosing the current group again does nothing, even with reload set; call reloadGroupMembers
    // to refresh it.
    if (groupID == group_id_) return;
    group_id_ = groupID;
    // With reload false, the previous group's rows stay in place until the next reload.
    if (reload) reloadGroupMembers();
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCurrentCheckedGroupId, static_cast<int64_t>(groupID));
    UserDefaultsCatalogue::synchronize();
}

// Builds new, unchecked rows, so marks do not survive a reload: the summary afterwards is 0 for an
// empty list and 1 otherwise.
void GroupedContactsModel::reloadGroupMembers() {
    members_array_.clear();
    const Contacts contacts = group_id_ == kUngroupedGroupID ? innerGetMembersUngrouped() : innerGetMembersInGroup();
    const auto sorted = ContactSort::sortContactByFirstLetterItemType(contacts, 0).value_or(Contacts{});
    auto cache = ContactCacheDataManager::instance();
    // A contact that the cache does not return gets no row, so the list can be shorter than the
    // group in the store.
    for (const auto& contact : sorted)
        if (contact && cache)
            if (auto cached = cache->contactCacheItem(contact->personID))
                members_array_.push_back(GroupMemberData::initWithPerson(cached));
    members_check_status_ = innerCalculateMembersCheckStatus();
    // Queued rather than posted directly, so for a caller on the main thread the observers run
    // only after its own work is finished.
    platform::Queue::main()->async([] { center().post(N_GROUP_MEMBER_MODEL_RELOADED); });
}

// The notification posted by the static call names no group, so this model's handler does not act
// on it; the reload here brings in the new row at its sorted place.
void GroupedContactsModel::addMemberById(int32_t personID) {
    addMemberOnMainThreadById(personID, group_id_);
    reloadGroupMembers();
}

void GroupedContactsModel::addMembers(const Ids& personIDs) {
    addMembers(personIDs, group_id_);
    reloadGroupMembers();
}

// Returns the number of rows left, not the number removed. The store deletion is attempted even
// without a matching row, but notifications need a row to have gone: from 3 rows, a listed id
// returns 2 and posts, an unlisted one returns 3 and posts nothing.
size_t GroupedContactsModel::removeMember(int32_t personID) {
    const size_t before = members_array_.size();
    deleteMemberById(personID, group_id_);
    const size_t after = innerRemoveMember(personID);
    if (after < before) {
        // The summary is settled first, so observers of the membership change already read its new
        // value.
        innerPostCheckedUpdateNotificationIfNessary();
        center().post(N_GROUP_MEMBER_MODEL_MEMBERS_CHANGED);
    }
    return after;
}

// Works through the batch before comparing sizes, so the membership change is announced at most
// once. Removing the single unchecked row of three moves the summary from 3 to 2, and both
// notifications go out.
size_t GroupedContactsModel::removeMembers(const Ids& personIDs) {
    const size_t before = members_array_.size();
    for (int32_t id : personIDs) {
        deleteMemberById(id, group_id_);
        innerRemoveMember(id);
    }
    if (members_array_.size() < before) {
        innerPostCheckedUpdateNotificationIfNessary();
        center().post(N_GROUP_MEMBER_MODEL_MEMBERS_CHANGED);
    }
    return members_array_.size();
}

// Swaps the row in place, so it keeps its position; an id missing from the list or the cache
// changes nothing.
void GroupedContactsModel::updateMember(int32_t personID) {
    const int index = getMemberIndexById(personID);
    auto cache = ContactCacheDataManager::instance();
    if (index < 0 || !cache) return;
    if (auto cached = cache->contactCacheItem(personID))
        members_array_[static_cast<size_t>(index)] = GroupMemberData::initWithPerson(cached);
}

void GroupedContactsModel::setAllMembersChecked(bool checked) {
    for (auto& member : members_array_) member->is_checked = checked;
    // Set without counting because the outcome is known; the codes must agree with
    // innerCalculateMembersCheckStatus. The notification that follows is posted even when the code
    // stays the same.
    members_check_status_ = members_array_.empty() ? 0 : (checked ? 2 : 1);
    innerPostCheckedUpdateNotification();
}

// Ids outside the list are ignored, and the summary is compared once after the loop rather than
// per id.
void GroupedContactsModel::setMemersChecked(bool checked, const Ids& personIDs) {
    for (int32_t id : personIDs) innerSetMemerChecked(checked, id);
    innerPostCheckedUpdateNotificationIfNessary();
}

void GroupedContactsModel::setMemerChecked(bool checked, int32_t personID) {
    innerSetMemerChecked(checked, personID);
    innerPostCheckedUpdateNotificationIfNessary();
}

GroupedContactsModel::Ids GroupedContactsModel::getMemberIds() const {
    Ids ids;
    for (const auto& m : members_array_) ids.push_back(m->cache_item_data->personID);
    return ids;
}

GroupedContactsModel::Ids GroupedContactsModel::getCheckedMemberIds() const {
    Ids ids;
    for (const auto& m : members_array_)
        if (m->is_checked) ids.push_back(m->cache_item_data->personID);
    return ids;
}

size_t GroupedContactsModel::getCheckedMembersCount() const { return getCheckedMemberIds().size(); }

// Compares with the ids read from the group, not with members_array_, so the result does not
// depend on the list having been reloaded.
GroupedContactsModel::Contacts GroupedContactsModel::getMembersNotInCurrentGroup() const {
    auto cache = ContactCacheDataManager::instance();
    const Contacts all = cache ? cache->getAllCacheContact().value_or(Contacts{}) : Contacts{};
    const Ids members = Group::getMemberIDListByGroupID(group_id_).value_or(Ids{});
    Contacts out;
    for (const auto& c : all)
        if (c && std::find(members.begin(), members.end(), c->personID) == members.end()) out.push_back(c);
    return out;
}

GroupedContactsModel::Contacts GroupedContactsModel::innerGetMembersInGroup() const {
    Contacts out;
    auto cache = ContactCacheDataManager::instance();
    if (!cache) return out;
    for (int32_t id : Group::getMemberIDListByGroupID(group_id_).value_or(Ids{}))
        if (auto cached = cache->contactCacheItem(id)) out.push_back(cached);
    return out;
}

// Subtracts the stored memberships of the groups from the cached contacts. With contacts 1, 2, 3
// and memberships 2, 2, 5 the result is 1 and 3.
GroupedContactsModel::Contacts GroupedContactsModel::innerGetMembersUngrouped() const {
    auto cache = ContactCacheDataManager::instance();
    const Contacts all = cache ? cache->getAllCacheContact().value_or(Contacts{}) : Contacts{};
    Ids memberships = ContactGroupDBA::getAllMembersInAllGroups().value_or(Ids{});
    Contacts out;
    for (const auto& c : all) {
        if (!c) continue;
        auto it = std::find(memberships.begin(), memberships.end(), c->personID);
        if (it != memberships.end()) {
            // Dropping the matched id shortens later searches; a second entry for a contact in two
            // groups may stay behind harmlessly when the contact itself comes up once.
            memberships.erase(it);
            continue;
        }
        out.push_back(c);
    }
    return out;
}

GroupedContactsModel::Ids GroupedContactsModel::getMembersIDUngrouped() const {
    return Group::getAllMembersIDUnGrouped();
}

void GroupedContactsModel::innerAddMemberById(int32_t personID) {
    addMemberById(personID, group_id_);
    innerAddMemberToCacheById(personID);
}

// Returns true only when a row was added; an id already listed or unknown to the cache gives
// false. The row goes to the end, outside the letter order, until the next reload sorts it.
bool GroupedContactsModel::innerAddMemberToCacheById(int32_t personID) {
    if (checkMemberIsAlreadyInGroup(personID)) return false;
    auto cache = ContactCacheDataManager::instance();
    auto cached = cache ? cache->contactCacheItem(personID) : nullptr;
    if (!cached) return false;
    innerAddMemberToCache(GroupMemberData::initWithPerson(cached));
    return true;
}

void GroupedContactsModel::innerAddMemberToCache(std::shared_ptr<GroupMemberData> member) {
    members_array_.push_back(std::move(member));
}

size_t GroupedContactsModel::innerRemoveMember(int32_t personID) {
    const int index = getMemberIndexById(personID);
    if (index >= 0) members_array_.erase(members_array_.begin() + index);
    return members_array_.size();
}

void GroupedContactsModel::innerSetMemerChecked(bool checked, int32_t personID) {
    const int index = getMemberIndexById(personID);
    if (index >= 0) members_array_[static_cast<size_t>(index)]->is_checked = checked;
}

// Sums up the marks: 0 for no rows, 1 for none checked, 2 for all checked, 3 for a mixture. Two
// checked rows out of three give 3.
int32_t GroupedContactsModel::innerCalculateMembersCheckStatus() const {
    if (members_array_.empty()) return 0;
    const size_t checked = getCheckedMembersCount();
    if (checked == 0) return 1;
    return checked == members_array_.size() ? 2 : 3;
}

void GroupedContactsModel::innerPostCheckedUpdateNotification() {
    center().post(N_GROUP_MEMBER_MODEL_MEMBERS_CHECK_CHANGED);
}

void GroupedContactsModel::innerPostCheckedUpdateNotificationIfNessary() {
    // One announcement per change of the summary.
    const int32_t status = innerCalculateMembersCheckStatus();
    if (status == members_check_status_) return;
    // Stored before posting, so an observer that reads the summary, or comes back into this
    // method, meets the new value.
    members_check_status_ = status;
    innerPostCheckedUpdateNotification();
}

// A linear search that returns the first match or -1; an index is valid only until the list next
// changes.
int GroupedContactsModel::getMemberIndexById(int32_t personID) const {
    for (size_t i = 0; i < members_array_.size(); ++i)
        if (members_array_[i]->cache_item_data && members_array_[i]->cache_item_data->personID == personID)
            return static_cast<int>(i);
    return -1;
}

void GroupedContactsModel::onNotiPersonDataChanged(const platform::Notification& notification) {
    if (!notification.userInfo.isDictionary()) return;
    const auto& info = notification.userInfo.dictionaryValue();
    auto it = info.find(KEY_PERSON_CHANGED);
    if (it == info.end()) return;
    auto data = it->second.recordAs<NotiPersonChangeData>();
    if (!data) return;
    switch (data->change_type()) {
    // An update leaves the rows as they are and only tells observers to read them again.
    case 2: center().post(N_GROUP_MEMBER_MODEL_RELOADED); break;
    case 1: removeMember(data->person_id()); break;
    case 0:
        // A new person is taken in only while the ungrouped list is shown; for a real group,
        // membership arrives through onNotiPersonChangeGroup.
        if (group_id_ == kUngroupedGroupID && innerAddMemberToCacheById(data->person_id()))
            center().post(N_GROUP_MEMBER_MODEL_RELOADED);
        break;
    default: break;
    }
}

void GroupedContactsModel::onNotiPersonChangeGroup(const platform::Notification& notification) {
    if (!notification.userInfo.isDictionary()) return;
    const auto& info = notification.userInfo.dictionaryValue();
    auto it = info.find(KEY_GROUP_ID);
    if (it == info.end()) return;
    auto data = it->second.recordAs<NotiPersonGroupChangeData>();
    // Changes to groups other than the chosen one do not affect the rows and end here.
    if (!data || data->groupID() != group_id_) return;
    // An addition reloads the whole list so that the newcomer lands in sorted order; a removal can
    // take out its single row.
    if (data->change_type() == 0)
        reloadGroupMembers();
    else if (data->change_type() == 1)
        removeMember(data->personID());
}

void GroupedContactsModel::onNotiGroupSynchronized() {
    // Arrives on the synchronisation thread, which waits for the reload.
    auto self = shared_from_this();
    // The captured shared_ptr keeps the model alive until the main queue has run the reload, even
    // if the shared instance is dropped meanwhile.
    platform::Queue::main()->sync([self] { self->reloadGroupMembers(); });
}
