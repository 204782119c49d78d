/*
 * Checks the favourites: adding and removing by person id, building the list, pruning people who
 * are gone, and the paged model on top. Most tests look at three things together: the answer of
 * the call, the notifications collected in posted_, and the rows left in the store. The list is
 * built from cached contact records, so a favourite without one is stored but not shown. posted_
 * keeps growing through a test and is cleared before a new part is checked.
 */
#include <algorithm>

#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/FavoriteModel.h"
#include "app/contacts/FavoritesDBA.h"
#include "CachedPeopleFixture.h"

namespace {

using Ids = std::vector<int32_t>;
using Posts = std::vector<std::string>;

// Adds nothing to its base; it only gives these tests a suite name of their own.
class FavoritesTest : public CachedPeopleTest {};

TEST_F(FavoritesTest, AddAndRemoveAnnounceOnlyRealChanges) {
    EXPECT_TRUE(Favorites::addFavoriteByRecordId(5));
    EXPECT_FALSE(Favorites::addFavoriteByRecordId(5));  // already a favourite
    EXPECT_TRUE(Favorites::isExistFavorite(5));
    // One entry for two adds: the second changed nothing and so posted nothing.
    EXPECT_EQ((Posts{"N_FAVORITE_DATA_CHANGED"}), posted_);

    posted_.clear();
    EXPECT_TRUE(Favorites::removeFavoriteByRecordId(5));
    EXPECT_FALSE(Favorites::removeFavoriteByRecordId(5));  // not a favourite
    // A single removal names the id in its notification, while an add posts only the general
    // change.
    EXPECT_EQ((Posts{"N_FAVORITE_DATA_DELETE_ID 5"}), posted_);
    EXPECT_EQ(Ids{}, storedFavorites());
}

TEST_F(FavoritesTest, NoPersonIdsNeverReachTheStore) {
    // A stray row for id 0: a store that asked the database would find it.
    foregroundSql("INSERT INTO favorite(recordId,createTime) VALUES(0,datetime())");
    for (int32_t id : {0, -1}) {
        EXPECT_FALSE(Favorites::isExistFavorite(id));
        EXPECT_FALSE(Favorites::addFavoriteByRecordId(id));
        EXPECT_FALSE(Favorites::removeFavoriteByRecordId(id));
    }
    // The stray row is still there, so the refused removal did not touch the table either.
    EXPECT_EQ(Ids{0}, storedFavorites());
    EXPECT_TRUE(posted_.empty());
}

TEST_F(FavoritesTest, ArraysAnnounceOnceAtTheEnd) {
    EXPECT_FALSE(Favorites::addFavoriteByRecordIdArray({}));
    // The repeated 7 is stored once, and the call still answers true because one row was really
    // added.
    EXPECT_TRUE(Favorites::addFavoriteByRecordIdArray({7, 7}));
    EXPECT_EQ(Ids{7}, storedFavorites());
    EXPECT_FALSE(Favorites::addFavoriteByRecordIdArray({7}));  // all favourites already
    EXPECT_EQ((Posts{"N_FAVORITE_DATA_CHANGED"}), posted_);

    posted_.clear();
    EXPECT_TRUE(Favorites::addFavoriteByRecordIdArray({8, 9}));
    // 10 is not a favourite, but removing 7 and 8 is enough for true. The next call finds 7
    // already gone and answers false.
    EXPECT_TRUE(Favorites::removeFavoriteByRecordIdArray({7, 8, 10}));
    EXPECT_FALSE(Favorites::removeFavoriteByRecordIdArray({7}));
    EXPECT_FALSE(Favorites::removeFavoriteByRecordIdArray({}));
    // One entry for adding 8 and 9 and one for the removal. An array removal posts the general
    // change, not one notification for each id.
    EXPECT_EQ((Posts{"N_FAVORITE_DATA_CHANGED", "N_FAVORITE_DATA_CHANGED"}), posted_);
    EXPECT_EQ(Ids{9}, storedFavorites());
}

TEST_F(FavoritesTest, AWriteThatDoesNotCompleteAnswersNoAndPostsNothing) {
    ASSERT_TRUE(Favorites::addFavoriteByRecordId(3));
    posted_.clear();

    foregroundSql("PRAGMA query_only = 1");  // every write ends SQLITE_READONLY
    EXPECT_FALSE(Favorites::addFavoriteByRecordId(4));
    EXPECT_FALSE(Favorites::removeFavoriteByRecordId(3));
    foregroundSql("PRAGMA query_only = 0");

    // A refusing trigger ends the step in SQLITE_CONSTRAINT.
    foregroundSql(
        "CREATE TEMP TRIGGER refuse_add BEFORE INSERT ON favorite BEGIN SELECT RAISE(ABORT,'no'); END;"
        "CREATE TEMP TRIGGER refuse_remove BEFORE DELETE ON favorite BEGIN SELECT RAISE(ABORT,'no'); END;");
    EXPECT_FALSE(Favorites::addFavoriteByRecordId(4));
    EXPECT_FALSE(Favorites::removeFavoriteByRecordId(3));
    EXPECT_FALSE(Favorites::addFavoriteByRecordIdArray({4, 6}));
    foregroundSql("DROP TRIGGER refuse_add; DROP TRIGGER refuse_remove;");

    EXPECT_TRUE(posted_.empty());
    EXPECT_EQ(Ids{3}, storedFavorites());
}

TEST_F(FavoritesTest, ListComesFromTheCacheInStoredOrder) {
    cache(21, "Zhang", {"13800000021"});
    cache(22, "Li");
    // Row 22 is inserted first but carries the later createTime, so the expected order 21, 22
    // cannot come from the order of insertion.
    foregroundSql(
        "INSERT INTO favorite(recordId,createTime) VALUES(22,'2026-01-02 00:00:00'),"
        "(21,'2026-01-01 00:00:00')");
    auto list = Favorites::getFavoriteList();
    ASSERT_TRUE(list);
    ASSERT_EQ(2u, list->size());
    EXPECT_EQ(21, (*list)[0]->personID());
    EXPECT_EQ(std::optional<std::string>("Zhang"), (*list)[0]->personName());
    ASSERT_TRUE((*list)[0]->mainPhone());
    EXPECT_EQ(std::optional<std::string>("13800000021"), (*list)[0]->mainPhone()->number());
    // Li was cached without numbers, so there is no main phone to give.
    EXPECT_FALSE((*list)[1]->mainPhone());
    EXPECT_FALSE((*list)[1]->photoData());
}

TEST_F(FavoritesTest, OnlyFavouritesOfConfirmedDeletedPeopleArePruned) {
    const int32_t alive = addNamed("Alive");  // in the address book, not (yet) in the cache
    // An id the address book has not handed out, standing for a person who was deleted.
    const int32_t gone = alive + 100;         // in neither
    const int32_t cached = addNamed("Cached");
    cache(cached, "Cached");
    for (int32_t id : {alive, gone, cached}) ASSERT_TRUE(Favorites::addFavoriteByRecordId(id));
    posted_.clear();

    struct Case {
        const char* when;
        bool cacheLoaded;
        ab::AuthorizationStatus access;
        Ids stored;
    };
    // All cases share one store and the last one deletes a row, so it has to stay last. A person
    // missing from the cache counts as deleted only if the cache has finished loading and the
    // address book may be asked.
    const Case cases[] = {
        {"cache still loading", false, ab::AuthorizationStatus::Authorized, {alive, gone, cached}},
        {"access refused", true, ab::AuthorizationStatus::Denied, {alive, gone, cached}},
        {"cache loaded, access granted", true, ab::AuthorizationStatus::Authorized, {alive, cached}},
    };
    for (const auto& c : cases) {
        ContactCacheDataManager::setEngineInited(c.cacheLoaded);
        ab::AddressBookDevice::setAuthorizationStatus(c.access);
        auto list = Favorites::getFavoriteList();
        ASSERT_TRUE(list) << c.when;
        // Only the cached person can be listed, whichever case runs; the rows of the others may
        // stay in the store unseen.
        ASSERT_EQ(1u, list->size()) << c.when;
        EXPECT_EQ(cached, list->front()->personID()) << c.when;
        std::vector<int32_t> stored = storedFavorites();
        // Both sides are sorted because only the set of remaining ids matters here.
        std::sort(stored.begin(), stored.end());
        Ids expected = c.stored;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, stored) << c.when;
    }
    // Pruning is silent: no notification goes out for the dropped row.
    EXPECT_TRUE(posted_.empty());
}

TEST_F(FavoritesTest, ModelCountsPagesOfSix) {
    auto model = FavoriteModel::Instance();
    EXPECT_EQ(model, FavoriteModel::Instance());
    EXPECT_TRUE(model->change_page_fav());

    struct Case {
        int count;
        int32_t pages;
    };
    // Lives outside the loop, so each case adds only what is missing: none, then 1 to 12, then 13.
    // Pages round up: 12 / 6 gives 2, and 13 needs a third page.
    int next = 1;
    for (const auto& c : {Case{0, 0}, Case{12, 2}, Case{13, 3}}) {
        for (; next <= c.count; ++next) {
            cache(next, "Fav" + std::to_string(next));
            ASSERT_TRUE(Favorites::addFavoriteByRecordId(next));
        }
        auto list = model->getFavriteList();
        ASSERT_TRUE(list);
        EXPECT_EQ(size_t(c.count), list->size());
        // Compares pointers: the caller and the model hold the same list, so a change made through
        // one is seen by the other.
        EXPECT_EQ(list, model->current_fav_list());
        EXPECT_EQ(c.pages, model->page_number()) << c.count << " favourites";
    }
    // The paged view removes tiles in place; a refresh follows the list.
    model->current_fav_list()->resize(6);
    // The store still holds 13 favourites, but the count is taken from the list in memory: 6
    // entries make 1 page.
    model->refreshPageNumber();
    EXPECT_EQ(1, model->page_number());
}

}  // namespace
