/*
 * Checks the group operations that work directly on the address book: creating, renaming and
 * deleting groups, changing their members, sorting them, and finding contacts outside groups.
 * Refusals come back as false, -1 or no value, depending on the call. Failures are armed on the
 * address book device and hit the next matching save or rename, which also shows whether a call
 * tries to save at all. What was really saved is checked through a separately opened book.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/tests/CacheFixture.h"
#include "app/contacts/tests/ContactFixture.h"
#include "platform/foundation/Device.h"

namespace {

using Ids = std::vector<int32_t>;

class GroupOperationsTest : public CacheTest {
protected:
    // Sets first and last name apart, because the order of members depends on which of them comes
    // first.
    static int32_t person(const std::string& first, const std::string& last) {
        return addPerson([&](ab::Person& p) {
            p.setText(ab::kPersonFirstNameProperty, first);
            p.setText(ab::kPersonLastNameProperty, last);
        });
    }
    // A group that cannot be read gives an empty list here, the same as a group without members.
    static Ids memberIDs(int32_t group) {
        Ids ids;
        const auto members = Group::getMemberListByGroupID(group);
        for (const auto& m : members.value_or(GroupDBA::Contacts{})) ids.push_back(m->personID);
        return ids;
    }
    // For answers whose order is not part of what is tested.
    static Ids sorted(Ids ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(GroupOperationsTest, CreateRenameDeleteAndUnnamedGroups) {
    EXPECT_EQ(Group::addNewGroupByGroupName(""), -1);
    EXPECT_EQ(Group::addNewGroupByGroupName(std::nullopt), -1);
    EXPECT_TRUE(Group::getAllGroupIDs().empty());

    const int32_t friends = Group::addNewGroupByGroupName("Friends");
    ASSERT_GT(friends, 0);
    auto book = ab::AddressBookDevice::outsideBook();
    // Group refuses to make a group without a name, so this one is created in the address book
    // directly.
    auto unnamed = book->createGroupInSource(book->allSources().front());
    ASSERT_TRUE(book->addRecord(unnamed) && book->save());

    // The unnamed group is left out of the list of groups, but its id does appear in the list of
    // ids.
    const auto groups = Group::getAllGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->groupName, "Friends");
    EXPECT_EQ(Group::getAllGroupIDs(), (Ids{friends, unnamed->recordID()}));

    ab::AddressBookDevice::failNextRenames();
    EXPECT_FALSE(Group::editGroupName(friends, "Pals")) << "a rename that cannot set the name fails";
    // This time the name can be set but not saved. "Friends" in the next check shows that the
    // unsaved name is not left behind.
    ab::AddressBookDevice::failNextSaves();
    EXPECT_FALSE(Group::editGroupName(friends, "Pals"));
    EXPECT_EQ(Group::getGroupByGroupID(friends)->groupName, "Friends");
    EXPECT_FALSE(Group::editGroupName(friends, ""));
    EXPECT_TRUE(Group::editGroupName(friends, "Pals"));
    // A newly opened book sees only saved data, so the new name has reached the store.
    EXPECT_EQ(ab::AddressBookDevice::outsideBook()->groupWithRecordID(friends)->name(), "Pals");

    EXPECT_FALSE(Group::getGroupByGroupID(0));
    EXPECT_FALSE(Group::deleteGroupByGroupID(-3));
    EXPECT_TRUE(Group::deleteGroupByGroupID(friends));
    EXPECT_FALSE(Group::deleteGroupByGroupID(friends));
    EXPECT_EQ(Group::getAllGroupIDs(), Ids{unnamed->recordID()});
}

TEST_F(GroupOperationsTest, MembersAddAndRemove) {
    const int32_t ann = person("Ann", "Zhu");
    const int32_t bob = person("Bob", "Yang");
    const int32_t group = Group::addNewGroupByGroupName("Team");
    EXPECT_TRUE(Group::addMemberOfGroup(group, ann));
    // One armed failure counts the saves: adding Ann again does not use it up, adding Bob does,
    // and the second try for Bob succeeds.
    ab::AddressBookDevice::failNextSaves();
    EXPECT_FALSE(Group::addMemberOfGroup(group, ann)) << "already a member: no save is tried";
    EXPECT_FALSE(Group::addMemberOfGroup(group, bob)) << "the armed failure is still there for this save";
    EXPECT_TRUE(Group::addMemberOfGroup(group, bob)) << "a failed save leaves nothing pending";
    EXPECT_FALSE(Group::addMemberOfGroup(group, 9999));
    EXPECT_FALSE(Group::addMemberOfGroup(0, ann));
    // Neither id adds anyone, Ann being a member and 9999 unknown, but the call answers true where
    // a single add answers false for each. Only an empty list is refused.
    EXPECT_TRUE(Group::addMultiMemberOfGroup(group, Ids{ann, 9999})) << "the multi-add still saves";
    EXPECT_FALSE(Group::addMultiMemberOfGroup(group, Ids{}));
    EXPECT_EQ(Group::getMemberIDListByGroupID(group), (Ids{ann, bob}));

    EXPECT_TRUE(Group::removeMemberOfGroup(group, ann));
    EXPECT_FALSE(Group::removeMemberOfGroup(group, ann));
    // Ann is already out, and the call still succeeds by removing Bob.
    EXPECT_TRUE(Group::removeMultiMemberOfGroup(group, Ids{bob, ann}));
    // A group without members gives an empty list, while an invalid group id gives no value at
    // all.
    EXPECT_EQ(Group::getMemberIDListByGroupID(group), Ids{});
    EXPECT_FALSE(Group::getMemberIDListByGroupID(-1));
}

TEST_F(GroupOperationsTest, MemberOrderFollowsVersionAndNameFormat) {
    const int32_t ann = person("Ann", "Zhu");
    const int32_t bob = person("Bob", "Yang");
    const int32_t group = Group::addNewGroupByGroupName("Team");
    ASSERT_TRUE(Group::addMultiMemberOfGroup(group, Ids{bob, ann}));
    ab::AddressBookDevice::setCompositeNameFormat(ab::CompositeNameFormat::LastNameFirst);
    struct Case {
        const char* version;
        Ids expected;
    };
    // With last names first, Yang comes before Zhu, so 8.4 gives Bob, Ann. On 6.1 the order is
    // Ann, Bob in spite of that setting.
    for (const auto& c : {Case{"6.1", {ann, bob}}, Case{"8.4", {bob, ann}}}) {
        SCOPED_TRACE(c.version);
        platform::Device::setSystemVersion(c.version);
        EXPECT_EQ(memberIDs(group), c.expected);
    }
    // The version is still 8.4 from the last case, so the new order comes from the name format
    // alone: Ann before Bob.
    ab::AddressBookDevice::setCompositeNameFormat(ab::CompositeNameFormat::FirstNameFirst);
    EXPECT_EQ(memberIDs(group), (Ids{ann, bob}));
}

TEST_F(GroupOperationsTest, ContactsOutsideGroups) {
    const int32_t ann = addNamed("Ann", {{std::nullopt, platform::Value("13800138000")}});
    const int32_t bob = addNamed("Bob", {{std::nullopt, platform::Value("13800138001")}});
    const int32_t cid = addNamed("Cid", {{std::nullopt, platform::Value("13800138002")}});
    // Loads the contacts once all three are in the address book, before they are compared with the
    // groups.
    load();
    const int32_t one = Group::addNewGroupByGroupName("One");
    const int32_t two = Group::addNewGroupByGroupName("Two");
    ASSERT_TRUE(Group::addMemberOfGroup(one, ann));
    ASSERT_TRUE(Group::addMemberOfGroup(two, bob));
    EXPECT_EQ(sorted(Group::getAllMembersIDUnGrouped()), Ids{cid});
    EXPECT_EQ(Group::getAllContractNotInGroup().size(), 1u);
    // Bob is in the other group and still counts here: only members of the given group are left
    // out, while the ungrouped list above leaves out members of every group.
    EXPECT_EQ(sorted(*Group::getAllContractIDsBesideGroup(one)), (Ids{bob, cid}));
    EXPECT_FALSE(Group::getAllContractIDsBesideGroup(0));
}

TEST_F(GroupOperationsTest, SourcesAndDirectFileOperations) {
    EXPECT_FALSE(Group::isExchangeType());
    ASSERT_NE(ab::AddressBookDevice::addSource(ab::SourceType::Exchange, "Work"), ab::kInvalidRecordID);
    // The wrapper is reset after the source has been added, so that the type is worked out again
    // with the new source present.
    ZVAddressBookWrapper::resetForTesting();
    EXPECT_TRUE(Group::isExchangeType()) << "an Exchange source without groups";
    EXPECT_FALSE(Group::isMobileType());
    // With this answer false, the direct operations below decline: no group or member is created,
    // and the highest group id is -1.
    EXPECT_FALSE(GroupDBA::isJailBreak());
    EXPECT_FALSE(GroupDBA::createGroupByGroupName("x"));
    EXPECT_EQ(GroupDBA::getMaxGroupId(), -1);
    EXPECT_FALSE(GroupDBA::createGroupMembers(1, 1));
}

}  // namespace
