/*
 * Keeps the shared row list of groups and the selected row, and carries each change to the address
 * book, the group store and the listeners. Loading drops stored ids that the address book no
 * longer has, builds the rows and ends with the ungrouped row. Adding, deleting, renaming and
 * moving update the stores and the list before they post, so listeners read the new rows.
 * Selection goes through updateCurrentIndex, which announces a new index and, on request, passes
 * the group at that row to the members model.
 */
#include "app/contacts/GroupModel.h"

#include <algorithm>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupedContactsModel.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

platform::Mutex gGroupModelInstanceMutex;
// The holder is allocated once and never freed, so no destructor runs for it at exit. The pointer
// inside may be null, and is to be touched only with the mutex held.
std::shared_ptr<GroupModel>& shared() REQUIRES(gGroupModelInstanceMutex) {
    static auto* model = new std::shared_ptr<GroupModel>();
    return *model;
}

void post(const char* name, platform::Value info = platform::Value()) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

platform::Value payload(const char* key, std::shared_ptr<platform::Record> record) {
    platform::Value::Dictionary info;
    info[key] = platform::Value(std::move(record));
    return platform::Value(std::move(info));
}

}  // namespace

std::shared_ptr<GroupItemData> GroupItemData::createUngroup() {
    return initWithId(kUngroupedGroupID, platform::Localization::localizedString("Ungrouped"));
}

std::shared_ptr<GroupItemData> GroupItemData::initWithId(int32_t groupID, std::string name) {
    auto item = std::make_shared<GroupItemData>();
    item->group_id = groupID;
    item->group_name = std::move(name);
    return item;
}

// The lock spans both creation and loading, so another caller waits for the filled list instead of
// receiving an empty model.
std::shared_ptr<GroupModel> GroupModel::pseudoSingletonInstance() {
    platform::MutexLock lock(gGroupModelInstanceMutex);
    auto& model = shared();
    if (!model) {
        model = std::make_shared<GroupModel>();
        model->loadSortedGroups();
    }
    return model;
}

// Drops only the shared pointer: whoever still holds the old model keeps it, and the next request
// builds and loads a new one.
void GroupModel::resetForTesting() {
    platform::MutexLock lock(gGroupModelInstanceMutex);
    shared().reset();
}

// Membership comes from the group store here, not from the address book. An unreadable member list
// counts as empty, so every cached contact is returned; null cache entries are dropped.
GroupModel::Contacts GroupModel::getAllMemebersNotInGroup(int32_t groupID) {
    auto cache = ContactCacheDataManager::instance();
    const Contacts all = cache ? cache->getAllCacheContact().value_or(Contacts{}) : Contacts{};
    const Ids members = ContactGroupDBA::getMembersInGroup(groupID).value_or(Ids{});
    Contacts out;
    for (const auto& c : all)
        if (c && std::find(members.begin(), members.end(), c->personID) == members.end()) out.push_back(c);
    return out;
}

void GroupModel::loadSortedGroups() {
    groups_.clear();
    const Ids addressBook = Group::getAllGroupIDs();
    const Ids order = equalArray(ContactGroupDBA::getAllGroups().value_or(Ids{}), addressBook);
    // An id whose record cannot be fetched gets no row, so the list may be shorter than the stored
    // order.
    for (int32_t id : order)
        if (auto group = Group::getGroupByGroupID(id))
            groups_.push_back(GroupItemData::initWithId(group->groupID, group->groupName));
    groups_.push_back(GroupItemData::createUngroup());
    auto members = GroupedContactsModel::pseudoSingletonInstance();
    // A group id of -1 in the members model means that none is chosen yet. The default is the
    // first group in the address book's order, which need not be the first row.
    if (!addressBook.empty() && members->group_id() == -1) members->changeGroupId(addressBook.front(), false);
    // Must come after the rows are built, since the index is looked up in them. No reload is asked
    // for, as the members model already holds this group id.
    updateCurrentIndex(getIndexById(members->group_id()), false);
}

// The saved order is kept for the groups that remain. With saved ids 4, 7, 9 and address-book ids
// 4, 9, group 7 is deleted from the store and the order is read again; if nothing was deleted, the
// saved list is returned without a second read.
GroupModel::Ids GroupModel::equalArray(const Ids& saved, const Ids& addressBook) {
    bool deleted = false;
    for (int32_t id : saved)
        if (std::find(addressBook.begin(), addressBook.end(), id) == addressBook.end()) {
            ContactGroupDBA::deleteGroup(id);
            deleted = true;
        }
    return deleted ? ContactGroupDBA::getAllGroups().value_or(Ids{}) : saved;
}

bool GroupModel::isGroupExisted(const std::string& name) const {
    return std::any_of(groups_.begin(), groups_.end(), [&](const auto& g) { return g->group_name == name; });
}

bool GroupModel::isExchangeType() const { return Group::isExchangeType(); }
bool GroupModel::isMobileType() const { return Group::isMobileType(); }

int32_t GroupModel::addGroup(const std::string& name) {
    const int32_t id = Group::addNewGroupByGroupName(name);
    // Stops before the store and the list are touched, so a refused group leaves no trace and
    // posts nothing.
    if (id <= 0) return id;
    ContactGroupDBA::addGroup(id);
    // The new row goes just before the ungrouped one, which has to stay last. With three rows the
    // index is 2; after the insert there are four, and 4 - 2 selects the same row 2 below.
    const auto index = static_cast<int32_t>(groups_.empty() ? 0 : groups_.size() - 1);
    groups_.insert(groups_.begin() + index, GroupItemData::initWithId(id, name));
    platform::Value::Dictionary added;
    added[KEY_GROUP_MODEL_ADDED] = platform::Value(static_cast<int64_t>(id));
    post(N_GROUP_MODEL_ADDED, platform::Value(std::move(added)));
    post(N_GROUP_MODEL_CHANGED, payload(KEY_GROUP_MODEL_CHANGED, NotiGroupChangeData::initWithGroupIndex(index, 0)));
    updateCurrentIndex(static_cast<int32_t>(groups_.size()) - 2, true);
    return id;
}

void GroupModel::deleteGroup(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(groups_.size())) return;
    const auto count = static_cast<int32_t>(groups_.size());
    // Picks the row to select in terms of the list after the removal. With four rows, deleting
    // selected row 1 keeps 1, now the following group; deleting selected row 2 gives 1, so the
    // selection does not fall on the ungrouped row. If row 3 is selected and row 1 goes, 2 still
    // points at the same group.
    int32_t next = current_index_;
    if (current_index_ == index) {
        if (index >= count - 2 && index > 0) next = index - 1;
    } else if (current_index_ > index) {
        next = current_index_ - 1;
    }
    // Read before the erase, because afterwards the index belongs to another row or to none.
    const int32_t groupID = groups_[static_cast<size_t>(index)]->group_id;
    groups_.erase(groups_.begin() + index);
    (void)Group::deleteGroupByGroupID(groupID);  // the list reloads from the store
    ContactGroupDBA::deleteGroup(groupID);
    post(N_GROUP_MODEL_CHANGED, payload(KEY_GROUP_MODEL_CHANGED, NotiGroupChangeData::initWithGroupIndex(next, 1)));
    post(N_GROUP_NODE_DELETED,
         payload(KEY_GROUP_NODE_DELETED, NotiPersonGroupChangeData::initWithGroupContact(groupID, 0, 1)));
    // The reload is needed even when the index stays the same: the row now holds a different
    // group, and no index change is posted in that case.
    updateCurrentIndex(next, true);
}

// The address book decides first; if it refuses, the row keeps its old name and nothing is posted.
bool GroupModel::renameGroup(int32_t groupID, const std::string& name) {
    const bool renamed = Group::editGroupName(groupID, name);
    if (!renamed) return false;
    const int32_t index = getIndexById(groupID);
    // The lookup answers 0 for an empty list, so this test keeps the access within bounds.
    if (index < static_cast<int32_t>(groups_.size())) {
        groups_[static_cast<size_t>(index)]->group_name = name;
        post(N_GROUP_MODEL_CHANGED,
             payload(KEY_GROUP_MODEL_CHANGED, NotiGroupChangeData::initWithGroupIndex(index, 2)));
        // Renaming also selects the renamed group; when it is selected already, its members are
        // not reloaded.
        if (current_index_ != index) updateCurrentIndex(index, true);
    }
    return true;
}

void GroupModel::moveGroupFrom(int32_t from, int32_t to) {
    const auto count = static_cast<int32_t>(groups_.size());
    if (from < 0 || from >= count || to < 0 || to >= count) return;
    auto item = groups_[static_cast<size_t>(from)];
    groups_.erase(groups_.begin() + from);
    // The target is the row's final position, since the insert follows the erase. Moving 0 to 2 in
    // A, B, C, D gives B, C, A, D; a target of the last row inserts at the end.
    groups_.insert(groups_.begin() + to, item);
    Ids order;
    for (const auto& g : groups_) order.push_back(g->group_id);
    ContactGroupDBA::resetGroups(order);
    post(N_GROUP_MODEL_REORDERED);
    updateCurrentIndex(to, true);
}

void GroupModel::saveSortedGroups() {
    Ids order;
    // Leaves out the last row, the ungrouped one. Writing the bound as i + 1 also keeps an empty
    // list from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < groups_.size(); ++i) order.push_back(groups_[i]->group_id);
    ContactGroupDBA::resetGroups(order);
}

// The index is stored before posting and reloading, because getCurrentGroupId reads it. It is not
// range-checked here; an index outside the list hands the members model -1.
void GroupModel::updateCurrentIndex(int32_t index, bool reload) {
    if (index != current_index_) {
        current_index_ = index;
        platform::Value::Dictionary info;
        info[KEY_GROUP_MODEL_INDEX] = platform::Value(static_cast<int64_t>(index));
        post(N_GROUP_MODEL_INDEX_CHANGED, platform::Value(std::move(info)));
    }
    if (reload) GroupedContactsModel::pseudoSingletonInstance()->changeGroupId(getCurrentGroupId(), true);
}

int32_t GroupModel::getCurrentGroupId() const {
    if (current_index_ < 0 || current_index_ >= static_cast<int32_t>(groups_.size())) return -1;
    return groups_[static_cast<size_t>(current_index_)]->group_id;
}

// An unknown id also answers 0, the same as the first row, so the result alone does not show that
// the group is in the list.
int32_t GroupModel::getIndexById(int32_t groupID) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->group_id == groupID) return static_cast<int32_t>(i);
    return 0;
}

std::optional<std::string> GroupModel::getGroupNameById(int32_t groupID) const {
    if (groups_.empty()) return std::nullopt;
    return groups_[static_cast<size_t>(getIndexById(groupID))]->group_name;
}
