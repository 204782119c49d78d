/*
 * Runs the synchronisation of the stored groups with the address book, started by a cache load, a
 * direct call or a change notification, and checks the tables afterwards. The fixture counts the
 * notifications for the start and end of a run. A run may end after the call that started it has
 * returned, so tests pump until the expected end is seen and read the tables only then.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <string>
#include <tuple>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/ContactGroupSyncService.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/tests/CacheFixture.h"
#include "app/contacts/tests/ContactFixture.h"
#include "platform/dispatch/Queue.h"

namespace {

using Ids = std::vector<int32_t>;
using Row = MemberRow;

class GroupSyncTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        auto& center = platform::NotificationCenter::defaultCenter();
        tokens.push_back(center.addObserver(nullptr, N_GROUP_SYNCHRONIZING, nullptr,
                                            [this](const platform::Notification&) { ++started; }));
        tokens.push_back(center.addObserver(nullptr, N_GROUP_SYNCHRONIZED, nullptr,
                                            [this](const platform::Notification&) { ++ended; }));
    }
    // The observers capture this, so they are removed while the fixture is still whole; a
    // notification arriving later would touch counters that no longer exist.
    void TearDown() override {
        for (auto token : tokens) platform::NotificationCenter::defaultCenter().removeObserverToken(token);
        CacheTest::TearDown();
    }
    // One launch: the cache load, which ends with the group synchronisation.
    void launch() {
        // Dropping the manager makes load() start afresh, while the group tables keep what the
        // launch before left in them.
        ContactCacheDataManager::resetForTesting();
        load();
    }
    // Atomic because observers may run on another thread than the one polling. The counts add up
    // within a test, so the end of a second run is awaited as 2.
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::vector<platform::NotificationCenter::Token> tokens;
};

TEST_F(GroupSyncTest, EveryLaunchRunsOneSynchronisation) {
    const int32_t ann = addNamed("Ann", {{std::nullopt, platform::Value("13800138000")}});
    auto book = ab::AddressBookDevice::outsideBook();
    auto group = book->createGroupInSource(book->allSources().front());
    ASSERT_TRUE(group->setName("Early") && book->addRecord(group) && book->save());
    ASSERT_TRUE(book->addGroupMember(group, book->personWithRecordID(ann)) && book->save());
    ContactGroupDBA::addGroup(4242);  // left the address book since

    launch();
    EXPECT_TRUE(UserDefaultsManager::objectForKey(kGroupFirstSynchronizedKey.name).boolValue());
    ASSERT_TRUE(platform::pumpUntil([&] { return ended.load() == 1; }));
    // Checked after the end was seen: one launch must not start a second run.
    EXPECT_EQ(started.load(), 1);
    // 4242 has no counterpart in the book, so the run removes it and leaves just the group made
    // outside.
    EXPECT_EQ(ContactGroupDBA::getAllGroups(), Ids{group->recordID()});
    EXPECT_EQ(memberRows(), (std::vector<Row>{{group->recordID(), ann, 0}}));

    auto later = book->createGroupInSource(book->allSources().front());
    ASSERT_TRUE(later->setName("Later") && book->addRecord(later) && book->save());
    launch();
    ASSERT_TRUE(platform::pumpUntil([&] { return ended.load() == 2; }));
    EXPECT_EQ(ContactGroupDBA::getAllGroups(), (Ids{group->recordID(), later->recordID()}))
        << "a group made outside between launches is appended";
}

TEST_F(GroupSyncTest, NoGroupsEmptiesTheStoreAndNoAccessChangesNothing) {
    ContactGroupDBA::addGroup(7);
    ContactGroupDBA::addGroupMember(5, 1, 7);
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Denied);
    ContactGroupSyncService::startContactGroupSync();
    // A run without access still announces its end, so those waiting for it are not left hanging;
    // it just leaves the tables alone.
    ASSERT_TRUE(platform::pumpUntil([&] { return ended.load() == 1; }));
    EXPECT_EQ(ContactGroupDBA::getAllGroups(), Ids{7});
    EXPECT_EQ(memberRows().size(), 1u);

    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
    // No direct call here: the notification alone has to start the second run.
    platform::NotificationCenter::defaultCenter().post(N_SYSTEM_CONTACT_DATA_WILL_CHANGE);
    ASSERT_TRUE(platform::pumpUntil([&] { return ended.load() == 2; }));
    EXPECT_EQ(started.load(), 2);
    EXPECT_EQ(ContactGroupDBA::getAllGroups(), Ids{});
    // The stored row has source 1, yet it goes with its group once the readable book has no
    // groups.
    EXPECT_TRUE(memberRows().empty());
    EXPECT_EQ(ContactGroupSyncService::getSyncStatus(), 1);
}

TEST_F(GroupSyncTest, TheThreadWaitsForAReloadOnTheMainThread) {
    std::atomic<bool> reloaded{false};
    std::atomic<bool> returned{false};
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_GROUP_SYNCHRONIZED, nullptr, [&](const platform::Notification&) {
            // sync returns only after the main queue has run the block, which the pumping below
            // makes possible. So returned becomes true only if the thread that posts the
            // notification really waited for the reload.
            platform::Queue::main()->sync([&] { reloaded = true; });
            returned = reloaded.load();
        });
    ContactGroupSyncService::startContactGroupSync();
    ASSERT_TRUE(platform::pumpUntil([&] { return returned.load(); }));
    EXPECT_TRUE(reloaded.load());
    // The observer holds references to this test's local variables and must go before they do.
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

}  // namespace
