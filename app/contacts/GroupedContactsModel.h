/*
 * Declares the rows, the change payload and the model through which pages follow one group. Pages
 * read the list and its summary through accessors and learn of changes by notification name, then
 * read again. Membership changes made elsewhere come in as a NotiPersonGroupChangeData record
 * under KEY_GROUP_ID. The static operations touch only the stored memberships, while their
 * instance counterparts also bring the list up to date.
 */
#pragma once
// The shared model of the chosen group's members: cached contacts sorted by index letter,
// each with a check mark, and a summary of the marks. The chosen group may be
// "Ungrouped" (kUngroupedGroupID): the contacts in no group of the store. Its class
// operations are how pages add contacts to groups and remove them: each writes the
// address-book group and the group store.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/foundation/Value.h"

class ContactCacheDataModel;

// Listened to as well as posted by the model: a post with a NotiPersonGroupChangeData record
// drives the list, while the static add operations post it bare.
inline constexpr const char* N_PERSON_GROUP_CHANGE = "N_PERSON_GROUP_CHANGE";
// Follows a rebuild of the list, and also a person's update or a new ungrouped contact, so it does
// not always mean that the rows were replaced.
inline constexpr const char* N_GROUP_MEMBER_MODEL_RELOADED = "N_GROUP_MEMBER_MODEL_RELOADED";
// Posted after rows were removed, once for a batch.
inline constexpr const char* N_GROUP_MEMBER_MODEL_MEMBERS_CHANGED = "N_GROUP_MEMBER_MODEL_MEMBERS_CHANGED";
// Tells that the summary code was set, not which row changed; checking a second row of five keeps
// the code at 3 and is not announced.
inline constexpr const char* N_GROUP_MEMBER_MODEL_MEMBERS_CHECK_CHANGED = "N_GROUP_MEMBER_MODEL_MEMBERS_CHECK_CHANGED";
// Dictionary key of the whole NotiPersonGroupChangeData record, not of a bare id; without it the
// model's handler returns early.
inline constexpr const char* KEY_GROUP_ID = "KEY_GROUP_ID";
// A second name for the catalogue's key, so the constructor's read and changeGroupId's write reach
// the same setting.
inline constexpr const UserDefaultsKeyLong& kCurrentCheckedGroupIDKey = UserDefaultsCatalogue::kCurrentCheckedGroupId;
// Reserved value that sends a reload to the ungrouped query instead of a group's member list; no
// real group may use it.
inline constexpr int32_t kUngroupedGroupID = 65535;

// One row of the list. It shares the contact object it was given, while the check mark belongs to
// the row and is lost when a new row replaces it.
class GroupMemberData {
public:
    static std::shared_ptr<GroupMemberData> initWithPerson(std::shared_ptr<ContactCacheDataModel> person);
    std::shared_ptr<ContactCacheDataModel> cache_item_data;
    bool is_checked = false;
};

// A change of membership: 0 added, 1 removed (personID 0 when a whole group went).
class NotiPersonGroupChangeData : public platform::Record {
public:
    // The three values are fixed at construction, so the record can be read from several threads
    // without a lock.
    NotiPersonGroupChangeData(int32_t groupID, int32_t personID, int32_t changeType)
        : groupID_(groupID), personID_(personID), changeType_(changeType) {}
    static std::shared_ptr<NotiPersonGroupChangeData> initWithGroupContact(int32_t groupID, int32_t personID,
                                                                           int32_t changeType) {
        return std::make_shared<NotiPersonGroupChangeData>(groupID, personID, changeType);
    }
    int32_t groupID() const { return groupID_; }
    int32_t personID() const { return personID_; }
    int32_t change_type() const { return changeType_; }
    std::string className() const override { return "NotiPersonGroupChangeData"; }
    // The ids are widened to 64 bits for Value; the field names are part of the encoded form, so
    // renaming one changes what a reader finds.
    platform::Value::Dictionary encodeFields() const override {
        return {{"groupID", platform::Value(static_cast<int64_t>(groupID_))},
                {"personID", platform::Value(static_cast<int64_t>(personID_))},
                {"change_type", platform::Value(static_cast<int64_t>(changeType_))}};
    }

private:
    const int32_t groupID_;
    const int32_t personID_;
    const int32_t changeType_;
};

// Must be owned by a shared_ptr, since the observers and the synchronisation handler obtain their
// pointers from enable_shared_from_this.
class GroupedContactsModel : public std::enable_shared_from_this<GroupedContactsModel> {
public:
    using Ids = std::vector<int32_t>;
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;

    static std::shared_ptr<GroupedContactsModel> pseudoSingletonInstance();
    // Drops the shared model (tests).
    static void resetForTesting();

    // The two-argument forms write the stores for a given group; the one-argument forms below use
    // the chosen group and reload the list as well.
    static void addMemberById(int32_t personID, int32_t groupID);
    static void addMemberOnMainThreadById(int32_t personID, int32_t groupID);
    static void addMembersById(int32_t personID, int32_t groupID);
    static void addMembers(const Ids& personIDs, int32_t groupID);
    static void deleteMemberById(int32_t personID, int32_t groupID);

    // Constructing a model directly gives one that hears no notifications; pseudoSingletonInstance
    // is where observing starts.
    GroupedContactsModel();
    ~GroupedContactsModel();

    void changeGroupId(int32_t groupID, bool reload);
    void reloadGroupMembers();
    void addMemberById(int32_t personID);
    void addMembers(const Ids& personIDs);
    size_t removeMember(int32_t personID);
    size_t removeMembers(const Ids& personIDs);
    void updateMember(int32_t personID);
    void setAllMembersChecked(bool checked);
    void setMemersChecked(bool checked, const Ids& personIDs);
    void setMemerChecked(bool checked, int32_t personID);
    Ids getMemberIds() const;
    Ids getCheckedMemberIds() const;
    size_t getMembersCount() const { return members_array_.size(); }
    size_t getCheckedMembersCount() const;
    Contacts getMembersNotInCurrentGroup() const;
    Contacts innerGetMembersInGroup() const;
    Contacts innerGetMembersUngrouped() const;
    Ids getMembersIDUngrouped() const;
    void innerAddMemberById(int32_t personID);
    bool innerAddMemberToCacheById(int32_t personID);
    void innerAddMemberToCache(std::shared_ptr<GroupMemberData> member);
    size_t innerRemoveMember(int32_t personID);
    void innerSetMemerChecked(bool checked, int32_t personID);
    int32_t innerCalculateMembersCheckStatus() const;
    void innerPostCheckedUpdateNotification();
    void innerPostCheckedUpdateNotificationIfNessary();
    int getMemberIndexById(int32_t personID) const;
    // Answers from the loaded rows, not from the store, so a member without a cached contact
    // counts as absent.
    bool checkMemberIsAlreadyInGroup(int32_t personID) const { return getMemberIndexById(personID) >= 0; }

    int32_t group_id() const { return group_id_; }
    // Refers to the live vector: a reload or removal invalidates iterators, so copy it before
    // calling anything that changes the list.
    const std::vector<std::shared_ptr<GroupMemberData>>& members_array() const { return members_array_; }
    int32_t members_check_status() const { return members_check_status_; }

    void onNotiPersonDataChanged(const platform::Notification& notification);
    void onNotiPersonChangeGroup(const platform::Notification& notification);
    void onNotiGroupSynchronized();

private:
    void observe();
    // The -1 is a placeholder that the constructor overwrites with the saved id.
    int32_t group_id_ = -1;
    std::vector<std::shared_ptr<GroupMemberData>> members_array_;
    // Last summary announced or computed by a reload; later changes are compared with it to decide
    // whether to post.
    int32_t members_check_status_ = 0;
    std::vector<platform::NotificationCenter::Token> tokens_;
};
