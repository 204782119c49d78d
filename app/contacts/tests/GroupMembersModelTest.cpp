/*
 * Checks the member list of the chosen group: keeping the choice, adding and removing members,
 * ticking them, and following changes to people. A member is recorded both in the address book and
 * in the app's own table, and the two can differ when a save is refused. Changes to people arrive
 * as notifications carrying the person id and the kind of change; the list is updated at once on
 * the main thread and through the main queue from others. Counters from count() show how often the
 * model announces something.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/tests/CacheFixture.h"
#include "app/contacts/tests/ContactFixture.h"
#include "platform/dispatch/Pump.h"

namespace {

using Ids = std::vector<int32_t>;

// Three people are put into the address book before load(), so that they are there to be loaded;
// the model is reset so that no earlier choice remains.
class GroupMembersModelTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        GroupedContactsModel::resetForTesting();
        ann = addNamed("Ann", {{std::nullopt, platform::Value("13800138000")}});
        bob = addNamed("Bob", {{std::nullopt, platform::Value("13800138001")}});
        cid = addNamed("Cid", {{std::nullopt, platform::Value("13800138002")}});
        load();
    }
    void TearDown() override {
        GroupedContactsModel::resetForTesting();
        CacheTest::TearDown();
    }
    // The address book assigns the ids, so they are only valid after SetUp.
    int32_t ann = 0, bob = 0, cid = 0;
};

TEST_F(GroupMembersModelTest, ChosenGroupSurvivesARestart) {
    EXPECT_EQ(GroupedContactsModel::pseudoSingletonInstance()->group_id(), -1);
    GroupedContactsModel::pseudoSingletonInstance()->changeGroupId(42, false);
    // Drops the instance in memory, so the 42 read back can only come from what was stored. Before
    // any choice the id is -1.
    GroupedContactsModel::resetForTesting();
    EXPECT_EQ(GroupedContactsModel::pseudoSingletonInstance()->group_id(), 42);
}

TEST_F(GroupMembersModelTest, RefusedAddIsKeptWithSourceOneAndStillAnnounced) {
    const int32_t group = Group::addNewGroupByGroupName("Team");
    auto changes = count(N_PERSON_GROUP_CHANGE);
    GroupedContactsModel::addMemberById(ann, group);
    // Armed after Ann has been added, so only Bob's save is refused.
    ab::AddressBookDevice::failNextSaves();
    GroupedContactsModel::addMemberById(bob, group);
    EXPECT_EQ(*changes, 2);
    EXPECT_EQ(ContactGroupDBA::getMembersInGroup(group, 0), Ids{bob}) << "bob is held with source 1";
    // The app's table knows both people while the address book below has only Ann, so the refused
    // add is not lost.
    EXPECT_EQ(ContactGroupDBA::getMembersInGroup(group), (Ids{ann, bob}));
    EXPECT_EQ(Group::getMemberIDListByGroupID(group), Ids{ann});
}

TEST_F(GroupMembersModelTest, CheckSummaryIsAnnouncedOncePerChange) {
    const int32_t group = Group::addNewGroupByGroupName("Team");
    GroupedContactsModel::addMembers({ann, bob, cid}, group);
    auto model = GroupedContactsModel::pseudoSingletonInstance();
    model->changeGroupId(group, true);
    ASSERT_EQ(model->getMemberIds(), (Ids{ann, bob, cid}));
    // The summary is 1 with nothing ticked, 3 with some ticked (Ann of three) and 2 with all
    // ticked.
    EXPECT_EQ(model->members_check_status(), 1);
    auto checks = count(N_GROUP_MEMBER_MODEL_MEMBERS_CHECK_CHANGED);
    model->setMemerChecked(true, ann);
    EXPECT_EQ(model->members_check_status(), 3);
    EXPECT_EQ(*checks, 1);
    // Two members change in one call, yet the summary moves once, from 3 to 2, and is announced
    // once.
    model->setMemersChecked(true, {bob, cid});
    EXPECT_EQ(model->members_check_status(), 2);
    EXPECT_EQ(*checks, 2);
    EXPECT_EQ(model->getCheckedMemberIds(), (Ids{ann, bob, cid}));

    auto changed = count(N_GROUP_MEMBER_MODEL_MEMBERS_CHANGED);
    // The answer is the number of members left: still 3 for an unknown id, then 2 once Bob is out.
    EXPECT_EQ(model->removeMember(9999), 3u) << "no member: nothing changes";
    EXPECT_EQ(*changed, 0);
    EXPECT_EQ(model->removeMember(bob), 2u);
    EXPECT_EQ(*changed, 1);
    EXPECT_EQ(ContactGroupDBA::getMembersInGroup(group), (Ids{ann, cid}));
}

TEST_F(GroupMembersModelTest, UngroupedLeavesOutMembersAndTakesNewContactsAtTheEnd) {
    ContactGroupDBA::addGroupMember(ann, 1, 7);
    ContactGroupDBA::addGroupMember(ann, 1, 8);
    auto model = GroupedContactsModel::pseudoSingletonInstance();
    model->changeGroupId(kUngroupedGroupID, true);
    EXPECT_EQ(model->getMemberIds(), (Ids{bob, cid})) << "a contact in two groups is left out";

    auto reloads = count(N_GROUP_MEMBER_MODEL_RELOADED);
    // An id apart from those of the fixture. "Abe" would sort before "Bob", so finding him last
    // shows that the list is not sorted again.
    const int32_t abe = 500;
    // The record enters the cache before the post, so a listener that looks the person up can find
    // it.
    ContactCacheDataManager::instance()->addItemByID(record(abe, "Abe", {"13800138009"}));
    platform::Value::Dictionary info;
    info[KEY_PERSON_CHANGED] =
        platform::Value(std::shared_ptr<platform::Record>(NotiPersonChangeData::initWithPersonIdChangeType(abe, 0)));
    // Posted on the test's own thread, the change is already in the list when post returns; no
    // pump is needed.
    platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED, nullptr, platform::Value(info));
    EXPECT_EQ(model->getMemberIds(), (Ids{bob, cid, abe})) << "joins the end, unsorted";
    EXPECT_EQ(*reloads, 1);

    model->changeGroupId(7, true);
    const int32_t eve = 501;
    ContactCacheDataManager::instance()->addItemByID(record(eve, "Eve", {"13800138008"}));
    info[KEY_PERSON_CHANGED] =
        platform::Value(std::shared_ptr<platform::Record>(NotiPersonChangeData::initWithPersonIdChangeType(eve, 0)));
    platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED, nullptr, platform::Value(info));
    EXPECT_EQ(model->getMemberIds(), Ids{}) << "another group takes no new contact";
}

// A deletion saved on a worker thread reaches the member list, which pages read on the
// main thread, only when the main queue runs.
TEST_F(GroupMembersModelTest, ChangesPostedOffTheMainThreadReachTheListOnTheMainQueue) {
    const int32_t group = Group::addNewGroupByGroupName("Team");
    GroupedContactsModel::addMembers({ann, bob}, group);
    auto model = GroupedContactsModel::pseudoSingletonInstance();
    model->changeGroupId(group, true);
    ASSERT_EQ(model->getMemberIds(), (Ids{ann, bob}));
    // Bob's id is copied into the thread, which therefore does not touch the fixture. Change type
    // 1 reports a deletion, where the new contacts above used 0.
    std::thread saver([id = bob] {
        platform::Value::Dictionary info;
        info[KEY_PERSON_CHANGED] =
            platform::Value(std::shared_ptr<platform::Record>(NotiPersonChangeData::initWithPersonIdChangeType(id, 1)));
        platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED, nullptr, platform::Value(info));
    });
    // Joining first makes sure the post has finished, so the unchanged list below shows a change
    // that is waiting, not one still to be sent.
    saver.join();
    EXPECT_EQ(model->getMemberIds(), (Ids{ann, bob})) << "changed on the saving thread";
    // Runs the main queue until nothing is left; only then does Bob leave the list.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(model->getMemberIds(), Ids{ann});
}

}  // namespace
