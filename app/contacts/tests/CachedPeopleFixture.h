/*
 * Records the favourites and person notifications in posted_ as short texts, in the order they
 * arrive, so that a test can compare what was posted and when. cache() feeds the contact cache
 * directly, without a load, while foregroundSql() and storedFavorites() work on the database.
 * TearDown also empties the product user lists and the cache, which outlive the fixture object.
 */
#pragma once
// A contact test with an empty contact cache and database, helpers to put records into
// the cache, and a log of the notifications the favourites and person changes post.
// Header-only, for this folder's tests.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/FavoritesDBA.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/ProductUserLists.h"
#include "ContactFixture.h"
#include "platform/foundation/NotificationCenter.h"

class CachedPeopleTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::instance();
        auto& center = platform::NotificationCenter::defaultCenter();
        // Registered after the resets, so that nothing they post lands in the log.
        for (const char* name : {N_FAVORITE_DATA_CHANGED, N_FAVORITE_DATA_DELETE_ID, N_PERSON_DATA_CHANGED})
            tokens_.push_back(center.addObserver(
                nullptr, name, nullptr, [this](const platform::Notification& n) { posted_.push_back(describe(n)); }));
    }
    void TearDown() override {
        // The callbacks write to this fixture's posted_, so they must be gone before the deletions
        // below and before the fixture is destroyed.
        for (auto token : tokens_) platform::NotificationCenter::defaultCenter().removeObserverToken(token);
        ProductUserLists::setUsers({});
        ProductUserLists::clearNewPersons();
        // Has to precede the cache reset, since the delete command takes the record the cache
        // still holds. The loop walks its own list of ids, which the deletions do not disturb; an
        // absent list means no passes.
        for (int32_t id : ContactCacheDataManager::instance()->getAllCacheContactID().value_or(std::vector<int32_t>{}))
            DeleteContactCacheChangeCommand(ContactCacheDataManager::instance()->contactCacheItem(id)).onExecuteMulti();
        ContactCacheDataManager::resetForTesting();
        ContactTest::TearDown();
    }

    // "N_FAVORITE_DATA_DELETE_ID 5", "N_PERSON_DATA_CHANGED 5:1", "N_FAVORITE_DATA_CHANGED".
    static std::string describe(const platform::Notification& n) {
        std::string out = n.name;
        // Only the two names tested here have their userInfo read; N_FAVORITE_DATA_CHANGED is
        // logged by its name alone.
        if (n.name == N_FAVORITE_DATA_DELETE_ID)
            out += " " + std::to_string(n.userInfo.dictionaryValue().at(KEY_FAVORITE_DElETE_PERSON_ID).intValue());
        if (n.name == N_PERSON_DATA_CHANGED) {
            auto data = n.userInfo.dictionaryValue().at(KEY_PERSON_CHANGED).recordAs<NotiPersonChangeData>();
            out += " " + std::to_string(data->person_id()) + ":" + std::to_string(data->change_type());
        }
        return out;
    }

    static std::shared_ptr<ContactCacheDataModel> record(int32_t id, const std::string& name,
                                                         const std::vector<std::string>& numbers = {}) {
        ContactCacheDataModel::Phones phones;
        for (const auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(n));
        return ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, phones);
    }
    // Into the cache only.
    static std::shared_ptr<ContactCacheDataModel> cache(int32_t id, const std::string& name,
                                                        const std::vector<std::string>& numbers = {}) {
        auto r = record(id, name, numbers);
        ContactCacheDataManager::instance()->addItemByID(r);
        return r;
    }

    // Runs SQL on the connection the favourites use.
    static void foregroundSql(const std::string& sql) {
        // Starts as an error code, so that a block that never ran fails the check instead of
        // passing as SQLITE_OK.
        int rc = SQLITE_MISUSE;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) { rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); },
            DataBaseModel::kForegroundDatabase);
        ASSERT_EQ(SQLITE_OK, rc) << sql;
    }
    // An absent list reads as an empty one, so a test cannot tell the two apart here.
    static std::vector<int32_t> storedFavorites() {
        return FavoritesDBA::getFavoriteList().value_or(std::vector<int32_t>{});
    }

    std::vector<platform::NotificationCenter::Token> tokens_;
    std::vector<std::string> posted_;
};
