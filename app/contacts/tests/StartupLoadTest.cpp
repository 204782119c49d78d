/*
 * Exercises the start-up load of the contact cache and compares the places a person ends up in:
 * the cache, the search engine, the number map and the tables. Tests first put people in the book,
 * rows in the tables or hooks in startup_, and then call load(), which waits for the engine block
 * and the follow-up work so that the checks see a settled state. What differs between them is the
 * starting point: empty or filled tables, refused access, another area code, or a save made during
 * the load. The last test leaves load() out and lets a reader race a writer.
 */
#include <sqlite3.h>

#include <functional>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactCacheProvider.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/SyncContactInApp.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "CacheFixture.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Watches N_ENGINE_INIT from before the load, so that load() can tell how often, on which queue
// and in what state it was posted.
class ContactCacheLoadTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, N_ENGINE_INIT, nullptr, [this](const platform::Notification&) {
                ++engineInits_;
                // Both flags are taken inside the handler, at the moment of delivery. Read after
                // load() they would only describe the end state, not whether the engine already
                // counted as initialised when observers were told.
                onMain_ = platform::Queue::main()->isCurrent();
                initedWhenPosted_ = ContactCacheDataManager::isEngineInited();
            });
    }
    void TearDown() override {
        // The observer captures this, so it has to go before the fixture does.
        platform::NotificationCenter::defaultCenter().removeObserverToken(token_);
        CacheTest::TearDown();
    }
    // Loads and waits for the engine block and the follow-up work.
    std::shared_ptr<ContactCacheDataManager> load() {
        // The order matters: the follow-up is waited for first, then the main queue is pumped
        // until the engine notification has arrived, then until nothing is left on it. The count
        // must be exactly 1, so a test that loads twice has to set engineInits_ back to 0 in
        // between, as launch() does further down.
        auto cache = ContactCacheDataManager::instance();
        cache->loadInitialData();
        cache->waitForFollowUp();
        EXPECT_TRUE(platform::pumpUntil([&] { return engineInits_ > 0; }));
        EXPECT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(1, engineInits_);
        EXPECT_TRUE(onMain_);
        EXPECT_TRUE(initedWhenPosted_);
        return cache;
    }

    platform::NotificationCenter::Token token_ = 0;
    int engineInits_ = 0;
    bool onMain_ = false;
    bool initedWhenPosted_ = false;
};

TEST_F(ContactCacheLoadTest, ColdStartFillsCacheEngineMapAndThenTheTables) {
    auto wenqing = addNamed("Wenqingcold", {{"mobile", "13977770001"}, {"home", "010 6777 0002"}});
    auto nophone = addNamed("Nophonecold");
    EXPECT_FALSE(ContactCacheDataManager::isEngineInited());
    auto cache = load();

    EXPECT_TRUE(ContactCacheDataManager::isEngineInited());
    EXPECT_FALSE(cache->needSyncCacheContactsToDBAfterRestart());  // the follow-up cleared it
    ASSERT_TRUE(cache->getAllCacheContactID());
    // A person without a phone is cached as well; only the number lookups pass over it.
    EXPECT_EQ((std::vector<int32_t>{wenqing, nophone}), *cache->getAllCacheContactID());
    EXPECT_EQ(std::optional<std::string>("Wenqingcold"), cache->contactCacheItem(wenqing)->fullName);
    EXPECT_EQ((std::vector<int32_t>{wenqing}), engineIDs("Wenqingcold"));
    // Lookups go by normalised number, so the stored 13977770001 is found with +86 in front, and
    // 010 6777 0002 by its last eight digits alone.
    EXPECT_EQ(wenqing, NumberPersonMappingModel::queryContactIDByNumber(std::string("+8613977770001")));
    EXPECT_EQ(wenqing, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("67770002")));
    EXPECT_TRUE(cache->isCacheItemNumber(wenqing, std::string("+86 139 7777 0001")));
    EXPECT_FALSE(cache->isCacheItemNumber(nophone, std::string("13977770001")));
    // Zero and negative ids give a null record.
    EXPECT_EQ(nullptr, cache->contactCacheItem(0));
    EXPECT_EQ(nullptr, cache->contactCacheItem(-3));

    // The tables keep the numbers as the book has them, spaces included, and hold a person without
    // phones with an empty list.
    EXPECT_EQ((std::map<int32_t, std::vector<std::string>>{{wenqing, {"13977770001", "010 6777 0002"}}, {nophone, {}}}),
              tables());
}

TEST_F(ContactCacheLoadTest, EmptyBookStillInitialisesTheEngine) {
    auto cache = load();
    // With nobody cached both getters return no value rather than an empty list, so callers must
    // test before they dereference.
    EXPECT_FALSE(cache->getAllCacheContact());
    EXPECT_FALSE(cache->getAllCacheContactID());
    EXPECT_TRUE(tables().empty());
}

// The cache comes from the tables, then the follow-up merges what the book changed since.
TEST_F(ContactCacheLoadTest, WarmStartLoadsFromTheTablesThenMerges) {
    auto kept = addNamed("Bookname", {{"mobile", "13966660701"}});
    auto added = addNamed("Bookonlywarm", {{"mobile", "13966660799"}});
    // The tables know `kept` from a later modification than the book's, and a person the
    // book no longer has.
    auto stored = record(kept, "Tablewarm", {"13966660701"});
    // This time lies after the book's modification time for the same person, so the merge sees
    // nothing newer in the book and "Tablewarm" has to survive it.
    stored->lastUpdateTime = 2'000'000'000;
    // Rows that exist before load() are what makes this a warm start. Person 702 is in the tables
    // only, so the merge must drop it, while the one known only to the book must be added.
    ASSERT_TRUE(ContactCacheProvider::insertContactCacheData({stored, record(702, "Gonewarm", {})}));
    int merged = 0;
    // Registered ahead of load(), because the merge is posted while load() is still waiting. The
    // handler refers to the local counter and is therefore removed before the test ends.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_SYSTEM_CONTACT_DATA_CHANGED, nullptr, [&](const platform::Notification&) { ++merged; });
    auto cache = load();
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);

    EXPECT_EQ(1, merged);
    EXPECT_EQ((std::vector<int32_t>{kept, added}), cache->getAllCacheContactID().value_or(std::vector<int32_t>{}));
    EXPECT_EQ(std::optional<std::string>("Tablewarm"), cache->contactCacheItem(kept)->fullName);
    EXPECT_EQ((std::vector<int32_t>{kept}), engineIDs("Tablewarm"));
    EXPECT_EQ((std::vector<int32_t>{added}), engineIDs("Bookonlywarm"));
    EXPECT_TRUE(engineIDs("Gonewarm").empty());
    EXPECT_EQ(kept, NumberPersonMappingModel::queryContactIDByNumber(std::string("13966660701")));
    EXPECT_EQ((std::map<int32_t, std::vector<std::string>>{{kept, {"13966660701"}}, {added, {"13966660799"}}}),
              tables());
}

TEST_F(ContactCacheLoadTest, AccessRefusedShowsNothingAndKeepsTheTables) {
    ASSERT_TRUE(ContactCacheProvider::insertContactCacheData({record(801, "Refusedname", {"13955550801"})}));
    // Refused before the load but after the row was written: the row must stay in the tables for a
    // later start, yet not reach the cache, the engine or the number map, where -1 means that
    // nobody has the number.
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Denied);
    auto cache = load();
    EXPECT_FALSE(cache->getAllCacheContact());
    EXPECT_TRUE(engineIDs("Refusedname").empty());
    EXPECT_EQ(-1, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("13955550801")));
    EXPECT_EQ((std::map<int32_t, std::vector<std::string>>{{801, {"13955550801"}}}), tables());
}

// An area-code change renormalises each cached phone from its own number: the local
// landline moves to the new area, the one dialled with the old code keeps its form.
TEST_F(ContactCacheLoadTest, AreaChangeRenormalisesEachPhone) {
    auto local = addNamed("Localarea", {{"home", "62345678"}});
    auto beijing = addNamed("Beijingarea", {{"home", "010 6234 5678"}});
    auto cache = load();
    // Renormalisation runs on its own, so it is waited for before the cache is examined; otherwise
    // the call below could find work still to do.
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_TRUE(cache->updateNormalizeNumberCacheWhenSimChange().empty());  // nothing changed

    // The code is set without its leading zero. For the local landline, +86, 21 and 62345678 make
    // +862162345678, which is then also found when dialled as 02162345678.
    SmartDailerSettingModel::settings()->setResidentAreaCode(std::string("21"));
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ("+862162345678", cache->contactCacheItem(local)->phones[0]->normalizedNumber());
    EXPECT_EQ("+861062345678", cache->contactCacheItem(beijing)->phones[0]->normalizedNumber());
    EXPECT_EQ(local, NumberPersonMappingModel::queryContactIDByNumber(std::string("02162345678")));
    // Both shared one key before; the map is rebuilt from the phones, so each has its own.
    EXPECT_EQ(beijing, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("01062345678")));
    EXPECT_EQ(local, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("02162345678")));
    std::map<int32_t, std::string> stored;
    // The new forms must have reached the tables too, or the next warm start would bring the old
    // ones back. Each person here has exactly one phone, which is why index 0 is enough.
    for (const auto& c : ContactCacheProvider::allCacheConacts())
        stored[c->personID] = c->phones[0]->normalizedNumber();
    EXPECT_EQ((std::map<int32_t, std::string>{{local, "+862162345678"}, {beijing, "+861062345678"}}), stored);
}

// The free-call layer's start-up work sees the filled cache, and the call-back person it
// saves reaches the engine after the start-up block.
TEST_F(ContactCacheLoadTest, StartupStepsRunOnTheFilledCache) {
    auto id = addNamed("Hookseen", {{"mobile", "13988880001"}});
    std::vector<std::string> calls;
    // The hooks are set before load(), which is what runs them. The recorded "members:1" means
    // that the person was already cached when the first hook ran; an unfilled cache would give
    // "members:0".
    startup_.productUserLists = [&] {
        calls.push_back("members:" + std::to_string(ContactCacheDataManager::instance()->isCacheItem(id)));
    };
    startup_.serviceContact = [&] {
        calls.push_back("backcall");
        SyncContactInApp::editPerson(record(9001, "Callbackservice", {"4006000000"}));
    };
    auto cache = load();
    EXPECT_EQ((std::vector<std::string>{"members:1", "backcall"}), calls);
    EXPECT_EQ(std::vector<int32_t>{9001}, engineIDs("Callbackservice"));
    EXPECT_EQ(std::vector<int32_t>{id}, engineIDs("Hookseen"));
}

// A first start records the book's stamp with the tables it filled only when they hold
// the book as of that stamp. A save the cache never saw, made while the load ran, leaves
// the next start to merge it; one the cache follows (the call-back person) does not.
TEST_F(ContactCacheLoadTest, FirstStartRecordsTheStampOnlyForTablesHoldingTheBook) {
    struct Case {
        const char* what;
        std::function<void()> duringLoad;
        bool recorded;
    };
    // The outside save changes the book and tells nobody. The followed save writes to the book as
    // well but then hands the same record to addItemByID, so the cache knows of it and the stamp
    // may be recorded.
    const Case cases[] = {
        {"nothing saved", [] {}, true},
        {"an outside save",
         [] {
             addNamed("Outsideload", {{"mobile", "13966661001"}});
         },
         false},
        {"a save the cache follows",
         [] {
             auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
             auto person = ab::Person::create();
             person->setText(ab::kPersonFirstNameProperty, "Ownload");
             ASSERT_TRUE(book->addRecord(person));
             ASSERT_TRUE(book->save());
             ContactCacheDataManager::instance()->addItemByID(PersonDBA::contactCacheDataModelByRecord(person));
         },
         true},
    };
    // Imitates a new process: the cache and the book references are dropped, while the book and
    // the tables stay as they are.
    auto launch = [this] {
        ContactCacheDataManager::resetForTesting();
        ZVAddressBookWrapper::resetForTesting();
        engineInits_ = 0;
        return load();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empty tables and no stamp make the next launch a first start again. The book is not
        // emptied, so people from earlier cases remain in it.
        exec("DELETE FROM contact; DELETE FROM numbers; DELETE FROM contact_book_stamp;");
        addNamed("Firstload", {{"mobile", "13966661000"}});
        startup_.serviceContact = c.duringLoad;
        launch();
        // Without this the second launch below would repeat the save and once more leave the stamp
        // behind the book.
        startup_.serviceContact = [] {};
        // Compares the recorded stamp with the book's present one, so a save the tables do not
        // hold shows up as anything but Matches.
        const auto stamp = ContactCacheProvider::checkBookStamp(ab::AddressBook::currentChangeStamp());
        EXPECT_EQ(c.recorded, stamp == ContactCacheProvider::BookStamp::Matches);
        if (c.recorded) continue;
        // The next start merges: the person saved during the first one is found.
        launch();
        EXPECT_EQ(1u, engineIDs("Outsideload").size());
        EXPECT_EQ(ContactCacheProvider::BookStamp::Matches,
                  ContactCacheProvider::checkBookStamp(ab::AddressBook::currentChangeStamp()));
    }
}

TEST_F(ContactCacheLoadTest, ReadersSeeWholeRecordsWhileWritersChangeTheCache) {
    auto cache = ContactCacheDataManager::instance();
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            // The key and the record's own id must agree in whatever snapshot the reader gets; a
            // difference would mean a half-made change was visible.
            for (const auto& [id, r] : cache->contactsCacheDict()) ASSERT_EQ(id, r->personID);
            if (auto r = cache->contactCacheItem(5)) ASSERT_EQ(5, r->personID);
            (void)cache->getAllCacheContact();  // read while the load runs
        }
    });
    // Ids stay within 1 to 7, so adds and removals keep hitting the same entries: i = 1 adds 2 and
    // removes 4, i = 2 adds 3 and removes 7. As 3 and 7 share no factor, the removals also go
    // through all seven ids.
    for (int i = 0; i < 500; ++i) {
        cache->addItemByID(record(1 + i % 7, "R", {}));
        cache->removeItemByID(1 + (i * 3) % 7);
    }
    // Set before the join, since the reader loops until it sees the flag.
    stop = true;
    reader.join();
}

}  // namespace
