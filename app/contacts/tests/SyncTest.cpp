/*
 * Tests how changes made to the address book, by another application or in this one, reach the
 * cache, the engine, the number map and the tables. An outside save is reported to the listener;
 * if the application state has armed it, a run compares the book with the cache and carries out
 * the resulting delete and add commands. Time comes from a fake clock, because both the arming
 * window and the comparison by whole seconds depend on it. Tests therefore add people first, call
 * start(), choose the application state and only then edit the book. In-app edits take a separate
 * path through SyncContactInApp, which posts a notification per person.
 */
#include <thread>

#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/SyncContactInApp.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "CacheFixture.h"
#include "platform/ui/Application.h"

namespace {

using Sync = SyncContactWhenAppEnterForground;

// Supplies the fake clock, the switches between foreground and background, and a count of the
// merges announced through N_SYSTEM_CONTACT_DATA_CHANGED.
class SyncTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        platform::Application::sharedApplication().resetForTesting();
        // The arming flag is static and outlives a test, so it is cleared on the way in and on the
        // way out.
        Sync::setNeedsRespondToABChange(false);
        systemChanged_ = count(N_SYSTEM_CONTACT_DATA_CHANGED);
    }
    void TearDown() override {
        // Runs are waited for first, so that none is still working while the application state and
        // the flag are reset under it.
        Sync::waitForRuns();
        platform::Application::sharedApplication().resetForTesting();
        Sync::setNeedsRespondToABChange(false);
        CacheTest::TearDown();
    }
    static void setState(platform::ApplicationState state) {
        platform::Application::sharedApplication().setApplicationState(state);
    }
    // The state is set before the callback, here and in becomeActive(), so that code called from
    // it finds the new state.
    void goToBackground() {
        setState(platform::ApplicationState::Background);
        Sync::applicationDidEnterBackground();
    }
    void becomeActive() {
        setState(platform::ApplicationState::Active);
        Sync::applicationDidBecomeActive();
    }
    // Moves the fake clock and then lets the main queue handle whatever has become due. A failed
    // ASSERT in this helper, as in the others, leaves only the helper, not the test.
    void advance(double seconds) {
        clock_->advance(platform::Duration(seconds));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // An edit in another application, a second later than the last, and whatever run it starts.
    void outside(ab::RecordID id, const std::function<void(ab::Person&)>& edit) {
        // The second is added before the edit, so the person's modification time is later than the
        // cached one and the change is seen by its time alone. Tests about edits within one second
        // therefore save by hand instead.
        advance(1);
        auto book = ab::AddressBookDevice::outsideBook();
        auto person = book->personWithRecordID(id);
        ASSERT_TRUE(person);
        edit(*person);
        ASSERT_TRUE(book->save());
        settle();
    }
    static void rename(ab::Person& p, const std::string& first) { p.setText(ab::kPersonFirstNameProperty, first); }
    // The first pump delivers the report of the change, which may start a run; then the run is
    // waited for; the second pump delivers what it left for the main queue. With the second pump
    // left out, its notifications could still be under way when they are counted.
    static void settle() {
        ASSERT_TRUE(platform::pumpUntilIdle());
        Sync::waitForRuns();
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // A loaded cache from the book and the listener on the main thread's reference.
    std::shared_ptr<ContactCacheDataManager> start() {
        auto cache = load();
        Sync::registerAddressBooKListener();
        return cache;
    }
    // Reads the tables afresh on each call, so it shows what was written and not what is cached.
    // No value means either no row or a row without a name.
    static std::optional<std::string> storedName(int32_t id) {
        for (const auto& c : ContactCacheProvider::allCacheConacts())
            if (c->personID == id) return c->fullName;
        return std::nullopt;
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<int> systemChanged_;
};

TEST_F(SyncTest, RenamedInTheBackgroundIsMergedOnce) {
    auto id = addNamed("Oldname", {{"mobile", "13911112222"}});
    auto cache = start();
    // Kept before the edit: a merged person is replaced as a whole, so its phone gets a new id
    // even though the number did not change.
    const int32_t oldPhoneID = cache->contactCacheItem(id)->phones[0]->phoneID();
    goToBackground();
    outside(id, [](ab::Person& p) { rename(p, "Newname"); });

    EXPECT_EQ(1, *systemChanged_);
    EXPECT_EQ(std::optional<std::string>("Newname"), cache->contactCacheItem(id)->fullName);
    EXPECT_EQ(std::vector<int32_t>{id}, engineIDs("Newname"));
    EXPECT_TRUE(engineIDs("Oldname").empty());
    EXPECT_NE(oldPhoneID, cache->contactCacheItem(id)->phones[0]->phoneID());
    EXPECT_EQ(std::optional<std::string>("Newname"), storedName(id));
    // The number is unchanged, so the map must still lead to this person after the old record is
    // removed and the new one added.
    EXPECT_EQ(id, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("13911112222")));
    // Ended in the background: armed again, so the next outside edit is taken too.
    EXPECT_TRUE(Sync::needsRespondToABChange());
    outside(id, [](ab::Person& p) { rename(p, "Thirdname"); });
    EXPECT_EQ(2, *systemChanged_);
    EXPECT_EQ(std::optional<std::string>("Thirdname"), storedName(id));
}

// The book's times are whole seconds: an edit within the second of the cached one is taken by
// its new name or numbers, and the unchanged people of that second stay as cached.
TEST_F(SyncTest, EditedWithinTheSameSecondIsMerged) {
    auto id = addNamed("Samesecond", {{"mobile", "13911113333"}});
    auto other = addNamed("Untouched", {{"mobile", "13911114444"}});
    auto cache = start();
    // The record itself is kept, not a copy of its fields, so the comparison at the end fails if
    // the merge replaces it with an equal one.
    const auto untouched = cache->contactCacheItem(other);
    goToBackground();
    // The clock stands still through both rounds. The first changes only the name, the second only
    // the number, so each kind of difference has to be noticed by itself.
    for (const auto& [name, number] : {std::pair<const char*, const char*>{"Renamed", "13911113333"},
                                       std::pair<const char*, const char*>{"Renamed", "13911115555"}}) {
        auto book = ab::AddressBookDevice::outsideBook();
        auto person = book->personWithRecordID(id);
        ASSERT_TRUE(person);
        rename(*person, name);
        // Sets the whole list anew, so the person ends with one phone rather than two.
        ab::MultiValue phones;
        phones.add(platform::Value(std::string(number)), std::string(ab::kPhoneMobileLabel));
        person->setMultiValue(ab::kPersonPhoneProperty, phones);
        ASSERT_TRUE(book->save());
        settle();
        EXPECT_EQ(std::optional<std::string>(name), storedName(id));
        ASSERT_EQ(1u, cache->contactCacheItem(id)->phones.size());
        EXPECT_EQ(std::optional<std::string>(number), cache->contactCacheItem(id)->phones[0]->number());
    }
    EXPECT_EQ(2, *systemChanged_);
    EXPECT_EQ(untouched, cache->contactCacheItem(other));
}

// A merge reads only the people changed since the cache and those of its newest second: an
// outside edit of one person among many leaves the others as cached, unread.
TEST_F(SyncTest, OneChangeAmongManyReadsOnlyTheNewestSecond) {
    std::vector<ab::RecordID> earlier;
    // These thirty share one second and the next person gets a later one, so only that last person
    // belongs to the newest second of the cache.
    for (int i = 0; i < 30; ++i) earlier.push_back(addNamed("Earlier" + std::to_string(i), {}));
    advance(1);
    auto newest = addNamed("Newest", {{"mobile", "13911116666"}});
    auto cache = start();
    // The fill reads people too; unless it has finished, its reads would be counted in the
    // difference below.
    ContactPropertyCacheManager::shareManager()->waitForFill();  // filled at launch
    const auto kept = cache->contactCacheItem(earlier[1]);
    goToBackground();
    const auto before = PersonDBA::recordsReadForTesting();
    outside(earlier[0], [](ab::Person& p) { rename(p, "Changed"); });
    // The changed person, read for the merge and for its details, and the newest second's
    // one, compared.
    EXPECT_EQ(3u, PersonDBA::recordsReadForTesting() - before);
    EXPECT_EQ(1, *systemChanged_);
    EXPECT_EQ(std::optional<std::string>("Changed"), storedName(earlier[0]));
    EXPECT_EQ(kept, cache->contactCacheItem(earlier[1]));
    EXPECT_TRUE(cache->contactCacheItem(newest));
}

// An outside edit in the very second a run read its person is taken by the next run, though
// an in-app edit of someone else in a later second reached the cache first.
TEST_F(SyncTest, OutsideEditInTheSecondOfTheLastReadIsTaken) {
    auto id = addNamed("Before", {{"mobile", "13911117777"}});
    auto other = addNamed("Other", {{"mobile", "13911118888"}});
    auto cache = start();
    goToBackground();
    // Sets the starting point: the person was read in second 1, counted from the load, and the
    // cache holds that time.
    outside(id, [](ab::Person& p) { rename(p, "Read"); });  // a run reads it in this second
    ASSERT_EQ(std::optional<std::string>("Read"), storedName(id));
    becomeActive();
    advance(0.6);  // disarmed, still the second of the run
    // The name changes again, still in second 1, but with the listener disarmed no run follows and
    // the merge count stays at 1.
    auto book = ab::AddressBookDevice::outsideBook();
    rename(*book->personWithRecordID(id), "Unseen");
    ASSERT_TRUE(book->save());
    settle();
    ASSERT_EQ(1, *systemChanged_);

    advance(1);
    auto mine = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    // Done before the lookup, so that this thread's reference works from the book as it is now,
    // with the outside saves in it.
    mine->revert();
    auto person = mine->personWithRecordID(other);
    ASSERT_TRUE(person);
    rename(*person, "Mine");
    ASSERT_TRUE(mine->save());
    // The cache now has a person with a time later than second 1. If the next run started from the
    // newest cached time, it would pass over the edit missed above; it has to go back to the
    // second it last read.
    SyncContactInApp::editPerson(PersonDBA::contactCacheDataModelByRecord(person));
    ASSERT_EQ(std::optional<std::string>("Mine"), storedName(other));

    // Arms the listener again. The edit of the other person only triggers the run; what matters is
    // that the first person's missed name comes with it.
    goToBackground();
    outside(other, [](ab::Person& p) { rename(p, "Again"); });
    EXPECT_EQ(std::optional<std::string>("Unseen"), storedName(id));
    EXPECT_EQ(std::optional<std::string>("Unseen"), cache->contactCacheItem(id)->fullName);
    EXPECT_EQ(std::optional<std::string>("Again"), storedName(other));
}

// Reports are taken in the background and in the first 0.5 s of activity, not later.
TEST_F(SyncTest, ArmingFollowsTheApplicationState) {
    auto id = addNamed("Armed", {{"mobile", "13922223333"}});
    auto cache = start();
    outside(id, [](ab::Person& p) { rename(p, "Ignoredatstart"); });  // never armed
    EXPECT_EQ(0, *systemChanged_);

    // Background followed by active opens the window, and 0.4 s later it is still open.
    goToBackground();
    becomeActive();
    advance(0.4);
    EXPECT_TRUE(Sync::needsRespondToABChange());
    clock_->advance(platform::Duration(0.0));
    auto book = ab::AddressBookDevice::outsideBook();
    rename(*book->personWithRecordID(id), "Withinwindow");
    ASSERT_TRUE(book->save());
    settle();
    EXPECT_EQ(1, *systemChanged_);
    EXPECT_EQ(std::optional<std::string>("Withinwindow"), cache->contactCacheItem(id)->fullName);
    EXPECT_FALSE(Sync::needsRespondToABChange());  // the report disarmed it; the run ended in front

    goToBackground();
    becomeActive();
    // At 0.6 s the window has closed, so the edit that follows is saved in the book but neither
    // counted nor cached.
    advance(0.6);
    EXPECT_FALSE(Sync::needsRespondToABChange());
    outside(id, [](ab::Person& p) { rename(p, "Toolate"); });
    EXPECT_EQ(1, *systemChanged_);
    EXPECT_EQ(std::optional<std::string>("Withinwindow"), cache->contactCacheItem(id)->fullName);

    // Back to the background before the 0.5 s are over: still armed.
    becomeActive();
    // The pending end of the window must not disarm an application that has meanwhile gone back to
    // the background.
    goToBackground();
    advance(0.6);
    EXPECT_TRUE(Sync::needsRespondToABChange());
}

// Calls the comparison directly with hand-made lists, so neither the book nor the clock plays a
// part. In the expected strings 0 is an add and 1 a delete; a changed person appears as a delete
// followed by an add of the same id.
TEST_F(SyncTest, MergeTakesLaterTimesAndEditsWithinTheSecond) {
    // The name is derived from the id, so two records of one person differ in time only, unless a
    // case builds one by hand.
    auto rec = [](int32_t id, int32_t time) { return record(id, "P" + std::to_string(id), {}, time); };
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<ContactCacheDataModel>> cached, current;
        std::vector<std::string> expected;  // "type:id"
    };
    // The signed case guards the comparison: taken as unsigned, -1 would be the largest time and
    // the edit at 0 would look older. In the ordering case the cache holds 3, 1, 2 and the book 5,
    // 2, 4: 3 and 1 are deleted, 2 is replaced in its place, then 5 and 4 follow in book order.
    const std::vector<Case> cases = {
        {"equal time", {rec(1, 5)}, {rec(1, 5)}, {}},
        {"equal time, another name", {rec(1, 5)}, {record(1, "Q1", {}, 5)}, {"1:1", "0:1"}},
        {"older time", {rec(1, 5)}, {rec(1, 4)}, {}},
        {"later time", {rec(1, 5)}, {rec(1, 6)}, {"1:1", "0:1"}},
        {"signed times", {rec(1, -1)}, {rec(1, 0)}, {"1:1", "0:1"}},
        {"one deleted, one added", {rec(1, 5), rec(2, 5)}, {rec(2, 5), rec(3, 5)}, {"1:1", "0:3"}},
        {"deletions and pairs in cache order, then additions",
         {rec(3, 1), rec(1, 1), rec(2, 1)},
         {rec(5, 1), rec(2, 2), rec(4, 1)},
         {"1:3", "1:1", "1:2", "0:2", "0:5", "0:4"}},
        {"nothing cached", {}, {rec(1, 1)}, {"0:1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        // Only the list of commands is examined; none of them is executed here.
        for (const auto& command : Sync::mergeConactsABAddressBookToDBCache(c.cached, c.current))
            got.push_back(std::to_string(command->changeType()) + ":" + std::to_string(command->contact()->personID));
        EXPECT_EQ(c.expected, got) << c.what;
    }
}

// A book that cannot be read is not a book without people: nothing is deleted.
TEST_F(SyncTest, MergeWithoutAccessChangesNothing) {
    auto id = addNamed("Keptname", {{"mobile", "13933334444"}});
    auto cache = start();
    // Access can be refused in two ways, by the device's authorisation and by the application's
    // own setting, and either must stop the merge.
    for (int refusal = 0; refusal < 2; ++refusal) {
        if (refusal == 0)
            ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Denied);
        else
            UserDefaultsManager::setObjectForKey(platform::Value(false), "CONTACT_ACCESSIBILITY");
        goToBackground();
        auto book = ab::AddressBookDevice::outsideBook();
        // The person really leaves the book, so a merge that took the refusal for an empty or
        // current book would delete the cached one.
        EXPECT_TRUE(book->removeRecord(book->personWithRecordID(id)));
        ASSERT_TRUE(book->save());
        settle();
        // Also asks for a run directly, so the test does not depend on whether the report started
        // one.
        Sync::SyncDBAndABAdressBookConsistency();
        settle();
        EXPECT_EQ(0, *systemChanged_);
        EXPECT_TRUE(cache->contactCacheItem(id));
        EXPECT_EQ(std::optional<std::string>("Keptname"), storedName(id));
        EXPECT_EQ(id, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("13933334444")));
        // Back for the next round.
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        UserDefaultsManager::setObjectForKey(platform::Value(true), "CONTACT_ACCESSIBILITY");
        // The old record is gone from the book, so the person is added anew and later checks must
        // use the new id.
        id = addNamed("Keptname", {{"mobile", "13933334444"}});
        // With access restored this run does catch up, deleting the old person and adding the new
        // one. It is settled before the count goes back to 0, so that the next round starts from
        // nothing.
        Sync::SyncDBAndABAdressBookConsistency();
        settle();
        *systemChanged_ = 0;
    }
}

TEST_F(SyncTest, InAppEditsPostAsTheyChange) {
    std::vector<std::string> posted;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_PERSON_DATA_CHANGED, nullptr, [&](const platform::Notification& n) {
            // Entries have the form "id:type", where 0 is an add, 1 a delete and 2 an update.
            auto data = n.userInfo.dictionaryValue().at(KEY_PERSON_CHANGED).recordAs<NotiPersonChangeData>();
            posted.push_back(std::to_string(data->person_id()) + ":" + std::to_string(data->change_type()));
        });
    auto cache = ContactCacheDataManager::instance();
    // A null record is ignored and posts nothing.
    SyncContactInApp::editPerson(nullptr);
    SyncContactInApp::editPerson(record(41, "Fresh", {"13944445555"}, 10));  // new: add
    // Unlike the merge, an in-app edit with an equal time is dropped even though its name and
    // phones differ. Only a strictly later time replaces the record.
    SyncContactInApp::editPerson(record(41, "Same time", {}, 10));           // not newer: nothing
    SyncContactInApp::editPerson(record(41, "Newer", {"13944446666"}, 11));  // newer: update
    EXPECT_EQ((std::vector<std::string>{"41:0", "41:2"}), posted);
    EXPECT_EQ(std::optional<std::string>("Newer"), cache->contactCacheItem(41)->fullName);
    EXPECT_EQ(41, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("13944446666")));
    // The update must also take the replaced number out of the map, not just put in the new one.
    EXPECT_EQ(-1, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("13944445555")));
    EXPECT_EQ((std::map<int32_t, std::vector<std::string>>{{41, {"13944446666"}}}), tables());

    SyncContactInApp::editPerson(record(42, "Other", {}, 1));
    posted.clear();
    // Deletes without posting, while deletePerson below posts "42:1". The list was cleared just
    // before, so the difference shows.
    SyncContactInApp::deletePersons(cache->contactCacheItem(41));
    EXPECT_TRUE(posted.empty());
    SyncContactInApp::deletePerson(cache->contactCacheItem(42));
    EXPECT_EQ((std::vector<std::string>{"42:1"}), posted);
    EXPECT_FALSE(cache->getAllCacheContact());
    EXPECT_TRUE(tables().empty());
    // The handler writes to a local vector, so it must be gone before the test returns; an early
    // return added above would have to remove it as well.
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

// Runs from several threads, in-app edits and readers at once: runs never overlap, and
// in the end cache and tables hold the book.
TEST_F(SyncTest, ConcurrentRunsEditsAndReaders) {
    std::vector<ab::RecordID> ids;
    for (int i = 0; i < 6; ++i)
        ids.push_back(addNamed("Crowd" + std::to_string(i), {{"mobile", "1390000000" + std::to_string(i)}}));
    auto cache = start();
    advance(1);
    // One save holds three renames and one removal. The application has not been in the
    // background, so the listener is not armed and the threads below start the runs.
    auto book = ab::AddressBookDevice::outsideBook();
    for (int i = 0; i < 3; ++i) rename(*book->personWithRecordID(ids[i]), "Renamed" + std::to_string(i));
    EXPECT_TRUE(book->removeRecord(book->personWithRecordID(ids[5])));
    ASSERT_TRUE(book->save());

    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            for (const auto& [id, r] : cache->contactsCacheDict()) ASSERT_EQ(id, r->personID);
            (void)NumberPersonMappingModel::queryContactIDByNumber(std::string("13900000001"));
        }
    });
    std::vector<std::thread> runs;
    for (int t = 0; t < 3; ++t)
        runs.emplace_back([] {
            // The book reference belongs to a thread, so each one creates its own before the run
            // and releases it afterwards.
            ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread();
            Sync::SyncDBAndABAdressBookConsistency();
            ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();
        });
    // The time grows with i, so every edit of an id is newer than its last one: 900 gets the times
    // 0, 3, 6 and so on up to 18. None is dropped as too old.
    for (int i = 0; i < 20; ++i) SyncContactInApp::editPerson(record(900 + i % 3, "Local", {}, i));
    for (auto& t : runs) t.join();
    // The runs are joined before the reader is stopped, so it reads for as long as they work.
    stop = true;
    reader.join();
    Sync::SyncDBAndABAdressBookConsistency();  // the in-app people are not in the book
    settle();

    // How many runs find something to change depends on timing, so only a lower bound can be
    // checked.
    EXPECT_GE(*systemChanged_, 1);
    // The first five people remain; the sixth was removed from the book.
    std::vector<int32_t> inBook(ids.begin(), ids.begin() + 5);
    EXPECT_EQ(inBook, cache->getAllCacheContactID().value_or(std::vector<int32_t>{}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::optional<std::string>("Renamed" + std::to_string(i)), storedName(ids[i]));
    EXPECT_FALSE(cache->isCacheItem(ids[5]));
    auto stored = tables();
    EXPECT_FALSE(stored.count(ids[5]));
    EXPECT_EQ(std::vector<std::string>{"13900000001"}, stored.at(ids[1]));
}

}  // namespace
