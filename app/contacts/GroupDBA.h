#pragma once
// Address-book groups: reading and changing groups and their members through the
// address book, and the façade (Group) the group models call. Operations without a
// reference use the calling thread's (ZVAddressBookWrapper); every change is saved
// before the operation answers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contacts/AddressBookTypes.h"
#include "platform/addressbook/ABGroup.h"

class ContactCacheDataModel;

using ABGroupRef = std::shared_ptr<platform::ab::GroupRecord>;

class GroupDataModel {
public:
    int32_t groupID = -1;
    std::string groupName;
    int32_t memberCount = 0;
    // Valid only on the thread of the reference that produced it.
    ABGroupRef groupRecord;
    ABAddressBookRef addressBook;

    // The members at cache depth in the address book's member order; nothing without a
    // record or member list.
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<ContactCacheDataModel>>> getMemberListByGroup() const;
};

class GroupDBA {
public:
    using Ids = std::vector<int32_t>;
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    using Groups = std::vector<std::shared_ptr<GroupDataModel>>;

    // Groups with a name, in the address book's order.
    static Groups getAllGroups();
    // Every group id, named or not.
    static Ids getAllGroupIDs();
    static Ids getAllGroupIDs(const ABAddressBookRef& addressBook);
    static std::shared_ptr<GroupDataModel> getGroupByGroupID(int32_t groupID);
    static std::shared_ptr<GroupDataModel> SetGroupInfoByRecord(const ABGroupRef& group,
                                                                const ABAddressBookRef& addressBook);
    static int32_t getGroupIDByRecord(const ABGroupRef& group);
    static int32_t getMembercountOfGroup(const ABGroupRef& group, const ABAddressBookRef& addressBook);
    [[nodiscard]] static std::optional<Ids> getMemberIDListByGroup(const ABGroupRef& group,
                                                                   const ABAddressBookRef& addressBook);
    [[nodiscard]] static std::optional<Ids> getMemberIDListByGroupID(int32_t groupID);
    [[nodiscard]] static std::optional<Ids> getMemberIDListByGroupID(int32_t groupID,
                                                                     const ABAddressBookRef& addressBook);
    // Sorted by the device's name format from system version 7.0, by first name below.
    [[nodiscard]] static std::optional<Contacts> getMemberListByGroup(const ABGroupRef& group,
                                                                      const ABAddressBookRef& addressBook);
    [[nodiscard]] static std::optional<Contacts> getMemberListByGroup(const ABGroupRef& group,
                                                                      const ABAddressBookRef& addressBook,
                                                                      uint32_t sortOrdering);
    [[nodiscard]] static std::optional<Contacts> getMemberListByGroupID(int32_t groupID);
    static bool isExistsMemberOfGroup(const ABGroupRef& group, const ABRecordRef& person,
                                      const ABAddressBookRef& addressBook);
    // Cached contacts in no group, or beside one group; no meaningful order.
    static Ids getAllContractIDsNotInGroup();
    static Contacts getAllContractNotInGroup();
    [[nodiscard]] static std::optional<Ids> getAllContractIDsBesideGroup(int32_t groupID);
    [[nodiscard]] static std::optional<Contacts> getAllContractBesideGroup(int32_t groupID);

    // The new group's id, or -1.
    static int32_t addNewGroupByGroupName(const std::optional<std::string>& name);
    // NO when the name cannot be set (nothing is saved then), else the save's answer.
    static bool editGroupName(int32_t groupID, const std::optional<std::string>& name);
    // NO when the removal fails, else the save's answer.
    [[nodiscard]] static bool deleteGroupByGroupID(int32_t groupID);
    [[nodiscard]] static bool addMemberOfGroup(int32_t groupID, int32_t personID);
    [[nodiscard]] static bool addMemberOfGroup(int32_t groupID, int32_t personID, const ABAddressBookRef& addressBook);
    [[nodiscard]] static bool addMultiMemberOfGroup(int32_t groupID, const std::optional<Ids>& personIDs);
    [[nodiscard]] static bool removeMemberOfGroup(int32_t groupID, int32_t personID);
    [[nodiscard]] static bool removeMultiMemberOfGroup(int32_t groupID, const std::optional<Ids>& personIDs);

    static std::optional<platform::ab::SourceRecord> sourceWithType(int type);
    static std::optional<platform::ab::SourceRecord> localSource();
    static std::optional<platform::ab::SourceRecord> exchangeSource();
    static std::optional<platform::ab::SourceRecord> mobileMeSource();

    // The phone's own address-book file is never present here: NO, NO, -1, NO, and no
    // file is touched.
    static bool isJailBreak();
    [[nodiscard]] static bool createGroupByGroupName(const std::string& name);
    static int32_t getMaxGroupId();
    [[nodiscard]] static bool createGroupMembers(int32_t groupID, int32_t memberID);
};

// The façade the group models call; every operation forwards to GroupDBA.
class Group {
public:
    using Ids = GroupDBA::Ids;
    using Contacts = GroupDBA::Contacts;
    static GroupDBA::Groups getAllGroups() { return GroupDBA::getAllGroups(); }
    static Ids getAllGroupIDs() { return GroupDBA::getAllGroupIDs(); }
    static Ids getAllGroupIDs(const ABAddressBookRef& book) { return GroupDBA::getAllGroupIDs(book); }
    static std::shared_ptr<GroupDataModel> getGroupByGroupID(int32_t id) { return GroupDBA::getGroupByGroupID(id); }
    static int32_t addNewGroupByGroupName(const std::optional<std::string>& name) {
        return GroupDBA::addNewGroupByGroupName(name);
    }
    static bool editGroupName(int32_t id, const std::optional<std::string>& name) {
        return GroupDBA::editGroupName(id, name);
    }
    [[nodiscard]] static bool deleteGroupByGroupID(int32_t id) { return GroupDBA::deleteGroupByGroupID(id); }
    [[nodiscard]] static bool addMemberOfGroup(int32_t id, int32_t person) {
        return GroupDBA::addMemberOfGroup(id, person);
    }
    [[nodiscard]] static bool addMemberOfGroup(int32_t id, int32_t person, const ABAddressBookRef& book) {
        return GroupDBA::addMemberOfGroup(id, person, book);
    }
    [[nodiscard]] static bool addMultiMemberOfGroup(int32_t id, const std::optional<Ids>& people) {
        return GroupDBA::addMultiMemberOfGroup(id, people);
    }
    [[nodiscard]] static bool removeMemberOfGroup(int32_t id, int32_t person) {
        return GroupDBA::removeMemberOfGroup(id, person);
    }
    [[nodiscard]] static bool removeMultiMemberOfGroup(int32_t id, const std::optional<Ids>& people) {
        return GroupDBA::removeMultiMemberOfGroup(id, people);
    }
    [[nodiscard]] static std::optional<Ids> getMemberIDListByGroupID(int32_t id) {
        return GroupDBA::getMemberIDListByGroupID(id);
    }
    [[nodiscard]] static std::optional<Ids> getMemberIDListByGroupID(int32_t id, const ABAddressBookRef& book) {
        return GroupDBA::getMemberIDListByGroupID(id, book);
    }
    [[nodiscard]] static std::optional<Contacts> getMemberListByGroupID(int32_t id) {
        return GroupDBA::getMemberListByGroupID(id);
    }
    static Ids getAllMembersIDUnGrouped() { return GroupDBA::getAllContractIDsNotInGroup(); }
    static Ids getAllContractIDsNotInGroup() { return GroupDBA::getAllContractIDsNotInGroup(); }
    static Contacts getAllContractNotInGroup() { return GroupDBA::getAllContractNotInGroup(); }
    [[nodiscard]] static std::optional<Ids> getAllContractIDsBesideGroup(int32_t id) {
        return GroupDBA::getAllContractIDsBesideGroup(id);
    }
    [[nodiscard]] static std::optional<Contacts> getAllContractBesideGroup(int32_t id) {
        return GroupDBA::getAllContractBesideGroup(id);
    }
    static bool isExchangeType() { return GroupDBA::exchangeSource().has_value(); }
    static bool isMobileType() { return GroupDBA::mobileMeSource().has_value(); }
};
