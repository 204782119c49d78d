/*
 * Checks that the add, delete and update commands carry a person through the cache, the search
 * engine, the number map and the tables alike. onExecute() also posts a notification for the
 * person, while onExecuteMulti() and the batch manager change the stores in silence, and the tests
 * tell the two apart through the recorded notifications. The last test runs commands from several
 * threads and compares the cache with the tables afterwards.
 */
#include <thread>

#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactCacheProvider.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "CacheFixture.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Records notifications as "id:type:name", for example "901:0:Commandadd" for an add; a missing
// name is written as ∅.
class ChangeCommandTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, N_PERSON_DATA_CHANGED, nullptr, [this](const platform::Notification& n) {
                auto data = n.userInfo.dictionaryValue().at(KEY_PERSON_CHANGED).recordAs<NotiPersonChangeData>();
                ASSERT_TRUE(data);
                posted_.push_back(std::to_string(data->person_id()) + ":" + std::to_string(data->change_type()) + ":" +
                                  data->display_name().value_or("∅"));
            });
    }
    void TearDown() override {
        // The handler captures this and must not outlive the fixture.
        platform::NotificationCenter::defaultCenter().removeObserverToken(token_);
        CacheTest::TearDown();
    }
    using Tables = std::map<int32_t, std::vector<std::string>>;
    platform::NotificationCenter::Token token_ = 0;
    std::vector<std::string> posted_;
};

TEST_F(ChangeCommandTest, AddThenDeleteReachEveryStore) {
    auto cache = ContactCacheDataManager::instance();
    auto added = record(901, "Commandadd", {"13944440901"});
    AddContactCacheChangeCommand(added).onExecute();
    // Compares pointers: the cache holds the very record the command was given, so changing it
    // afterwards changes the cached person.
    EXPECT_EQ(added, cache->contactCacheItem(901));
    EXPECT_EQ((std::vector<int32_t>{901}), engineIDs("Commandadd"));
    EXPECT_EQ(901, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("+8613944440901")));
    EXPECT_EQ((Tables{{901, {"13944440901"}}}), tables());

    DeleteContactCacheChangeCommand(added).onExecute();
    EXPECT_FALSE(cache->isCacheItem(901));
    EXPECT_TRUE(engineIDs("Commandadd").empty());
    EXPECT_EQ(-1, NumberPersonMappingModel::queryContactIDByNumber(std::string("13944440901")));
    EXPECT_TRUE(tables().empty());
    // The delete carries the name too, so an observer can still say who is gone.
    EXPECT_EQ((std::vector<std::string>{"901:0:Commandadd", "901:1:Commandadd"}), posted_);
}

TEST_F(ChangeCommandTest, UpdateGivesNewPhoneIdsAndRows) {
    // Two numbers before and one after, so the check on 13944440912 shows that a number without a
    // successor is removed as well.
    auto before = record(911, "Commandold", {"13944440911", "13944440912"});
    AddContactCacheChangeCommand(before).onExecuteMulti();
    // The replacement has to get a higher id than this one, so that phone ids of the old record
    // are not used again.
    const int32_t oldId = before->phones[0]->phoneID();
    auto after = record(911, "Commandnew", {"13944440913"});
    // An update is made of a delete of the old record and an add of the new one. Wrapped together
    // they post a single type 2 instead of a 1 and a 0.
    UpdateContactCacheChangeCommand(std::make_shared<DeleteContactCacheChangeCommand>(before),
                                    std::make_shared<AddContactCacheChangeCommand>(after))
        .onExecute();
    EXPECT_GT(after->phones[0]->phoneID(), oldId);
    EXPECT_TRUE(engineIDs("Commandold").empty());
    EXPECT_EQ((std::vector<int32_t>{911}), engineIDs("Commandnew"));
    EXPECT_EQ(-1, NumberPersonMappingModel::queryContactIDByNumber(std::string("13944440912")));
    EXPECT_EQ(911, NumberPersonMappingModel::queryContactIDByNumber(std::string("13944440913")));
    EXPECT_EQ((Tables{{911, {"13944440913"}}}), tables());
    EXPECT_EQ((std::vector<std::string>{"911:2:Commandnew"}), posted_);  // onExecuteMulti posts nothing
    DeleteContactCacheChangeCommand(after).onExecuteMulti();
}

TEST_F(ChangeCommandTest, BatchWritesOneTransactionAndPostsNothing) {
    // An empty batch counts as success.
    EXPECT_TRUE(ContactCacheChangeCommandManager::executeChangeModels({}));
    auto old = record(921, "Batchold", {"13944440921"});
    ASSERT_TRUE(ContactCacheChangeCommandManager::executeChangeModels(
        {std::make_shared<AddContactCacheChangeCommand>(old),
         std::make_shared<AddContactCacheChangeCommand>(record(922, "Batchother", {}))}));
    auto fresh = record(921, "Batchnew", {"13944440923"});
    // The delete stands before the add because both concern person 921; what must remain in the
    // end is the row of the new record.
    ASSERT_TRUE(
        ContactCacheChangeCommandManager::executeChangeModels({std::make_shared<DeleteContactCacheChangeCommand>(old),
                                                               std::make_shared<AddContactCacheChangeCommand>(fresh)}));
    EXPECT_EQ((Tables{{921, {"13944440923"}}, {922, {}}}), tables());
    EXPECT_EQ(std::optional<std::string>("Batchnew"),
              ContactCacheDataManager::instance()->contactCacheItem(921)->fullName);
    EXPECT_TRUE(posted_.empty());
    // The records are taken from the cache because the one for 922 was created inside the batch
    // and has no variable of its own here.
    for (int32_t id : {921, 922})
        DeleteContactCacheChangeCommand(ContactCacheDataManager::instance()->contactCacheItem(id)).onExecuteMulti();
}

TEST_F(ChangeCommandTest, CommandsFromSeveralThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i) {
                // Each thread has its own range of ids, 1000 to 1009 for the first and 1300 to
                // 1309 for the last, so the result does not depend on how they interleave. Id 1309
                // gets the number 13955551309.
                auto r = record(1000 + t * 100 + i, "Threaded", {"1395555" + std::to_string(1000 + t * 100 + i)});
                AddContactCacheChangeCommand(r).onExecuteMulti();
                // Odd entries are deleted again, which leaves 5 of 10 per thread and 20 in all.
                if (i % 2) DeleteContactCacheChangeCommand(r).onExecuteMulti();
            }
        });
    for (auto& thread : threads) thread.join();
    // Read only after the joins. The order of the ids depends on timing, so just their number is
    // checked.
    auto ids = ContactCacheDataManager::instance()->getAllCacheContactID().value_or(std::vector<int32_t>{});
    EXPECT_EQ(20u, ids.size());
    EXPECT_EQ(20u, tables().size());
    for (int32_t id : ids)
        DeleteContactCacheChangeCommand(ContactCacheDataManager::instance()->contactCacheItem(id)).onExecuteMulti();
}

}  // namespace
