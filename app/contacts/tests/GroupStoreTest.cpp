/*
 * Exercises the two tables behind contact groups: contact_group, whose row order is the order of
 * the groups, and group_member, with one row per group, person and source. Tests change them
 * through ContactGroupDBA or prepare them with raw SQL, then read them back and compare exact
 * sequences, so the order of rows counts as much as their content. The copy tests also make groups
 * through a separate address-book handle and check that a copy either rebuilds the member rows or
 * leaves them as they were.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/tests/CacheFixture.h"
#include "app/contacts/tests/ContactFixture.h"

namespace {

using Ids = std::vector<int32_t>;
// group, person, source
using Row = MemberRow;

class GroupStoreTest : public CacheTest {
protected:
    // sqlite3_exec runs several statements separated by semicolons, which seed relies on. The
    // ASSERT leaves just the lambda: a refused statement marks the test as failed, but the caller
    // carries on.
    static void sql(const std::string& text) {
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) { ASSERT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK); },
            DataBaseModel::kForegroundDatabase);
    }
    // Writes around ContactGroupDBA, so the starting state does not depend on the code under test.
    // Rows go in one by one, as their insertion order is the order the tests expect back.
    static void seed(const Ids& order, const std::vector<Row>& members) {
        sql("DELETE FROM contact_group; DELETE FROM group_member;");
        for (int32_t id : order) sql("INSERT INTO contact_group(group_id) VALUES(" + std::to_string(id) + ")");
        for (const auto& [g, p, s] : members)
            sql("INSERT INTO group_member(group_id, person_id, source_type) VALUES(" + std::to_string(g) + "," +
                std::to_string(p) + "," + std::to_string(s) + ")");
    }
    // A read that yields no list becomes {99999}, an id no test stores, so it cannot pass for an
    // empty table.
    static Ids order() { return ContactGroupDBA::getAllGroups().value_or(Ids{99999}); }
    // A group made through another application, with the given members.
    static int32_t outsideGroup(const std::string& name, const Ids& members) {
        auto book = ab::AddressBookDevice::outsideBook();
        auto group = book->createGroupInSource(book->allSources().front());
        EXPECT_TRUE(group->setName(name) && book->addRecord(group) && book->save());
        // Members are looked up by record id in this handle, so they must have been saved to the
        // book before; the links need the second save below.
        for (int32_t id : members) EXPECT_TRUE(book->addGroupMember(group, book->personWithRecordID(id)));
        EXPECT_TRUE(book->save());
        return group->recordID();
    }
};

TEST_F(GroupStoreTest, OrderOperations) {
    EXPECT_EQ(order(), Ids{});
    ContactGroupDBA::addGroups({3, 7});
    ContactGroupDBA::addGroupInner(3);
    EXPECT_EQ(order(), (Ids{3, 7})) << "a known id keeps its place";
    ContactGroupDBA::addGroup(1);
    EXPECT_EQ(order(), (Ids{3, 7, 1})) << "a new id comes last";

    // The arguments are person, source, group, while a Row is group, person, source: this call
    // stores {3, 5, 0}.
    ContactGroupDBA::addGroupMember(5, 0, 3);
    // 7 is listed twice and its first place counts, giving 7, 3; keeping the last one would give
    // 3, 7.
    ContactGroupDBA::resetGroups({7, 3, 7});
    EXPECT_EQ(order(), (Ids{7, 3}));
    ContactGroupDBA::resetGroups({});
    EXPECT_EQ(order(), Ids{});
    EXPECT_EQ(memberRows(), (std::vector<Row>{{3, 5, 0}})) << "members untouched by a reset";

    ContactGroupDBA::addGroups({3, 7});
    // Unlike a reset, deleting a group takes its member rows along: {3, 5, 0} from above goes too.
    ContactGroupDBA::deleteGroup(3);
    EXPECT_EQ(order(), Ids{7});
    EXPECT_TRUE(memberRows().empty());
}

TEST_F(GroupStoreTest, MemberOperations) {
    ContactGroupDBA::addGroupMember(5, 1, 3);
    ContactGroupDBA::addGroupMember(5, 0, 3);
    ContactGroupDBA::addGroupMembers({6, 5, 8}, 0, 4);
    EXPECT_EQ(memberRows(), (std::vector<Row>{{3, 5, 1}, {4, 6, 0}, {4, 5, 0}, {4, 8, 0}}))
        << "a person already in the group keeps his row and its source";
    EXPECT_EQ(ContactGroupDBA::getMembersInGroup(4), (Ids{6, 5, 8}));
    // The one row of group 3 is {3, 5, 1}, yet passing 1 returns nothing, so this argument does
    // not select the rows of that source.
    EXPECT_EQ(ContactGroupDBA::getMembersInGroup(3, 1), Ids{});
    EXPECT_EQ(ContactGroupDBA::getMemberGroups(5), (Ids{3, 4}));
    auto all = *ContactGroupDBA::getAllMembersInAllGroups();
    // The combined list keeps duplicates: person 5 is in groups 3 and 4 and appears twice.
    EXPECT_EQ(std::count(all.begin(), all.end(), 5), 2);

    ContactGroupDBA::deleteGroupMember(5, 4);
    // 42 is not in group 4 and is passed over without disturbing the other deletions.
    ContactGroupDBA::deleteGroupMembers({6, 8, 42}, 4);
    EXPECT_EQ(memberRows(), (std::vector<Row>{{3, 5, 1}}));
}

TEST_F(GroupStoreTest, MergeTable) {
    struct Case {
        const char* what;
        // nullopt and an empty list must stay apart: the first leaves both tables alone, the
        // second clears them.
        std::optional<Ids> merged;
        Ids expectedOrder;
        std::vector<Row> expectedRows;
    };
    const std::vector<Case> cases = {
        {"5, 3 into 3, 7", Ids{5, 3}, {3, 5}, {{3, 1, 0}}},
        {"empty list empties both", Ids{}, {}, {}},
        {"no list changes nothing", std::nullopt, {3, 7}, {{3, 1, 0}, {7, 2, 0}, {7, 4, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same tables. Merging 5, 3 drops group 7 with both its rows,
        // even the one with source 1, adds 5 without members and keeps the row of 3.
        seed({3, 7}, {{3, 1, 0}, {7, 2, 0}, {7, 4, 1}});
        ContactGroupDBA::mergeAddressbookAllGroups(c.merged);
        EXPECT_EQ(order(), c.expectedOrder);
        EXPECT_EQ(memberRows(), c.expectedRows);
    }
}

TEST_F(GroupStoreTest, CopyRebuildsAddressBookRowsAndDropsConfirmedDeletedPeople) {
    const int32_t ann = addNamed("Ann", {{std::nullopt, platform::Value("13800138000")}});
    const int32_t bob = addNamed("Bob", {{std::nullopt, platform::Value("13800138001")}});
    const int32_t cid = addNamed("Cid", {{std::nullopt, platform::Value("13800138002")}});
    load();
    const int32_t g1 = outsideGroup("One", {ann, bob});
    const int32_t g2 = outsideGroup("Two", {cid});
    // 900 and 901 vanished; Cid is still here with a row only the store holds.
    seed({g1, g2}, {{g1, 900, 1}, {g2, 900, 1}, {g2, 901, 1}, {g1, cid, 1}, {g1, 77, 0}});
    // Rows with source 0 are made anew from the book, so {g1, 77, 0} goes. Rows with source 1 stay
    // only while their person exists, which removes 900 and 901 and keeps Cid's. That survivor
    // comes first because the copied rows are inserted after it.
    ASSERT_TRUE(ContactGroupDBA::copyAddressbookAllGroupMembers(Ids{g1, g2}));
    EXPECT_EQ(memberRows(), (std::vector<Row>{{g1, cid, 1}, {g1, ann, 0}, {g1, bob, 0}, {g2, cid, 0}}));
}

TEST_F(GroupStoreTest, CopyChangesNothingWithoutListOrAccessOrOnFailure) {
    const int32_t ann = addNamed("Ann");
    const int32_t g1 = outsideGroup("One", {ann});
    const std::vector<Row> before = {{g1, 900, 1}, {g1, 5, 0}};
    seed({g1}, before);
    EXPECT_FALSE(ContactGroupDBA::copyAddressbookAllGroupMembers(std::nullopt));
    EXPECT_EQ(memberRows(), before);

    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Denied);
    EXPECT_FALSE(ContactGroupDBA::copyAddressbookAllGroupMembers(Ids{g1}));
    EXPECT_EQ(memberRows(), before);
    // Access has to be back before the next step, or its false result would come from the refusal
    // and not from the failing insert.
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);

    // A statement that fails midway rolls the whole copy back.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON group_member BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Copying Ann's membership is the insert the trigger refuses. Whatever the copy deleted before
    // that point must return for the rows to equal the earlier ones.
    EXPECT_FALSE(ContactGroupDBA::copyAddressbookAllGroupMembers(Ids{g1}));
    sql("DROP TRIGGER refuse");
    EXPECT_EQ(memberRows(), before);
}

}  // namespace
