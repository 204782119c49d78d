/*
 * Gives a test a contact cache without records from an earlier test, and drops it again at the
 * end. load() runs the start-up load and waits for its later work, after which engineIDs() shows
 * what the search engine finds, while tables(), memberRows() and normalizedRows() show what the
 * database holds. Observers made by count() stay registered until TearDown, which takes them off
 * before it resets anything.
 */
#pragma once
// A fresh contact cache over ContactTest's device, with helpers to read the engine and
// the cache tables. Header-only, for this folder's tests.
#include <sqlite3.h>

#include <map>
#include <tuple>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactCacheProvider.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/testing/FakeContactStartupClient.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "ContactFixture.h"
#include "platform/foundation/NotificationCenter.h"

// A group member row: group, person, source.
using MemberRow = std::tuple<int32_t, int32_t, int32_t>;

class CacheTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        // Comes after the base set-up, which replaces the device and drops the shared database, so
        // that the cache starts over on this test's device.
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::instance();
    }
    void TearDown() override {
        // Observers go first: the base tear-down still pumps the main queue, and a late post must
        // not reach a finished test's counters.
        for (auto token : tokens_) platform::NotificationCenter::defaultCenter().removeObserverToken(token);
        ContactCacheDataManager::resetForTesting();
        ContactTest::TearDown();
    }
    // Counts the posts of a notification from here on.
    std::shared_ptr<int> count(const char* name) {
        // The callback holds its own share of the counter, so a post after the caller has dropped
        // it still writes to live memory.
        auto n = std::make_shared<int>(0);
        tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, name, nullptr, [n](const platform::Notification&) { ++*n; }));
        return n;
    }
    // Loads the cache and waits for the engine block and the follow-up work.
    std::shared_ptr<ContactCacheDataManager> load() {
        // Registered before the load, so that a post made during it is counted too.
        auto inits = count("N_ENGINE_INIT");
        auto cache = ContactCacheDataManager::instance();
        cache->loadInitialData();
        cache->waitForFollowUp();
        // EXPECT and not ASSERT, as gtest's fatal checks need a function returning void; after a
        // time-out the cache is still returned.
        EXPECT_TRUE(platform::pumpUntil([&] { return *inits > 0; }));
        EXPECT_TRUE(platform::pumpUntilIdle());
        return cache;
    }
    // Every group member row, in row order.
    static std::vector<MemberRow> memberRows() {
        std::vector<MemberRow> out;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* st = nullptr;
                // A statement that fails to prepare leaves st null; stepping it yields no row, so
                // the result is then empty.
                sqlite3_prepare_v2(db, "SELECT group_id, person_id, source_type FROM group_member ORDER BY row_id", -1,
                                   &st, nullptr);
                while (sqlite3_step(st) == SQLITE_ROW)
                    out.emplace_back(sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2));
                sqlite3_finalize(st);
            },
            DataBaseModel::kForegroundDatabase);
        return out;
    }
    // Records made with the default time tie at 0; a test that needs a strictly later modification
    // must pass a larger time.
    static std::shared_ptr<ContactCacheDataModel> record(int32_t id, const std::string& name,
                                                         const std::vector<std::string>& numbers, int32_t time = 0) {
        ContactCacheDataModel::Phones phones;
        for (const auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(n));
        return ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, time, phones);
    }
    static std::vector<int32_t> engineIDs(const std::string& name) {
        std::vector<int32_t> out;
        for (const auto& item : TallisEngine::instance()->queryByContractNameHasNumber(name, false))
            out.push_back(item->personID);
        return out;
    }
    // person id → its numbers in the tables, in row order.
    static std::map<int32_t, std::vector<std::string>> tables() {
        std::map<int32_t, std::vector<std::string>> out;
        for (const auto& c : ContactCacheProvider::allCacheConacts()) {
            // Makes the entry even when there are no numbers: a contact 5 without phones gives 5
            // with an empty list, unlike an absent one.
            auto& numbers = out[c->personID];
            for (const auto& p : c->phones) numbers.push_back(p->number().value_or(""));
        }
        return out;
    }
    // (person id, number) → stored normalised form.
    static std::map<std::pair<int32_t, std::string>, std::string> normalizedRows() {
        // Rows with the same person and number fall into one entry, so the size of the map is not
        // a row count.
        std::map<std::pair<int32_t, std::string>, std::string> rows;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, "SELECT personID, number, normalizedNumber FROM numbers;", -1, &st, nullptr);
                // SQLite's text pointers last until the next step, so both columns are copied into
                // strings within the pass.
                while (sqlite3_step(st) == SQLITE_ROW)
                    rows[{sqlite3_column_int(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1))}] =
                        reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                sqlite3_finalize(st);
            },
            DataBaseModel::kForegroundDatabase);
        return rows;
    }
    // A failed ASSERT leaves just the block it stands in: the failure is recorded, but the calling
    // test runs on.
    static void exec(const std::string& sql) {
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) { ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK); },
            DataBaseModel::kForegroundDatabase);
    }

    // What the start-up load asks of the free-call layer.
    FakeContactStartupClient startup_;

private:
    std::vector<platform::NotificationCenter::Token> tokens_;
};
