// The product-user directory against a loopback user-exist service: what it asks, what it
// stores, the lists it builds and whom it tells.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>

#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/ProductUserLists.h"
#include "app/contacts/tests/ContactFixture.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderSetting.h"
#include "app/voip/ZuviMembersManager.h"
#include "app/voip/ZuviNumbersDBA.h"
#include "calder/Request.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

using platform::Value;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

namespace {

// The fake clock starts here, so a test can prove that no pause was waited by finding the clock
// still at this value.
constexpr double kStart = 1'700'000'000.0;

// Counts the calls it gets, which lets a test tell one call for a whole run from one call per
// batch.
struct Listener : ZuvisChangeDelegate {
    void onZuviChanges() override { ++changes; }
    int changes = 0;
};

// The n-th mainland mobile number, as a contact stores it and in its normalised form.
std::string mobile(int n) { return "139" + std::to_string(10000000 + n); }
// For n = 1 the contact stores 13910000001 and the service is sent +8613910000001. Tests mix the
// two forms on purpose, since lookups must find the same entry by either.
std::string normal(int n) { return "+86" + mobile(n); }

// Each test runs the real directory code against a local HTTPS server that records every batch
// with its time. The handler and the test body share the answer and the two records, so each
// access to them takes the mutex.
class ZuviMembersManagerTest : public ContactTest {
protected:
    // What the service answers for one batch: the JSON text.
    using Answer = std::function<std::string(const std::vector<std::string>& numbers, size_t batchIndex)>;

    // The clock and the network state are put in place before the server and the directory start,
    // so that both see the faked values from their first use. The pump in between finishes work
    // already queued, which keeps it out of the counts a test makes.
    void SetUp() override {
        ContactTest::SetUp();
        clock = std::make_shared<platform::FakeClock>(kStart);
        platform::Clock::install(clock);
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        CalderFeatureExecutor::getQueue();
        ASSERT_TRUE(platform::pumpUntilIdle());
        // A body that is not JSON is still recorded, as an empty batch, so batchCount counts
        // requests rather than well-formed ones. The batch is stored before the answer is made,
        // hence size minus one is its zero-based index. The lock is held during the answer, so an
        // Answer must not call setAnswer or batchCount.
        server.onHandler("POST", "/voip/user_exist", [this](const platform::testserver::ReceivedRequest& r) {
            std::vector<std::string> numbers;
            if (auto json = platform::Json::parse(r.body))
                for (const auto& n : (*json)["user_account_list"].arrayValue()) numbers.push_back(n.stringValue());
            platform::MutexLock lock(mutex);
            batches.push_back(numbers);
            batchTimes.push_back(platform::Clock::now());
            return Reply(200, answer(numbers, batches.size() - 1));
        });
        ASSERT_TRUE(server.start());
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        // The port is read only after the server has started. Requests addressed to localhost:443
        // then reach it on the loopback address.
        platform::HttpClient::mapHost("localhost:443", "127.0.0.1:" + std::to_string(server.port()));
        CalderSetting().set(calder::kCookieKey, "auth_token=1b4e28ba-2fa1-11d2-883f-0016d3cca427; path=/");
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::instance();
        // Queries are sent only while this default is on; tests that expect silence switch it off
        // themselves.
        UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
        // Reset comes before init so that nothing held in memory by an earlier test is taken for
        // this one's start state.
        ZuviMembersManager::resetForTesting();
        ZuviMembersManager::init();
    }
    // Queued work is finished first, while the server, the observers and the directory are still
    // there for it. The base fixture goes last because the steps above it still use what it set
    // up.
    void TearDown() override {
        ASSERT_TRUE(platform::pumpUntilIdle());
        for (auto token : tokens) platform::NotificationCenter::defaultCenter().removeObserverToken(token);
        ZuviMembersManager::resetForTesting();
        platform::HttpClient::clearHostMap();
        platform::HttpClient::setTrustedCertificates("");
        ContactCacheDataManager::resetForTesting();
        ContactTest::TearDown();
    }

    // Names are P followed by the id, so contact 12 is P12 and every contact falls in the section
    // with key P.
    static void addContact(int32_t id, const std::vector<std::string>& numbers) {
        ContactCacheDataModel::Phones phones;
        for (const auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(n));
        ContactCacheDataManager::instance()->addItemByID(
            ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, "P" + std::to_string(id), 0, phones));
    }
    // Contacts 1..count, each with mobile(id).
    static void addContacts(int count) {
        // The id doubles as the number's index, so a test can name contact 101's number as
        // mobile(101) without a lookup.
        for (int id = 1; id <= count; ++id) addContact(id, {mobile(id)});
    }
    // Answers every batch with the pause and a flag per number.
    static Answer answering(int pause, bool isUser) {
        // Gives exactly one flag per number, as the directory demands. With pause 5, isUser true
        // and two numbers the reply holds a sleep of 5 and the status [true,true]. Both arguments
        // are captured by value because the closure outlives this call.
        return [pause, isUser](const std::vector<std::string>& numbers, size_t) {
            std::string flags;
            for (size_t i = 0; i < numbers.size(); ++i)
                flags += std::string(i ? "," : "") + (isUser ? "true" : "false");
            return R"({"result_code":2000,"result":{"sleep":)" + std::to_string(pause) + R"(,"status":[)" + flags +
                   "]}}";
        };
    }
    // Takes effect from the next request on; a reply being made holds the lock, so it is never
    // changed halfway.
    void setAnswer(Answer a) {
        platform::MutexLock lock(mutex);
        answer = std::move(a);
    }
    size_t batchCount() {
        platform::MutexLock lock(mutex);
        return batches.size();
    }
    // A contact-wide query of the unknown numbers, as the engine's readiness starts it.
    void startQuery() { platform::NotificationCenter::defaultCenter().post(N_ENGINE_INIT); }
    // Pumps (moving the fake clock over the pauses) until the query has sent `n` batches
    // and ended.
    void waitForBatches(size_t n) {
        // Both conditions are needed: the last batch is counted before its reply is handled, so
        // the count alone would return too early. More than n batches also pass, which is why
        // tests that need an exact number check batchCount afterwards.
        ASSERT_TRUE(platform::pumpUntil([&] { return batchCount() >= n && !ZuviMembersManager::isQuerying(); },
                                        platform::Duration(3600.0)));
        // Lets work queued by the end of the query, such as calls to listeners, run before the
        // caller looks at the results.
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Runs f off the test thread and returns its result, while the test thread keeps pumping so
    // that work f waits for can proceed.
    template <class F>
    auto onGlobalQueue(F f) {
        std::optional<decltype(f())> result;
        std::atomic<bool> done{false};
        platform::Queue::global()->async([&] {
            result.emplace(f());
            // Set after the result is in place; the atomic store makes the result visible to the
            // thread that sees the flag as true.
            done = true;
        });
        EXPECT_TRUE(platform::pumpUntil([&] { return done.load(); }, platform::Duration(60.0)));
        return *result;
    }
    // The counter is shared with the observer, and the token is kept for TearDown to remove. Only
    // posts made after this call count, so where a test calls it matters.
    std::shared_ptr<int> count(const char* name) {
        auto n = std::make_shared<int>(0);
        tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, name, nullptr, [n](const platform::Notification&) { ++*n; }));
        return n;
    }
    static void postPersonChange(int32_t id, int32_t type) {
        platform::NotificationCenter::defaultCenter().post(
            N_PERSON_DATA_CHANGED, nullptr,
            Value(Value::Dictionary{
                {KEY_PERSON_CHANGED, Value(NotiPersonChangeData::initWithPersonIdChangeType(id, type))}}));
    }
    // Returns -1 when no row could be read. If the table is missing, the prepare leaves the
    // statement null, the step then reports an error and finalize accepts the null.
    static int tableRows() {
        int rows = -1;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, "SELECT count(*) FROM zuvi_numbers", -1, &st, nullptr);
                if (sqlite3_step(st) == SQLITE_ROW) rows = sqlite3_column_int(st, 0);
                sqlite3_finalize(st);
            },
            DataBaseModel::kForegroundDatabase);
        return rows;
    }

    std::shared_ptr<platform::FakeClock> clock;
    HttpTestServer server{HttpTestServer::Options{true, platform::Duration(300)}};
    platform::Mutex mutex;
    // Unless a test sets another answer, every number is reported as not a product user and no
    // pause is asked for.
    Answer answer GUARDED_BY(mutex) = answering(0, false);
    // Entry i here and entry i of batchTimes belong to the same request; the handler appends to
    // both under one lock.
    std::vector<std::vector<std::string>> batches GUARDED_BY(mutex);
    std::vector<double> batchTimes GUARDED_BY(mutex);
    std::vector<platform::NotificationCenter::Token> tokens;
};

// 250 numbers make batches of 100, 100 and 50, in the order of the contacts. The listener hears
// once for the whole run, not once per batch.
TEST_F(ZuviMembersManagerTest, UnknownNumbersGoInBatchesOfAHundredWithTheServersPause) {
    addContacts(250);
    setAnswer(answering(5, true));
    auto listener = std::make_shared<Listener>();
    ZuviMembersManager::addListener(listener);
    startQuery();
    waitForBatches(3);
    platform::MutexLock lock(mutex);
    ASSERT_EQ(3u, batches.size());
    EXPECT_EQ(100u, batches[0].size());
    EXPECT_EQ(100u, batches[1].size());
    EXPECT_EQ(50u, batches[2].size());
    EXPECT_EQ(normal(1), batches[0].front());
    EXPECT_EQ(normal(250), batches[2].back());
    // The clock is fake, so the gap equals the server's pause exactly and can be compared without
    // a tolerance.
    EXPECT_EQ(5.0, batchTimes[1] - batchTimes[0]);
    EXPECT_EQ(5.0, batchTimes[2] - batchTimes[1]);
    EXPECT_EQ(1, listener->changes);
    EXPECT_EQ(250, ZuviMembersManager::getZuvierArrayCount());
    EXPECT_EQ(250, tableRows());
}

// The second batch, numbers 101 to 200, is refused, so the third is not sent. The first hundred
// stay stored and the listener is still told of them.
TEST_F(ZuviMembersManagerTest, AFailingBatchEndsTheRunKeepingWhatCameBefore) {
    addContacts(250);
    const auto good = answering(-3, true);  // a negative pause waits nothing
    // Index 1 is the second request. Its reply has another result code and no result at all.
    setAnswer([good](const std::vector<std::string>& numbers, size_t index) {
        return index == 1 ? std::string(R"({"result_code":4010})") : good(numbers, index);
    });
    auto listener = std::make_shared<Listener>();
    ZuviMembersManager::addListener(listener);
    startQuery();
    waitForBatches(2);
    EXPECT_EQ(2u, batchCount());
    EXPECT_EQ(1, listener->changes);
    EXPECT_EQ(1, ZuviMembersManager::isNumberRegistered(mobile(100)));
    // Minus one means never answered, as opposed to 0 for a number known not to be a product user.
    // Number 101 therefore stays open for a later query.
    EXPECT_EQ(-1, ZuviMembersManager::isNumberRegistered(mobile(101)));
    EXPECT_EQ(100, ZuviMembersManager::getZuvierArrayCount());
    // The first batch succeeded with a pause of -3, so an unmoved clock shows that the negative
    // value was not waited for.
    EXPECT_EQ(kStart, platform::Clock::now());
}

// One number is asked each time. The replies carry no flag, two flags, and one fitting flag under
// the wrong result code; each must give -1 and store nothing, because flags are matched to numbers
// by position.
TEST_F(ZuviMembersManagerTest, AnswersThatDoNotFitTheRequestAreRefused) {
    for (const char* reply : {R"({"result_code":2000,"result":{"sleep":5,"status":[]}})",
                              R"({"result_code":2000,"result":{"sleep":5,"status":[true,true]}})",
                              R"({"result_code":2001,"result":{"sleep":5,"status":[true]}})"}) {
        SCOPED_TRACE(reply);
        setAnswer([reply](const std::vector<std::string>&, size_t) { return std::string(reply); });
        EXPECT_EQ(-1, onGlobalQueue([] { return ZuviMembersManager::queryZuvisWithLimitSize({normal(1)}); }));
        EXPECT_EQ(-1, ZuviMembersManager::isNumberRegistered(normal(1)));
    }
    EXPECT_EQ(0, tableRows());
    EXPECT_FALSE(onGlobalQueue([] { return ZuviMembersManager::queryZuvisForAllNumber({}); }));
    // Three requests for the three replies above: the empty list returned false without sending
    // one.
    EXPECT_EQ(3u, batchCount());
}

// Of the four numbers only the first is a mainland mobile. The landline, the foreign number and
// the short service number are left out of the request, and a direct insert of the landline is
// refused as well.
TEST_F(ZuviMembersManagerTest, OnlyMainlandMobileNumbersAreSentOrStored) {
    addContact(1, {"13800138000", "010-62345678", "+1 415 555 0100", "10086"});
    startQuery();
    waitForBatches(1);
    {
        platform::MutexLock lock(mutex);
        EXPECT_EQ((std::vector<std::string>{"+8613800138000"}), batches[0]);
    }
    // The default answer is false, so 0 shows that the number was asked and stored, while the
    // landline below stays at -1.
    EXPECT_EQ(0, ZuviMembersManager::isNumberRegistered("13800138000"));
    EXPECT_EQ(-1, ZuviMembersManager::isNumberRegistered("010-62345678"));
    EXPECT_FALSE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow("010-62345678", true, false));
    EXPECT_EQ(-1, ZuviMembersManager::isNumberRegistered("010-62345678"));
    EXPECT_EQ(1, tableRows());
}

// Both stored flags are true and the odd strings are inserted with false, so a statement that
// reached either row would show up as a flipped flag.
TEST_F(ZuviMembersManagerTest, AQuoteInANumberCannotWidenAStatement) {
    ASSERT_TRUE(ZuviNumbersDBA::insertNumberAndIfFennickUser("13800138000", true));
    ASSERT_TRUE(ZuviNumbersDBA::insertNumberAndIfFennickUser("13900139000", true));
    for (const char* hostile : {"+861380013800'", "1380013800' OR '1'='1", "'; DROP TABLE zuvi_numbers; --"})
        (void)ZuviNumbersDBA::insertNumberAndIfFennickUser(hostile,
                                                           false);  // the table must survive, whatever the answer
    const auto all = ZuviNumbersDBA::getAllZuviNumbers();
    // Reading with at throws when the key is absent, so these lines check that the rows still
    // exist as well as their flags.
    EXPECT_TRUE(all.at("+8613800138000"));
    EXPECT_TRUE(all.at("+8613900139000"));
    for (const auto& [number, flag] : all) EXPECT_EQ(std::string::npos, number.find('\'')) << number;
}

// The first insert changes the state from unknown to true, returns true and tells the listener.
// The second finds the same flag, returns false and tells nobody.
TEST_F(ZuviMembersManagerTest, StoringTheSameFlagTwiceChangesNothing) {
    addContact(1, {mobile(1)});
    auto listener = std::make_shared<Listener>();
    ZuviMembersManager::addListener(listener);
    ZuviMembersManager::addListener(listener);  // held once
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(1), true, true));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1, listener->changes);
    EXPECT_FALSE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(1), true, true));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1, listener->changes);
    EXPECT_EQ(1, ZuviMembersManager::isNumberRegistered(normal(1)));
    // New numbers are kept in their normalised form, and the repeated insert has not added a
    // second entry.
    EXPECT_EQ((Value::Array{Value(normal(1))}), UserDefaultsManager::arrayForKey("NEW_ZUVIER_NUMBER_ARRAY"));
    EXPECT_EQ(1, tableRows());
}

// Contact 1 is first known as a non-user and then turns into a user through its second number.
// Contact 3 was never answered, so it appears in no list.
TEST_F(ZuviMembersManagerTest, ANewProductUserComesFirstUnderNewFriends) {
    addContact(1, {"01062345678", mobile(1)});
    addContact(2, {mobile(2)});
    addContact(3, {mobile(3)});
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(1), false, false));
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(2), true, false));
    // Clears the entry that mobile(2) has just made, which leaves contact 1 as the only new person
    // in the checks below.
    ZuviMembersManager::removeAllNewZuvier();
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(1), true, true));
    ASSERT_TRUE(platform::pumpUntilIdle());

    ContactModelNew::Sections sections;
    ContactModelNew::Keys keys;
    ZuviMembersManager::getZuvierAndKeys(sections, keys);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(ZuviMembersManager::kNewFriendsKey, keys.front());
    EXPECT_EQ((ContactModelNew::Keys{ZuviMembersManager::kNewFriendsKey, "P"}), keys);
    const auto& fresh = sections.at(ZuviMembersManager::kNewFriendsKey);
    ASSERT_EQ(1u, fresh.size());
    EXPECT_EQ(1, std::get<ContactModelNew::Record>(fresh[0])->personID);
    // A new friend is listed twice, under the new-friends key and under its own letter, so P holds
    // contacts 1 and 2. The total count still takes each person once.
    EXPECT_EQ(2u, sections.at("P").size());
    EXPECT_EQ(2, ZuviMembersManager::getZuvierArrayCount());
    EXPECT_EQ(1, ProductUserLists::counts().fresh);
}

TEST_F(ZuviMembersManagerTest, RemovingTheNewFriendsEmptiesBothListsAndSaysSo) {
    addContact(1, {mobile(1)});
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(1), true, true));
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(1, ProductUserLists::counts().fresh);
    // Registered after the insert has settled, so the single refresh counted below comes from the
    // removal.
    auto refreshes = count("N_REFRESH_ALL_VIEW_CONTROLLER");
    ZuviMembersManager::removeAllNewZuvier();
    EXPECT_EQ(0, ProductUserLists::counts().fresh);
    EXPECT_EQ(Value::Array{}, UserDefaultsManager::arrayForKey("NEW_ZUVIER_NUMBER_ARRAY"));
    EXPECT_EQ(1, *refreshes);
    // The new-number list went too: a rebuild finds no new person.
    ZuviMembersManager::generateInitialData();
    // Had the stored numbers been left, the rebuild would have brought the person back as new. The
    // person does stay in the full list.
    EXPECT_EQ(0, ProductUserLists::counts().fresh);
    EXPECT_EQ(1, ZuviMembersManager::getZuvierArrayCount());
}

// The limit lies between four and five: four product users give true, five give false. With five,
// either of the two defaults below turns the result back to true.
TEST_F(ZuviMembersManagerTest, BadgeIsHiddenBelowFiveProductUsers) {
    addContacts(5);
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(id), true, false));
    // The inserts passed false for the refresh, so the lists are rebuilt here by hand before the
    // limit is checked.
    ZuviMembersManager::generateInitialData();
    EXPECT_TRUE(ZuviMembersManager::ifAlertNumberShown());
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(5), true, false));
    ZuviMembersManager::generateInitialData();
    EXPECT_FALSE(ZuviMembersManager::ifAlertNumberShown());
    UserDefaultsManager::setBoolValueForKey(true, "VOIP_FIRST_VISIT_ZUVI_PAGE_WITH_ALERT");
    EXPECT_TRUE(ZuviMembersManager::ifAlertNumberShown());
    // Put back before the next default is changed, so that the last check depends on IS_VOIP_ON
    // alone.
    UserDefaultsManager::setBoolValueForKey(false, "VOIP_FIRST_VISIT_ZUVI_PAGE_WITH_ALERT");
    UserDefaultsManager::setBoolValueForKey(false, "IS_VOIP_ON");
    EXPECT_TRUE(ZuviMembersManager::ifAlertNumberShown());
}

// Contact 1 has one unknown number and one known product user. Three posts follow: type 2 with
// calls off, type 1 with calls on, and type 2 with calls on; only the last may send a request.
TEST_F(ZuviMembersManagerTest, PersonChangesAskOnlyWhenTheyShould) {
    addContact(1, {mobile(1), mobile(2)});
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(2), true, false));

    UserDefaultsManager::setBoolValueForKey(false, "IS_VOIP_ON");
    postPersonChange(1, 2);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(0u, batchCount());
    EXPECT_EQ(1, ZuviMembersManager::getZuvierArrayCount()) << "the lists are rebuilt all the same";

    UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
    postPersonChange(1, 1);  // deletions come through deleteFriend
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(0u, batchCount());

    // Added only now, so that the change counted at the end belongs to the third post.
    auto listener = std::make_shared<Listener>();
    ZuviMembersManager::addListener(listener);
    postPersonChange(1, 2);
    ASSERT_TRUE(platform::pumpUntilIdle());
    platform::MutexLock lock(mutex);
    ASSERT_EQ(1u, batches.size());
    EXPECT_EQ((std::vector<std::string>{normal(1)}), batches[0]) << "only the unknown number";
    EXPECT_EQ(1, listener->changes);
}

// 150 numbers need two batches with a pause of 30 between them, and the triggers are fired inside
// that pause.
TEST_F(ZuviMembersManagerTest, ASecondTriggerDuringAQueryHasNoEffect) {
    addContacts(150);
    setAnswer(answering(30, false));
    startQuery();
    ASSERT_TRUE(platform::pumpUntil([&] { return batchCount() == 1; }, platform::Duration(1.0)));
    ASSERT_TRUE(platform::pumpUntilIdle());  // the query now sleeps for the pause
    EXPECT_TRUE(ZuviMembersManager::isQuerying());
    platform::NotificationCenter::defaultCenter().post("N_SYSTEM_CONTACT_DATA_CHANGED");
    ZuviMembersManager::checkZuvis(true);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1u, batchCount());
    waitForBatches(2);
    // Still two, now that the run has ended: the triggers were dropped, not queued to run after
    // it.
    EXPECT_EQ(2u, batchCount());

    // Afterwards every number not known as a product user is asked again.
    ZuviMembersManager::checkZuvis(true);
    waitForBatches(4);
    // All 150 were answered false, so the forced check sends 100 and 50 again: 2 + 2 = 4.
    EXPECT_EQ(4u, batchCount());
}

// Each obstacle is tried alone: first no network with calls on, then a network with calls off. The
// second part uses two different triggers.
TEST_F(ZuviMembersManagerTest, NoQueryWithoutNetworkOrWithFreeCallsOff) {
    addContacts(3);
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    startQuery();
    ASSERT_TRUE(platform::pumpUntilIdle());
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    UserDefaultsManager::setBoolValueForKey(false, "IS_VOIP_ON");
    ZuviMembersManager::checkZuvis(false);
    platform::NotificationCenter::defaultCenter().post("N_REFRESH_IS_VOIP_ON");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(0u, batchCount());
}

TEST_F(ZuviMembersManagerTest, StartUpLoadsTheTableAndRebuildsTheLists) {
    addContact(1, {mobile(1)});
    addContact(2, {mobile(2)});
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(1), true, false));
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(2), false, false));
    ZuviMembersManager::generateInitialData();
    // Drops what is in memory only. The table keeps both rows, which is what the second init has
    // to load from.
    ZuviMembersManager::resetForTesting();
    EXPECT_EQ(-1, ZuviMembersManager::isNumberRegistered(mobile(1)));

    ZuviMembersManager::init();
    // Observed from after init, so the first alert counted is the one sent by the rebuild.
    auto alerts = count(N_REFRESH_ZUVI_NODE_ALERT);
    ZuviMembersManager::generateInitialData();
    EXPECT_EQ(1, *alerts);
    EXPECT_EQ(1, ZuviMembersManager::isNumberRegistered(mobile(1)));
    // Negative answers are stored too: 0 after the reload, not -1, so the number need not be asked
    // again.
    EXPECT_EQ(0, ZuviMembersManager::isNumberRegistered(mobile(2)));
    EXPECT_EQ(1, ProductUserLists::counts().all);
    // The list of new numbers outlives the reset as well, so contact 1 is still new after a
    // restart.
    EXPECT_EQ(1, ProductUserLists::counts().fresh);

    ProductUserLists::remove(1, true);  // the person was deleted
    EXPECT_EQ(0, ZuviMembersManager::getZuvierArrayCount());
    EXPECT_EQ(0, ProductUserLists::counts().fresh);
    EXPECT_EQ(2, *alerts);
    EXPECT_EQ(1, ZuviMembersManager::isNumberRegistered(mobile(1))) << "the table and map stay";
}

// A page registered before the start-up load reaches init still hears of changes.
TEST_F(ZuviMembersManagerTest, AListenerRegisteredBeforeStartUpStays) {
    addContact(1, {mobile(1)});
    // Undoes the init done in SetUp, so that the listener really is added before the directory
    // starts.
    ZuviMembersManager::resetForTesting();
    auto listener = std::make_shared<Listener>();
    ZuviMembersManager::addListener(listener);
    ZuviMembersManager::init();
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(1), true, true));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1, listener->changes);
}

// No listener is registered here, and the change must then reach the contact model by itself.
TEST_F(ZuviMembersManagerTest, WithoutListenersTheContactIndexIsRebuilt) {
    addContact(1, {mobile(1)});
    auto model = ContactModelNew::getSharedContactModel();
    const auto before = model->index();
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(1), true, true));
    ASSERT_TRUE(platform::pumpUntilIdle());
    // Compares which index is held, not what it contains: a rebuild puts a new one in place of the
    // old.
    EXPECT_NE(before, model->index());
    ASSERT_TRUE(model->index());
    EXPECT_FALSE(model->index()->keys.empty());
}

}  // namespace
