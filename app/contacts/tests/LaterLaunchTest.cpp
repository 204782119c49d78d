// A later launch reuses the cache tables a first one made: the launch's merge with the
// address book runs only when the book's change stamp moved since the tables last matched
// it, or when nothing trustworthy is stored with them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/SyncContactInApp.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "CacheFixture.h"
#include "platform/dispatch/Clock.h"

namespace {

class LaterLaunchTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        ann_ = addNamed("Annlater", {{"mobile", "13911110001"}});
        bob_ = addNamed("Boblater", {{"mobile", "13911110002"}});
        // As the call-back service person: the first launch saves a person of its own
        // through its own reference and puts it in the cache.
        startup_.serviceContact = [this] {
            if (serviceSaved_) return;
            serviceSaved_ = true;
            auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
            auto person = ab::Person::create();
            person->setText(ab::kPersonFirstNameProperty, "Servicelater");
            person->setMultiValue(ab::kPersonPhoneProperty, multi({{"main", platform::Value("4006518200")}}));
            ASSERT_TRUE(book->addRecord(person));
            ASSERT_TRUE(book->save());
            service_ = person->recordID();
            ContactCacheDataManager::instance()->addItemByID(PersonDBA::contactCacheDataModelByRecord(person));
        };
    }
    void TearDown() override {
        SyncContactWhenAppEnterForground::waitForRuns();
        CacheTest::TearDown();
    }
    // A launch of a process that kept nothing in memory from the last one.
    std::shared_ptr<ContactCacheDataManager> launch() {
        ContactCacheDataManager::resetForTesting();
        ZVAddressBookWrapper::resetForTesting();
        return load();
    }
    // Renames a person in the tables behind the application's back, with a modification
    // time older than the book's: a merge would bring the book's name back, so the name
    // the next launch shows tells whether it merged.
    static void markInTables(ab::RecordID id) {
        exec("UPDATE contact SET name = 'Tablesonly', lastUpdateTime = 0 WHERE personID = " + std::to_string(id));
    }
    bool merged() const {
        return engineIDs("Tablesonly").empty() && engineIDs("Annlater") == std::vector<int32_t>{ann_};
    }
    // A second later than the last save, as the book's modification times are whole seconds.
    void later() {
        clock_->advance(platform::Duration(1));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }

    std::shared_ptr<platform::FakeClock> clock_;
    ab::RecordID ann_ = 0, bob_ = 0, service_ = 0;
    bool serviceSaved_ = false;
};

// The first launch reads the book, saves its own person, fills the tables and records the
// stamp after that save: the second launch already skips the merge and answers the same.
TEST_F(LaterLaunchTest, UnchangedBookIsNotMergedAgain) {
    launch();
    ASSERT_NE(0, service_);
    const auto firstTables = tables();
    EXPECT_EQ(3u, firstTables.size());

    markInTables(ann_);
    testing::internal::CaptureStderr();
    auto cache = launch();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::vector<int32_t>{ann_}, engineIDs("Tablesonly"));  // not merged
    EXPECT_EQ(std::string::npos, log.find("contact cache:")) << log;
    EXPECT_EQ((std::vector<int32_t>{bob_}), engineIDs("Boblater"));
    EXPECT_EQ((std::vector<int32_t>{service_}), engineIDs("Servicelater"));
    EXPECT_EQ(bob_, NumberPersonMappingModel::queryContactIDByNumber(std::string("13911110002")));
    EXPECT_EQ(ann_, NumberPersonMappingModel::queryContactIDByNumber(std::string("13911110001")));
    EXPECT_EQ((std::vector<int32_t>{ann_, bob_, service_}),
              cache->getAllCacheContactID().value_or(std::vector<int32_t>{}));
}

// The first launch's own steps put in the cache a person the book does not hold: the
// tables are not the book, so no stamp is recorded and the next launch merges.
TEST_F(LaterLaunchTest, CacheOnlyChangeAtTheFirstLaunchLeavesTheNextOneToMerge) {
    serviceSaved_ = true;
    startup_.serviceContact = [] { SyncContactInApp::editPerson(record(9001, "Cacheonly", {"4006000000"})); };
    launch();
    EXPECT_EQ(std::vector<int32_t>{9001}, engineIDs("Cacheonly"));
    startup_.serviceContact = [] {};
    markInTables(ann_);
    testing::internal::CaptureStderr();
    launch();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("no address-book stamp stored")) << log;
    EXPECT_TRUE(merged());
    EXPECT_TRUE(engineIDs("Cacheonly").empty());
    EXPECT_EQ((std::map<int32_t, std::vector<std::string>>{{ann_, {"13911110001"}}, {bob_, {"13911110002"}}}),
              tables());
}

// A save by this application, or by another one, between two launches: the next launch
// merges and shows the new book; the one after it skips again.
TEST_F(LaterLaunchTest, ChangedBookIsMergedAtTheNextLaunch) {
    struct Case {
        const char* what;
        bool outside;
    };
    for (const Case& c : {Case{"saved by this application", false}, Case{"saved by another application", true}}) {
        SCOPED_TRACE(c.what);
        (void)ContactCacheProvider::insertContactCacheData({});  // drops any stamp of the last case
        exec("DELETE FROM contact; DELETE FROM numbers;");
        launch();
        later();
        ab::RecordID carl = 0;
        {
            auto book = c.outside ? ab::AddressBookDevice::outsideBook() : ab::AddressBook::create();
            auto person = ab::Person::create();
            person->setText(ab::kPersonFirstNameProperty, "Carllater");
            person->setMultiValue(ab::kPersonPhoneProperty, multi({{"mobile", platform::Value("13911110003")}}));
            ASSERT_TRUE(book->addRecord(person));
            ASSERT_TRUE(book->removeRecord(book->personWithRecordID(bob_)));
            ASSERT_TRUE(book->save());
            carl = person->recordID();
        }
        markInTables(ann_);
        testing::internal::CaptureStderr();
        launch();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, log.find("the address book changed since")) << log;
        EXPECT_TRUE(merged());
        EXPECT_EQ(std::vector<int32_t>{carl}, engineIDs("Carllater"));
        EXPECT_TRUE(engineIDs("Boblater").empty());
        EXPECT_EQ(carl, NumberPersonMappingModel::queryContactIDByNumber(std::string("13911110003")));
        EXPECT_EQ((std::map<int32_t, std::vector<std::string>>{
                      {ann_, {"13911110001"}}, {carl, {"13911110003"}}, {service_, {"4006518200"}}}),
                  tables());

        markInTables(ann_);
        launch();
        EXPECT_EQ(std::vector<int32_t>{ann_}, engineIDs("Tablesonly"));  // not merged
        EXPECT_EQ(std::vector<int32_t>{carl}, engineIDs("Carllater"));

        // Back as it was for the next case.
        bob_ = addNamed("Boblater", {{"mobile", "13911110002"}});
        auto book = ab::AddressBook::create();
        ASSERT_TRUE(book->removeRecord(book->personWithRecordID(carl)));
        ASSERT_TRUE(book->save());
    }
}

// Nothing trustworthy stored with the tables: the launch merges the whole book, says why,
// and loses nothing.
TEST_F(LaterLaunchTest, MissingOrDamagedStampFallsBackToTheMerge) {
    struct Case {
        const char* what;
        const char* sql;
        const char* logged;
    };
    const Case cases[] = {
        {"no stamp row", "DELETE FROM contact_book_stamp;", "no address-book stamp stored"},
        {"an empty stamp", "UPDATE contact_book_stamp SET stamp = '';", "does not fit"},
        {"two stamps", "INSERT INTO contact_book_stamp SELECT * FROM contact_book_stamp;", "does not fit"},
        {"counts not numbers", "UPDATE contact_book_stamp SET contacts = 'x';", "does not fit"},
        {"a contact row lost", nullptr, "does not fit"},
        // Last: the table belongs to the file's schema, and nothing makes it again.
        {"no stamp table", "DROP TABLE contact_book_stamp;", "no address-book stamp stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)ContactCacheProvider::insertContactCacheData({});  // an empty list only drops the stamp
        exec("DELETE FROM contact; DELETE FROM numbers;");
        launch();
        launch();  // records the stamp again after the case before
        markInTables(ann_);
        exec(c.sql ? std::string(c.sql) : "DELETE FROM contact WHERE personID = " + std::to_string(bob_));
        testing::internal::CaptureStderr();
        launch();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
        EXPECT_TRUE(merged());
        EXPECT_EQ((std::vector<int32_t>{bob_}), engineIDs("Boblater"));
        EXPECT_EQ((std::map<int32_t, std::vector<std::string>>{
                      {ann_, {"13911110001"}}, {bob_, {"13911110002"}}, {service_, {"4006518200"}}}),
                  tables());
    }
}

}  // namespace
