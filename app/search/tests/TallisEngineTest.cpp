/*
 * Drives a TallisEngine through adds, changes and deletes of contacts and numbers, and checks what
 * its name, number, weight and city-group queries answer. The fixture gives each of its tests a
 * new engine, a clock standing at 1,700,000,000 and a fixed carrier, so weights and number forms
 * come out the same on every run. Writes go through the engine's queue and a later query from the
 * same thread sees them, which is why most tests ask straight after adding. The test of sets made
 * ahead holds that queue with a blocking write block to fix the order of events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/search/CallCountModel.h"
#include "app/search/CityGroupModel.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "app/numbers/testing/FakeNumberContactsClient.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/telephony/Telephony.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumberCache.h"

namespace {

class TallisEngineTest : public TempDeviceTest {
protected:
    FakeNumberContactsClient numberContacts_;  // no number is a contact's
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>(1'700'000'000.0);
        // The clock, the number options, the number cache and the carrier are shared beyond one
        // test, so they are put in a known state before the engine is made.
        platform::Clock::install(clock_);
        tallis::Option::getInstance()->getInstancePointer()->resetForTesting();
        tallis::clearPhoneNumberCache();
        platform::Carrier carrier;
        carrier.mobileCountryCode = "460";
        carrier.mobileNetworkCode = "00";
        platform::Telephony::setCarrier(carrier);
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        engine_ = std::make_unique<TallisEngine>();
    }
    void TearDown() override {
        // The order matters: the engine goes first, then background renormalisation and pumped
        // work are waited for, and only then are the database, caches and clock reset. Work still
        // running would otherwise meet state that has been reset under it.
        engine_.reset();
        SmartDailerSettingModel::waitForRenormalisation();
        ASSERT_TRUE(platform::pumpUntilIdle());
        DataBaseModel::resetSharedInstance();
        MagicUltis::instance()->clearCache();
        platform::Telephony::resetToDefaults();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // The model is made for person 1; a test that needs someone else sets personID afterwards.
    static std::shared_ptr<CallCountModel> count(int calls, int callTime) {
        auto model = std::make_shared<CallCountModel>();
        model->personID = 1;
        model->callCount = calls;
        model->callTime = callTime;
        return model;
    }
    std::vector<int32_t> ids(const std::string& keyword, bool hasNumber = false) {
        std::vector<int32_t> out;
        for (const auto& item : engine_->queryByContractNameHasNumber(keyword, hasNumber))
            out.push_back(item->personID);
        return out;
    }
    std::shared_ptr<platform::FakeClock> clock_;
    std::unique_ptr<TallisEngine> engine_;
};

TEST_F(TallisEngineTest, QueriesInsideEngineBlocksRunInlineAndWritesComeFirst) {
    // Atomics, because the blocks set these flags on the engine queue while the test thread reads
    // them.
    std::atomic<bool> nestedRan{false};
    std::atomic<bool> inlineOnQueue{false};
    engine_->excuteOperateEngine([&] {
        engine_->initContactToEngineFullNameHasNumber(5, "Zhang San", true);
        engine_->initNumberToContactWithNumberWithPhoneID(5, "13800138000", 2);
        // A query from inside a write block runs at once, on the queue.
        engine_->excuteQueryEngine([&] {
            inlineOnQueue = engine_->isOnEngineQueue();
            nestedRan = true;
        });
    });
    // Queued writes then a query from the same thread: the query sees them.
    engine_->addContactToEngineFullNameHasNumber(6, "Li Si", true);
    engine_->addNumberToContactWithNumberWithPhoneID(6, "13900139000", 3);
    // This query waits for the writes queued before it, so the flags read below have been set by
    // then.
    EXPECT_EQ(6, engine_->queryNumberToContact("13900139000"));
    EXPECT_TRUE(nestedRan.load());
    EXPECT_TRUE(inlineOnQueue.load());
    EXPECT_FALSE(engine_->isOnEngineQueue());
    // The number was stored without prefix or spaces, so this also shows that the query brings
    // "+86 138 0013 8000" to the same number.
    EXPECT_EQ(5, engine_->queryNumberToContact("+86 138 0013 8000"));
}

TEST_F(TallisEngineTest, AnExceptionInAQueryIsDropped) {
    engine_->excuteQueryEngine([] { throw std::runtime_error("engine"); });
    // The answer -1 means no contact has the number; getting it at all shows that the queue goes
    // on working after the throw.
    EXPECT_EQ(-1, engine_->queryNumberToContact("13800138000"));
}

TEST_F(TallisEngineTest, NumberQueriesAnswerTheFirstAddedContact) {
    engine_->addContactToEngineFullNameHasNumber(1, "A", true);
    engine_->addContactToEngineFullNameHasNumber(2, "B", true);
    // Both numbers end in 87654321, and person 2's is filed first although person 1 was added
    // first. The order of the number adds therefore decides the answer, and person 1 comes up only
    // once person 2's number is deleted.
    engine_->addNumberToContactWithNumberWithPhoneID(2, "01087654321", 10);
    engine_->addNumberToContactWithNumberWithPhoneID(1, "02187654321", 11);
    EXPECT_EQ(2, engine_->queryNumberToContact("87654321"));
    EXPECT_EQ(-1, engine_->queryNumberToContact("13312345678"));
    engine_->deleteNumberToContactContactIDPhoneID("01087654321", 2, 10);
    EXPECT_EQ(1, engine_->queryNumberToContact("87654321"));
    // Kind 3 changes nothing; deleting an unknown person changes nothing.
    engine_->changeCacheContractPersonIDFullNameHasNumber(3, 9, "Nine", true);
    engine_->deleteContactByPersonID(42);
    EXPECT_TRUE(ids("nine").empty());
    EXPECT_EQ(std::vector<int32_t>{1}, ids("a"));
}

TEST_F(TallisEngineTest, WeightsFollowCallCountAndDaysSinceTheNewestCall) {
    // The expected weight is the call count plus 60 less the whole days since the call, with that
    // second part not going below 0. For 5 calls, 59 days ago gives 5 + 1 = 6 and 60 or 400 days
    // ago gives 5. A call 86,399 seconds old still counts as day 0, so 65, and one two days ahead
    // gives 5 + 62 = 67. With no calls, or a negative count, the weight is 0 even for a call made
    // now.
    const int now = 1'700'000'000;
    struct Case {
        int calls;
        int callTime;
        int weight;
    } cases[] = {
        {0, now, 0},
        {-1, now, 0},
        {5, now, 65},
        {5, now - 59 * 86400, 6},
        {5, now - 60 * 86400, 5},
        {5, now - 400 * 86400, 5},
        {5, now - 86399, 65},
        {5, now + 2 * 86400, 67},
    };
    for (const auto& c : cases) EXPECT_EQ(c.weight, engine_->calcuWeight(count(c.calls, c.callTime))) << c.callTime;
    EXPECT_EQ(0, engine_->calcuWeight(nullptr));
    // Without call history a person weighs 0.
    EXPECT_EQ(0, engine_->calcuWeightByPersonID(7));
}

TEST_F(TallisEngineTest, WeightsReorderNameMatches) {
    engine_->addContactToEngineFullNameHasNumber(1, "Wang Fang", true);
    engine_->addContactToEngineFullNameHasNumber(2, "Wang Feng", true);
    auto before = ids("wf");
    ASSERT_EQ(2u, before.size());
    // Whoever comes second is the one given weight, so the test does not depend on how the engine
    // orders two equal matches.
    const int32_t second = before[1];
    // The lambda is called in place to build a list of one model. Its 30 calls made now weigh 30 +
    // 60 = 90, against 0 for the other person.
    engine_->updateContactsWeights({[&] {
        auto m = count(30, 1'700'000'000);
        m->personID = second;
        return m;
    }()});
    engine_->updateContactWeightToEngineWeight(99, 10);  // unknown: nothing
    EXPECT_EQ(second, ids("wf").front());
}

TEST_F(TallisEngineTest, NameQueryFoldsCapitalsAndFiltersByNumber) {
    engine_->addContactToEngineFullNameHasNumber(1, "Alice Brown", true);
    engine_->addContactToEngineFullNameHasNumber(2, "Alice Black", false);
    EXPECT_EQ(ids("alice"), ids("ALICE"));
    EXPECT_EQ(2u, ids("Alice").size());
    // Asking for contacts with a number drops person 2, who was added without one.
    EXPECT_EQ(std::vector<int32_t>{1}, ids("ALICE", true));
    auto items = engine_->queryByContractNameHasNumber("BRO", false);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("Alice Brown", items[0]->name);
    // The pair is start and length: "Alice " takes six characters, so "Bro" starts at 6 and runs
    // for 3.
    EXPECT_EQ((std::vector<int32_t>{6, 3}), items[0]->hitNameInfo);
    EXPECT_TRUE(engine_->queryByContractNameHasNumber("zzz", false).empty());
    // A missing keyword gives an empty list, not the whole book.
    EXPECT_TRUE(engine_->queryByContractNameHasNumber(std::nullopt, false).empty());
}

// The sets made ahead for the next key press stand between no query and its answer: a
// name query queued while they are being made (as the dial pad's search thread queues
// one) is answered between two of them, with the answer it has once all are made.
TEST_F(TallisEngineTest, NameQueryQueuedWhileSetsAreMadeAheadIsAnsweredBeforeTheyEnd) {
    // The names all begin with W, X, Y or Z, which share key 9, so the first key press matches
    // every one of them.
    const char* names[] = {"Wang Fang", "Wu Fei", "Xu Lei", "Zhao Min", "Yang Li", "Xie Tao", "Wei Dong"};
    for (int i = 0; i < 7; ++i) engine_->addContactToEngineFullNameHasNumber(i + 1, names[i], true);
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::atomic<bool> firstAnswered{false};
    size_t leftAfterFirst = 0;
    // The first key press's query, then the queue held until the second press is queued.
    engine_->excuteOperateEngine([&] {
        (void)ids("9", true);  // queues the sets of the keywords one key further
        // Written before firstAnswered is set, so the test thread may read it once it has seen the
        // flag.
        leftAfterFirst = engine_->keywordsAheadLeft();
        firstAnswered = true;
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return release; });
    });
    // The second query must not be queued until the first has queued its sets, or there would be
    // nothing for it to overtake.
    ASSERT_TRUE(platform::pumpUntil([&] { return firstAnswered.load(); }));
    // One turn runs before the second query, so at least two sets are needed for one to be still
    // waiting when it is answered.
    ASSERT_GE(leftAfterFirst, 2u);
    std::vector<int32_t> second;
    size_t leftAtSecond = 0;
    engine_->excuteOperateEngine([&] {
        leftAtSecond = engine_->keywordsAheadLeft();
        second = ids("94", true);
    });
    {
        // The flag changes under the mutex the waiting block holds while testing it, so the
        // wake-up cannot fall between its test and its sleep.
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
    engine_->waitForKeywordsAhead();
    // One turn ran before the second query, the rest after it.
    EXPECT_EQ(leftAfterFirst - 1, leftAtSecond);
    // Asked again with all sets made, the keyword must give the same ids in the same order as it
    // did midway.
    EXPECT_EQ(ids("94", true), second);
    // On the keys, 94 fits "Zh" of Zhao Min and "Xi" of Xie Tao. The ids are sorted because their
    // ranking is not what is tested here.
    EXPECT_EQ((std::vector<int32_t>{4, 6}), [&] {
        auto sorted = second;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }());
}

// Names come back as added, whatever their characters (outside the BMP, two- and
// three-byte ones), also in rows refilled after a longer or shorter name.
TEST_F(TallisEngineTest, NameQueryRowsCarryTheNamesAsAdded) {
    const std::string names[] = {"Ann \xF0\x9F\x98\x80 Lee", "Ann Lee", "Ann \xC3\x98 \xE5\xBC\xA0 Lee"};
    for (int i = 0; i < 3; ++i) engine_->addContactToEngineFullNameHasNumber(i + 1, names[i], true);
    // Each round lets go of its rows at its end, so the next one can refill them, and "lee" comes
    // twice to follow another keyword's rows.
    for (const char* keyword : {"lee", "ann", "lee"}) {
        auto items = engine_->queryByContractNameHasNumber(keyword, false);
        ASSERT_EQ(3u, items.size()) << keyword;
        // The expected name is found through the id, so the order of the rows does not matter.
        for (const auto& item : items) EXPECT_EQ(names[item->personID - 1], item->name) << keyword;
    }
}

// The rows' storage is used again once nobody holds them: rows still held keep what
// they were given and were changed to, and refilled rows come back as new ones.
TEST_F(TallisEngineTest, NameQueryRowsHeldStayAndRefilledRowsComeBackNew) {
    engine_->addContactToEngineFullNameHasNumber(1, "Alice Brown", true);
    engine_->addContactToEngineFullNameHasNumber(2, "Bob Stone", true);
    // This list lives to the end of the test, so its row must not be among those refilled in the
    // rounds below.
    auto held = engine_->queryByContractNameHasNumber("bro", false);
    ASSERT_EQ(1u, held.size());
    held[0]->number = "13800138000";
    held[0]->hitNumberInfo = {1, 2};
    held[0]->attributeID = 3;
    // Several rounds give the engine the chance to reuse the row let go in the round before; one
    // query alone would prove nothing.
    for (int round = 0; round < 6; ++round) {
        auto items = engine_->queryByContractNameHasNumber("sto", false);
        ASSERT_EQ(1u, items.size());
        EXPECT_EQ(2, items[0]->personID);
        EXPECT_EQ("Bob Stone", items[0]->name);
        EXPECT_EQ((std::vector<int32_t>{4, 3}), items[0]->hitNameInfo);
        EXPECT_EQ("", items[0]->number);
        EXPECT_EQ(platform::text::Range{}, items[0]->hitNumberInfo);
        EXPECT_EQ(0, items[0]->attributeID);
        items[0]->number = "13900139000";  // let go changed: the next round must not see it
        items[0]->hitNumberInfo = {0, 5};
        items[0]->attributeID = 3;
    }
    EXPECT_EQ(1, held[0]->personID);
    EXPECT_EQ("Alice Brown", held[0]->name);
    EXPECT_EQ((std::vector<int32_t>{6, 3}), held[0]->hitNameInfo);
    EXPECT_EQ("13800138000", held[0]->number);
}

TEST_F(TallisEngineTest, NumbersAreFiledByCityThroughTheNumberCore) {
    EXPECT_TRUE(engine_->getCityGroup().empty());
    engine_->addContactToEngineFullNameHasNumber(1, "A", true);
    engine_->addContactToEngineFullNameHasNumber(2, "B", true);
    // Person 1's mobile number and person 2's 010 number belong to one city, so one group must
    // list exactly 1 and 2. The +1 number has to be filed elsewhere, which makes at least two
    // groups, with person 2 in both.
    engine_->addNumberToContactWithNumberWithPhoneID(1, "13800138000", 2);
    engine_->addNumberToContactWithNumberWithPhoneID(2, "01062345678", 3);
    engine_->addNumberToContactWithNumberWithPhoneID(2, "+12025550123", 4);
    auto groups = engine_->getCityGroup();
    ASSERT_FALSE(groups.empty());
    // The joined names serve only the failure messages.
    std::string names;
    for (const auto& group : groups) names += group->cityName() + "|";
    // Two home-country numbers of one city, one number from abroad.
    bool foundCity = false;
    for (const auto& group : groups)
        if (group->contactIDs() == std::vector<int32_t>{1, 2}) foundCity = true;
    EXPECT_TRUE(foundCity) << names;
    EXPECT_GE(groups.size(), 2u) << names;
    // A SIM change leaves the groups as they are.
    engine_->clearCityGroups();
    EXPECT_EQ(groups.size(), engine_->getCityGroup().size());
}

TEST_F(TallisEngineTest, TheSharedEngineKeepsItsCityGroupsWhenTheCarrierChanges) {
    auto shared = TallisEngine::instance();
    ASSERT_EQ(shared, TallisEngine::instance());
    shared->addContactToEngineFullNameHasNumber(901, "Carrier", true);
    shared->addNumberToContactWithNumberWithPhoneID(901, "13800138000", 9001);
    const size_t before = shared->getCityGroup().size();
    // With no group to begin with, the comparison after the carrier change would hold trivially.
    ASSERT_GT(before, 0u);
    SmartDailerSettingModel::settings()->setSimMnc(std::string("46001"));
    // The change of carrier starts renormalisation in the background; comparing before it ends
    // could miss its effect.
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ(before, shared->getCityGroup().size());
    // The shared engine outlives this test, so the number and the contact are taken out again.
    shared->deleteNumberToContactContactIDPhoneID("13800138000", 901, 9001);
    shared->deleteContactByPersonID(901);
}

TEST(TallisEngineLetters, NonLettersAnswerYes) {
    // The method answers true for separators and signs, so letters, digits, "$" and "_" must give
    // false. 0x4E2D falls between the ranges answered outright and is not in the table; 0x00AD
    // sits in the gap the table leaves between 0x00AC and 0x00AE.
    for (int c : {int('a'), int('Z'), int('0'), int('$'), int('_'), 0x4E2D, 0x00A2, 0x00AA, 0x00E9, 0x0000, 0x007F,
                  0x00AD, 0x0410})
        EXPECT_FALSE(TallisEngine::isLetterOrDigit(c)) << std::hex << c;
    // 0xFF0C and 0xAC00 are above 0x9FA5 and 0x3000 and 0x2190 lie in the range from 0x2184, so
    // these are answered without the table; the others are found in it.
    for (int c : {int(' '), int(','), int('-'), int('['), int('@'), 0xFF0C, 0x3000, 0x2022, 0x0009, 0x001F, 0x00A0,
                  0x00B2, 0x00D7, 0x00F7, 0xAC00, 0x2190})
        EXPECT_TRUE(TallisEngine::isLetterOrDigit(c)) << std::hex << c;
}

}  // namespace
