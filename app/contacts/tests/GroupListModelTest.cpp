/*
 * Checks the list of contact groups: which groups it shows, which one is chosen, and what adding,
 * renaming, moving and deleting do to both. A group lives in the address book, through Group,
 * while its place in the list is kept apart in ContactGroupDBA; "Ungrouped" closes the list. Both
 * models are process-wide instances, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupModel.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/tests/CacheFixture.h"
#include "app/contacts/tests/ContactFixture.h"

namespace {

using Ids = std::vector<int32_t>;

// Resets the models after the base set-up and before the base tear-down, so neither carries a list
// or a choice from one test into the next.
class GroupListModelTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        GroupModel::resetForTesting();
        GroupedContactsModel::resetForTesting();
    }
    void TearDown() override {
        GroupModel::resetForTesting();
        GroupedContactsModel::resetForTesting();
        CacheTest::TearDown();
    }
    static std::vector<std::string> names(const GroupModel& model) {
        std::vector<std::string> out;
        for (const auto& g : model.groups()) out.push_back(g->group_name);
        return out;
    }
    // A, B, C known to the store, and "Ungrouped".
    std::shared_ptr<GroupModel> threeGroups() {
        // Two steps for each group: Group creates it in the address book and returns its id, and
        // ContactGroupDBA records its place. The model is fetched afterwards so that it finds all
        // three.
        for (const char* name : {"A", "B", "C"}) ContactGroupDBA::addGroup(Group::addNewGroupByGroupName(name));
        return GroupModel::pseudoSingletonInstance();
    }
    static std::string ungroupedName() { return GroupItemData::createUngroup()->group_name; }
};

TEST_F(GroupListModelTest, BeforeTheFirstSynchronisationOnlyUngroupedIsListed) {
    const std::string ungrouped = ungroupedName();
    EXPECT_EQ(ungrouped, "Ungrouped");
    const int32_t a = Group::addNewGroupByGroupName("A");
    auto model = GroupModel::pseudoSingletonInstance();
    EXPECT_EQ(names(*model), std::vector<std::string>{ungrouped});
    EXPECT_EQ(model->current_index(), 0);
    // A is not listed yet, but the member model already points at it.
    EXPECT_EQ(GroupedContactsModel::pseudoSingletonInstance()->group_id(), a);
    // An unknown id also answers 0, so this index alone does not prove that the group exists.
    EXPECT_EQ(model->getIndexById(4242), 0);
    EXPECT_TRUE(model->isGroupExisted(ungrouped));
    EXPECT_LE(model->addGroup(""), 0);
    EXPECT_EQ(model->groups().size(), 1u);
}

TEST_F(GroupListModelTest, DeletingMovesTheChosenIndex) {
    struct Case {
        int32_t chosen, deleted, expected;
    };
    // With A, B, C: deleting the chosen C steps back to B; deleting A shifts C from 2 to 1;
    // deleting the chosen B leaves index 1, where C now stands.
    for (const auto& c : {Case{2, 2, 1}, Case{2, 0, 1}, Case{1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.chosen) + " chosen, " + std::to_string(c.deleted) + " deleted");
        GroupModel::resetForTesting();
        // The cases share one fixture, so the address book and the stored order are both emptied
        // before the next three groups are made.
        for (int32_t id : Group::getAllGroupIDs()) EXPECT_TRUE(Group::deleteGroupByGroupID(id));
        ContactGroupDBA::resetGroups({});
        auto model = threeGroups();
        model->updateCurrentIndex(c.chosen, true);
        // Must be read before the deletion, since the index then belongs to another group.
        const int32_t gone = model->groups()[static_cast<size_t>(c.deleted)]->group_id;
        model->deleteGroup(c.deleted);
        EXPECT_EQ(model->current_index(), c.expected);
        EXPECT_EQ(model->groups().size(), 3u);
        EXPECT_FALSE(Group::getGroupByGroupID(gone));
        EXPECT_EQ(GroupedContactsModel::pseudoSingletonInstance()->group_id(), model->getCurrentGroupId());
    }
}

TEST_F(GroupListModelTest, MovingStoresTheOrderAndChoosesTheMovedGroup) {
    const std::string ungrouped = ungroupedName();
    auto model = threeGroups();
    const Ids before = *ContactGroupDBA::getAllGroups();
    auto reordered = count(N_GROUP_MODEL_REORDERED);
    model->moveGroupFrom(0, 2);
    EXPECT_EQ(names(*model), (std::vector<std::string>{"B", "C", "A", ungrouped}));
    // A move stores the whole list, "Ungrouped" included; saveSortedGroups below stores it without
    // that entry.
    EXPECT_EQ(ContactGroupDBA::getAllGroups(), (Ids{before[1], before[2], before[0], kUngroupedGroupID}));
    EXPECT_EQ(model->current_index(), 2);
    EXPECT_EQ(*reordered, 1);
    model->saveSortedGroups();
    EXPECT_EQ(ContactGroupDBA::getAllGroups(), (Ids{before[1], before[2], before[0]}));
}

TEST_F(GroupListModelTest, AddAndRename) {
    const std::string ungrouped = ungroupedName();
    auto model = threeGroups();
    auto added = count(N_GROUP_MODEL_ADDED);
    const int32_t d = model->addGroup("D");
    ASSERT_GT(d, 0);
    EXPECT_EQ(names(*model), (std::vector<std::string>{"A", "B", "C", "D", ungrouped}));
    // The new group goes in front of "Ungrouped" and becomes the chosen one.
    EXPECT_EQ(model->current_index(), 3);
    EXPECT_EQ(*added, 1);
    EXPECT_EQ(ContactGroupDBA::getAllGroups()->back(), d);

    // Arms one failure: the rename of D uses it up, so the rename of A goes through.
    ab::AddressBookDevice::failNextRenames();
    EXPECT_FALSE(model->renameGroup(d, "E"));
    EXPECT_EQ(model->getGroupNameById(d), "D");
    EXPECT_TRUE(model->renameGroup(model->groups()[0]->group_id, "Z"));
    EXPECT_EQ(model->groups()[0]->group_name, "Z");
    // The choice moves from D at 3 to the group that was renamed.
    EXPECT_EQ(model->current_index(), 0);
}

}  // namespace
