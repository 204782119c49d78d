#pragma once
// The group store of data.sqlite: `contact_group` keeps the display order of the
// address-book groups (ascending row_id), `group_member` a copy of their memberships,
// source 0 for those the address book holds too, 1 for those only this store is sure of.
// Single operations run on the foreground connection; the merge and the copy on a
// connection of their own, each as one transaction. Every id is bound, never written
// into SQL. Queries answer nothing when their statement cannot be prepared.
#include <cstdint>
#include <optional>
#include <vector>

class ContactGroupDBA {
public:
    using Ids = std::vector<int32_t>;

    [[nodiscard]] static std::optional<Ids> getAllGroups();
    [[nodiscard]] static std::optional<Ids> getMembersInGroup(int32_t groupID);
    // A source below 0 excepts nothing.
    [[nodiscard]] static std::optional<Ids> getMembersInGroup(int32_t groupID, int32_t exceptSource);
    // One id per membership row: a person in two groups is listed twice.
    [[nodiscard]] static std::optional<Ids> getAllMembersInAllGroups();
    [[nodiscard]] static std::optional<Ids> getMemberGroups(int32_t personID);

    // A known id keeps its place; a new one is appended.
    static void addGroup(int32_t groupID);
    static void addGroups(const Ids& groupIDs);
    static void addGroupInner(int32_t groupID);
    static void deleteGroup(int32_t groupID);
    // A person already in the group keeps his row and its source.
    static void addGroupMember(int32_t personID, int32_t sourceType, int32_t groupID);
    static void addGroupMembers(const Ids& personIDs, int32_t sourceType, int32_t groupID);
    static void innerAddGroupMember(int32_t personID, int32_t sourceType, int32_t groupID);
    static void deleteGroupMember(int32_t personID, int32_t groupID);
    static void innerDeleteGroupMember(int32_t personID, int32_t groupID);
    static void deleteGroupMembers(const Ids& personIDs, int32_t groupID);
    // The order becomes the given ids, a repeated id at its first place; members untouched.
    static void resetGroups(const Ids& groupIDs);

    // Groups that left the address book lose their order and member rows, new ones are
    // appended in the given order. Nothing changes without a list; an empty list empties
    // both tables. False when nothing was changed because of a failure.
    static bool mergeAddressbookAllGroups(const std::optional<Ids>& addressBookGroupIDs);
    // Rebuilds the source-0 rows from the calling thread's address book. Nothing changes
    // without a list, a reference or access; a person's rows go only when the address
    // book confirms him deleted. One transaction: a failure loses no row.
    [[nodiscard]] static bool copyAddressbookAllGroupMembers(const std::optional<Ids>& addressBookGroupIDs);
};
