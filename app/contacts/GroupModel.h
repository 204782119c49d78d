#pragma once
// The shared, ordered list of contact groups the group pages show: the address-book
// groups in the user's order, then "Ungrouped". It is the one place where groups are
// created, renamed, deleted and reordered; each change reaches the address book, the
// group store and the list, is announced, and hands the chosen group to the members
// model. Used on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class ContactCacheDataModel;

inline constexpr const char* N_GROUP_MODEL_ADDED = "N_GROUP_MODEL_ADDED";
inline constexpr const char* N_GROUP_MODEL_CHANGED = "N_GROUP_MODEL_CHANGED";
inline constexpr const char* N_GROUP_MODEL_REORDERED = "N_GROUP_MODEL_REORDERED";
inline constexpr const char* N_GROUP_MODEL_INDEX_CHANGED = "N_GROUP_MODEL_INDEX_CHANGED";
inline constexpr const char* N_GROUP_NODE_DELETED = "N_GROUP_NODE_DELETED";
inline constexpr const char* KEY_GROUP_MODEL_CHANGED = "KEY_GROUP_MODEL_CHANGED";
// N_GROUP_MODEL_ADDED's payload: the new group's id (a number).
inline constexpr const char* KEY_GROUP_MODEL_ADDED = "KEY_GROUP_MODEL_ADDED";
inline constexpr const char* KEY_GROUP_NODE_DELETED = "KEY_GROUP_NODE_DELETED";
inline constexpr const char* KEY_GROUP_MODEL_INDEX = "KEY_GROUP_MODEL_INDEX";

class GroupItemData {
public:
    static std::shared_ptr<GroupItemData> createUngroup();
    static std::shared_ptr<GroupItemData> initWithId(int32_t groupID, std::string name);
    int32_t group_id = -1;
    std::string group_name;
};

// 0 a group was added, 1 deleted, 2 renamed.
class NotiGroupChangeData : public platform::Record {
public:
    NotiGroupChangeData(int32_t index, int32_t changeType) : index_(index), changeType_(changeType) {}
    static std::shared_ptr<NotiGroupChangeData> initWithGroupIndex(int32_t index, int32_t changeType) {
        return std::make_shared<NotiGroupChangeData>(index, changeType);
    }
    int32_t group_index() const { return index_; }
    int32_t change_type() const { return changeType_; }
    std::string className() const override { return "NotiGroupChangeData"; }
    platform::Value::Dictionary encodeFields() const override {
        return {{"group_index", platform::Value(static_cast<int64_t>(index_))},
                {"change_type", platform::Value(static_cast<int64_t>(changeType_))}};
    }

private:
    const int32_t index_;
    const int32_t changeType_;
};

class GroupModel {
public:
    using Ids = std::vector<int32_t>;
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;

    static std::shared_ptr<GroupModel> pseudoSingletonInstance();
    static void resetForTesting();
    static Contacts getAllMemebersNotInGroup(int32_t groupID);

    const std::vector<std::shared_ptr<GroupItemData>>& groups() const { return groups_; }
    int32_t current_index() const { return current_index_; }

    void loadSortedGroups();
    static Ids equalArray(const Ids& saved, const Ids& addressBook);
    bool isGroupExisted(const std::string& name) const;
    bool isExchangeType() const;
    bool isMobileType() const;
    // The new group's id; 0 or less when the address book refused it.
    int32_t addGroup(const std::string& name);
    void deleteGroup(int32_t index);
    [[nodiscard]] bool renameGroup(int32_t groupID, const std::string& name);
    void moveGroupFrom(int32_t from, int32_t to);
    void saveSortedGroups();
    void updateCurrentIndex(int32_t index, bool reload);
    int32_t getCurrentGroupId() const;
    int32_t getIndexById(int32_t groupID) const;
    std::optional<std::string> getGroupNameById(int32_t groupID) const;

private:
    std::vector<std::shared_ptr<GroupItemData>> groups_;
    int32_t current_index_ = -1;
};
