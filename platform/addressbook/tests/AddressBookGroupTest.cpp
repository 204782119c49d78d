/*
 * Checks groups and their members by editing through one reference, book, and reading the result
 * back through others. The fixture opens book only after the device is reset and access granted,
 * and its helpers save at once, so the records they return already have ids. An edit shows in book
 * before it is saved but in another reference only afterwards, so the tests read through a second
 * reference to learn what was stored. The last test edits the SQLite file directly to bring the id
 * counter to a chosen point.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"

using namespace platform::ab;
using platform::Files;

namespace {

class AddressBookGroupTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        AddressBookDevice::reset();
        AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Authorized);
        book = AddressBook::create();
        ASSERT_TRUE(book);
    }
    // The reference goes first, so the fixture holds no open book while the device state under it
    // is reset and torn down.
    void TearDown() override {
        book.reset();
        AddressBookDevice::reset();
        TempDeviceTest::TearDown();
    }
    std::shared_ptr<Person> addPerson(const std::string& first, const std::string& last) {
        auto person = Person::create();
        person->setText(kPersonFirstNameProperty, first);
        person->setText(kPersonLastNameProperty, last);
        EXPECT_TRUE(book->addRecord(person));
        EXPECT_TRUE(book->save());
        return person;
    }
    // The chain stops at the first failure, so a null group is never named or added. The group is
    // returned even then, with only the expectation recording the failure.
    std::shared_ptr<GroupRecord> addGroup(const std::string& name) {
        auto group = book->createGroupInSource(book->allSources().front());
        EXPECT_TRUE(group && group->setName(name) && book->addRecord(group) && book->save());
        return group;
    }
    // A person without a first name yields an empty entry rather than being skipped, so positions
    // in the result match positions in the list.
    static std::vector<std::string> firstNames(const std::vector<std::shared_ptr<Person>>& people) {
        std::vector<std::string> out;
        for (const auto& p : people) out.push_back(p->text(kPersonFirstNameProperty).value_or(""));
        return out;
    }
    std::shared_ptr<AddressBook> book;
};

TEST_F(AddressBookGroupTest, GroupsAndMembersReachOtherReferencesAfterSave) {
    auto zoe = addPerson("Zoe", "Adams");
    auto amy = addPerson("Amy", "Young");
    auto friends = addGroup("Friends");
    ASSERT_GT(friends->recordID(), 0);
    ASSERT_TRUE(book->addGroupMember(friends, zoe));
    EXPECT_FALSE(book->addGroupMember(friends, zoe)) << "already a member";
    ASSERT_TRUE(book->addGroupMember(friends, amy));

    auto other = AddressBook::create();
    EXPECT_TRUE(firstNames(*other->groupMembers(other->groupWithRecordID(friends->recordID()))).empty())
        << "unsaved edits stay with their reference";
    ASSERT_TRUE(book->save());
    auto seen = other->groupWithRecordID(friends->recordID());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->name(), "Friends");
    // Unsorted members come in the order they were added, Zoe then Amy. By first name that turns
    // round, and by last name Adams precedes Young, so Zoe leads again.
    EXPECT_EQ(firstNames(*other->groupMembers(seen)), (std::vector<std::string>{"Zoe", "Amy"}));
    EXPECT_EQ(firstNames(*other->groupMembers(seen, SortOrdering::ByFirstName)),
              (std::vector<std::string>{"Amy", "Zoe"}));
    EXPECT_EQ(firstNames(*other->groupMembers(seen, SortOrdering::ByLastName)),
              (std::vector<std::string>{"Zoe", "Amy"}));

    // The second removal fails before any save, so membership is checked against the reference's
    // own pending edits.
    ASSERT_TRUE(book->removeGroupMember(friends, zoe));
    EXPECT_FALSE(book->removeGroupMember(friends, zoe));
    // Zoe left by removal from the group, Amy leaves by being deleted. One save carries both, and
    // the group itself stays, now empty.
    ASSERT_TRUE(book->removeRecord(amy));
    ASSERT_TRUE(book->save());
    EXPECT_TRUE(other->groupMembers(other->groupWithRecordID(friends->recordID()))->empty())
        << "a deleted person leaves his groups";

    ASSERT_TRUE(book->removeRecord(friends));
    ASSERT_TRUE(book->save());
    EXPECT_FALSE(other->groupWithRecordID(friends->recordID()));
    EXPECT_TRUE(other->allGroups().empty());
}

TEST_F(AddressBookGroupTest, UnnamedGroupsAndSources) {
    auto unnamed = book->createGroupInSource(book->allSources().front());
    ASSERT_TRUE(book->addRecord(unnamed));
    ASSERT_TRUE(book->save());
    // A name that was never set reads as no value, and that does not stop the group from being
    // added and saved.
    EXPECT_FALSE(unnamed->name());
    ASSERT_EQ(book->allSources().size(), 1u);
    EXPECT_EQ(book->allSources().front().type, SourceType::Local);

    // The source is added on the device side, and the book that is already open lists it without
    // being created again.
    const RecordID exchange = AddressBookDevice::addSource(SourceType::Exchange, "Work");
    ASSERT_NE(exchange, kInvalidRecordID);
    const auto sources = book->allSources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1].type, SourceType::Exchange);
    auto inExchange = book->createGroupInSource(sources[1]);
    ASSERT_TRUE(inExchange && book->addRecord(inExchange) && book->save());
    EXPECT_EQ(AddressBook::create()->groupWithRecordID(inExchange->recordID())->sourceID(), exchange);
    // The type matches the existing local source, so it is the unknown id 999 that gets the group
    // refused.
    EXPECT_FALSE(book->createGroupInSource(SourceRecord{999, SourceType::Local, ""})) << "unknown source";
}

TEST_F(AddressBookGroupTest, ArmedFailuresAndAccess) {
    auto group = addGroup("Family");
    // An armed failure is used up by one call: the first rename fails and the same rename then
    // succeeds.
    AddressBookDevice::failNextRenames();
    EXPECT_FALSE(group->setName("Kin"));
    EXPECT_TRUE(group->setName("Kin"));
    AddressBookDevice::failNextSaves();
    EXPECT_FALSE(book->save());
    // The failed save wrote nothing but kept the edit pending: a new reference still reads Family,
    // and the next plain save stores Kin.
    EXPECT_EQ(AddressBook::create()->groupWithRecordID(group->recordID())->name(), "Family");
    EXPECT_TRUE(book->save());
    EXPECT_EQ(AddressBook::create()->groupWithRecordID(group->recordID())->name(), "Kin");

    AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Denied);
    EXPECT_TRUE(book->allGroups().empty());
    EXPECT_FALSE(group->setName("x"));
    // Without access the member list is missing altogether, unlike the present but empty list of a
    // group that has no members.
    EXPECT_FALSE(book->groupMembers(group));
    // The device side edits whatever this application may do.
    auto outside = AddressBookDevice::outsideBook();
    auto seen = outside->groupWithRecordID(group->recordID());
    ASSERT_TRUE(seen && seen->setName("Clan") && outside->save());
}

TEST_F(AddressBookGroupTest, ReservedIdIsNeverGiven) {
    // SQLite adds a table's row to sqlite_sequence at its first insert. Without this group the
    // UPDATE below would match no row and still report SQLITE_OK.
    addGroup("first");
    {
        const std::string path =
            Files::join(Files::join(Files::libraryDirectory(), "AddressBook"), "AddressBook.sqlite");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The fixture's book still has the store open, so this second connection waits up to ten
        // seconds for a lock instead of failing at once.
        sqlite3_busy_timeout(db, 10000);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE sqlite_sequence SET seq = 65534 WHERE name = 'person_group'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // With the counter at 65534 the next id would be 65535. The store passes over it, so the group
    // gets 65536.
    auto group = addGroup("next");
    EXPECT_EQ(group->recordID(), 65536);
}

}  // namespace
