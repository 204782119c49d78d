/*
 * Deletes persons and saves notes through Person and PersonDBA, then looks for what is left of
 * them in the address book, the contact cache, the search engine, the favourites and the
 * product-user lists. The helpers put a person into these stores, and the tests clear posted_
 * after that set-up, so that the posts compared at the end come from the call under test. Failing
 * saves are provoked by a trigger written into the address book's SQLite file, which has to be
 * dropped again before a later write can succeed.
 */
#include <sqlite3.h>

#include <utility>

#include "app/contacts/Person.h"
#include "app/contacts/PersonDBA.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "CachedPeopleFixture.h"
#include "app/contacts/ProductUserLists.h"
#include "platform/foundation/Files.h"

namespace {

using Posts = std::vector<std::string>;
using Ids = std::vector<int32_t>;

class PersonWriteTest : public CachedPeopleTest {
protected:
    // The base set-up runs first, and the observer's token joins the inherited tokens_. The
    // callback captures this, so it must not outlive the fixture.
    void SetUp() override {
        CachedPeopleTest::SetUp();
        tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, N_REFRESH_ZUVI_NODE_ALERT, nullptr, [this](const platform::Notification&) { ++userRefreshes_; }));
    }
    // The person uses the product and is new on its list.
    static void makeProductUser(int32_t id) {
        // The users list is read, extended and handed back whole, so calls for several ids in turn
        // add up. The second list is read only because read fills both; addNewPersons takes just
        // the new id.
        Ids users, fresh;
        ProductUserLists::read(users, fresh);
        users.push_back(id);
        ProductUserLists::setUsers(users);
        ProductUserLists::addNewPersons({id});
    }
    // Both product-user lists, users first.
    static std::pair<Ids, Ids> productUsers() {
        std::pair<Ids, Ids> lists;
        ProductUserLists::read(lists.first, lists.second);
        return lists;
    }
    // A person in the address book, the cache, the engine, the number map and the tables.
    int32_t addKnown(const std::string& name, const std::string& number) {
        // addNamed supplies the id, and the change command is then run directly with a record of
        // the same id, name and number. A test that wants a person outside the cache calls
        // addNamed alone.
        const int32_t id = addNamed(name, {{ab::kPhoneMobileLabel, platform::Value(number)}});
        AddContactCacheChangeCommand(record(id, name, {number})).onExecuteMulti();
        return id;
    }
    static std::vector<int32_t> engineIDs(const std::string& name) {
        std::vector<int32_t> out;
        for (const auto& item : TallisEngine::instance()->queryByContractNameHasNumber(name, false))
            out.push_back(item->personID);
        return out;
    }
    // Makes the address book's store refuse a statement, as a full or failing disk would.
    static void refuseInStore(const std::string& trigger) {
        // A trigger belongs to the database's schema, so one created over this separate connection
        // also binds the statements the address book runs over its own.
        sqlite3* db = nullptr;
        const std::string path =
            platform::Files::join(platform::Files::libraryDirectory(), "AddressBook/AddressBook.sqlite");
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
        // The book's own readers may still hold the file for a moment after a change.
        sqlite3_busy_timeout(db, 10000);
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    int userRefreshes_ = 0;  // N_REFRESH_ZUVI_NODE_ALERT posts
};

TEST_F(PersonWriteTest, DeletingAFavouriteReachesEveryStore) {
    const int32_t id = addKnown("Deletedfav", "13900000101");
    ASSERT_TRUE(Favorites::addFavoriteByRecordId(id));
    makeProductUser(id);
    posted_.clear();

    EXPECT_TRUE(Person::deletePersonByRecordID(id));
    EXPECT_FALSE(PersonDBA::isExistsPerson(id));
    EXPECT_FALSE(ContactCacheDataManager::instance()->isCacheItem(id));
    EXPECT_TRUE(engineIDs("Deletedfav").empty());
    EXPECT_FALSE(Favorites::isExistFavorite(id));
    EXPECT_EQ((std::pair<Ids, Ids>{}), productUsers());
    EXPECT_EQ(1, userRefreshes_);
    const std::string sid = std::to_string(id);
    // The order counts: the person change is posted before the favourite's removal. The number
    // after the colon is 1 for a deletion, as against 2 for the saved note further down.
    EXPECT_EQ((Posts{"N_PERSON_DATA_CHANGED " + sid + ":1", "N_FAVORITE_DATA_DELETE_ID " + sid}), posted_);
}

TEST_F(PersonWriteTest, APersonMissingFromTheCacheStillLeavesFavouritesAndProductUsers) {
    const int32_t id = addNamed("Uncached");
    ASSERT_TRUE(Favorites::addFavoriteByRecordId(id));
    makeProductUser(id);
    posted_.clear();
    EXPECT_TRUE(PersonDBA::deletePersonByRecordID(id));
    EXPECT_FALSE(Favorites::isExistFavorite(id));
    EXPECT_EQ((std::pair<Ids, Ids>{}), productUsers());
    EXPECT_EQ(1, userRefreshes_);
    // With no cache record there is no N_PERSON_DATA_CHANGED post, yet the favourite's removal is
    // still announced.
    EXPECT_EQ((Posts{"N_FAVORITE_DATA_DELETE_ID " + std::to_string(id)}), posted_);
}

TEST_F(PersonWriteTest, NoPersonTouchesNothing) {
    const int32_t id = addKnown("Staying", "13900000102");
    ASSERT_TRUE(Favorites::addFavoriteByRecordId(id));
    makeProductUser(id);
    posted_.clear();
    // Zero, a negative id and a positive id that belongs to nobody must all be refused, by the
    // single and the batch call alike.
    for (int32_t none : {0, -1, id + 1000}) {
        EXPECT_FALSE(PersonDBA::deletePersonByRecordID(none));
        EXPECT_FALSE(PersonDBA::deletePersonByRecordIDs(none));
    }
    EXPECT_EQ((std::pair<Ids, Ids>{{id}, {id}}), productUsers());
    EXPECT_EQ(0, userRefreshes_);
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(ContactCacheDataManager::instance()->isCacheItem(id));
}

TEST_F(PersonWriteTest, AFailedSaveChangesNothing) {
    const int32_t id = addKnown("Unsaved", "13900000103");
    ASSERT_TRUE(Favorites::addFavoriteByRecordId(id));
    makeProductUser(id);
    posted_.clear();
    // RAISE(ABORT) backs out the DELETE and returns an error to the connection that ran it, so the
    // save fails with the row still in place.
    refuseInStore("CREATE TRIGGER refuse BEFORE DELETE ON person BEGIN SELECT RAISE(ABORT,'disk full'); END;");
    EXPECT_FALSE(PersonDBA::deletePersonByRecordID(id));
    // With the trigger gone, a removal still pending in the book would go through on the next
    // save, which is what the last check looks for.
    refuseInStore("DROP TRIGGER refuse;");

    EXPECT_TRUE(PersonDBA::isExistsPerson(id));
    EXPECT_TRUE(ContactCacheDataManager::instance()->isCacheItem(id));
    EXPECT_EQ((std::vector<int32_t>{id}), engineIDs("Unsaved"));
    EXPECT_TRUE(Favorites::isExistFavorite(id));
    EXPECT_EQ((std::pair<Ids, Ids>{{id}, {id}}), productUsers());
    EXPECT_EQ(0, userRefreshes_);
    EXPECT_TRUE(posted_.empty());
    // The refused removal is not carried out by this thread's next save either.
    EXPECT_TRUE(PersonDBA::saveNoteInfoByRecordId("still here", id));
    EXPECT_TRUE(PersonDBA::isExistsPerson(id));
}

TEST_F(PersonWriteTest, ABatchPostsNoPersonChanges) {
    std::vector<int32_t> ids;
    // ids.size() is taken before the push, so the numbers run 13900002000, 13900002001,
    // 13900002002.
    for (const char* name : {"Batchone", "Batchtwo", "Batchthree"})
        ids.push_back(addKnown(name, "1390000" + std::to_string(2000 + ids.size())));
    for (int32_t id : ids) makeProductUser(id);
    posted_.clear();
    // The call takes one id despite its plural name; the batch is this loop. The cache must have
    // let go of each person by the time its call returns.
    for (int32_t id : ids) {
        EXPECT_TRUE(Person::deletePersonByRecordIDs(id));
        EXPECT_FALSE(ContactCacheDataManager::instance()->isCacheItem(id));
    }
    EXPECT_TRUE(engineIDs("Batchtwo").empty());
    EXPECT_TRUE(posted_.empty());
    EXPECT_EQ((std::pair<Ids, Ids>{}), productUsers());
    EXPECT_EQ(0, userRefreshes_);  // a batch leaves the lists without a refresh each
}

TEST_F(PersonWriteTest, ASavedNoteAnnouncesAnUpdate) {
    const int32_t id = addNamed("Noted");
    EXPECT_TRUE(PersonDBA::saveNoteInfoByRecordId("call after six", id));
    EXPECT_EQ("call after six", PersonDBA::getNoteByRecordID(id));
    EXPECT_EQ((Posts{"N_PERSON_DATA_CHANGED " + std::to_string(id) + ":2"}), posted_);

    posted_.clear();
    EXPECT_FALSE(PersonDBA::saveNoteInfoByRecordId("nobody", id + 1000));
    refuseInStore("CREATE TRIGGER refuse BEFORE UPDATE ON person BEGIN SELECT RAISE(ABORT,'disk full'); END;");
    EXPECT_FALSE(PersonDBA::saveNoteInfoByRecordId("lost", id));
    refuseInStore("DROP TRIGGER refuse;");
    // Covers both failures above: the unknown id and the refused update.
    EXPECT_TRUE(posted_.empty());
    // The refused text must not linger in the book's memory either: the note reads as it was last
    // saved, not "lost".
    EXPECT_EQ("call after six", PersonDBA::getNoteByRecordID(id));
}

}  // namespace
