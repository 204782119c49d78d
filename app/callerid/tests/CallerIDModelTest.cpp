// The lookup flow with a fake cloud.
#include "CallerIdFixture.h"

namespace {

// Runs the caller-id lookup through its synchronous, completion-block and batch entry points, with
// the cloud replaced by a function that each test installs through fakeCloud. Cloud answers arrive
// after the call returns, so a test pumps until idle before it reads the cache, the recorded posts
// or cloudQueries. The query log grows over the whole test, so a later count includes the earlier
// lookups. Rows are put straight into the cache where a test needs a certain level or age.
class CallerIDModelTest : public CallerIdTest {
protected:
    // Runs a completion-block lookup to its end; the identifications handed to the block.
    CallerIDInfoList lookUpWithBlock(const std::string& number) {
        // The block shares ownership of the list, so it may still run after this frame is gone if
        // the pump gives up.
        auto results = std::make_shared<CallerIDInfoList>();
        CallerIDModel::queryCallerIDWithNumberCallBackBlock(number, [results](const auto& info) {
            EXPECT_TRUE(platform::Queue::main()->isCurrent());
            results->push_back(info);
        });
        EXPECT_TRUE(platform::pumpUntilIdle());
        // An empty list means the block never ran; a null identification would still count as one
        // entry.
        return *results;
    }
    // An engaged optional holding no items is a request that succeeded and identified nobody. A
    // disengaged one would be a failed request.
    static std::optional<std::vector<CloudCallerIdInfo>> noAnswerItems(const std::vector<std::string>&) {
        return std::vector<CloudCallerIdInfo>{};
    }
};

TEST_F(CallerIDModelTest, ATwoCharacterNumber) {
    // The fixture records queries only once an answer function is set. Without this line the check
    // for an empty query log would pass whatever the lookup did.
    fakeCloud(noAnswerItems);
    EXPECT_EQ(nullptr, CallerIDModel::queryCallerIDByNumber("12"));
    EXPECT_TRUE(lookUpWithBlock("12").empty());
    EXPECT_TRUE(cloudQueries().empty());  // not a valid number: the cloud is not asked
}

TEST_F(CallerIDModelTest, AFreshUnidentifiedRowStopsBothLookups) {
    fakeCloud(noAnswerItems);
    const std::string key = CallerIDModel::cacheKey("13800138000");
    EXPECT_TRUE(CallerDBA::addCallers({record(key, "", 1)}));
    // 10 * 24 * 3600 = 864000 seconds. A level 1 row without a name must still hold back a new
    // cloud query at that age.
    clock().advance(platform::Duration(10 * 24 * 3600));
    auto cached = CallerIDModel::queryCallerIDByNumber("13800138000");
    ASSERT_TRUE(cached);
    EXPECT_FALSE(cached->isCallerIdUseful());
    // The entry points differ on the same row: the synchronous one returns it although it is not
    // useful, the block one does not call its block.
    EXPECT_TRUE(lookUpWithBlock("13800138000").empty());
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(cloudQueries().empty());
}

TEST_F(CallerIDModelTest, CompletionBlockAsksTheCloudOnlyForStrangers) {
    fakeCloud([](const std::vector<std::string>& numbers) {
        std::vector<CloudCallerIdInfo> items;
        // Each asked number is echoed back, so the answer matches whatever form the lookup sent.
        for (const auto& n : numbers) items.push_back(cloudItem(n, "Cloud shop"));
        return std::optional(items);
    });
    // The mapping is stored under the normalized number, and the fixture's owner lookup reads it,
    // which turns this number into a contact's.
    NumberPersonMappingModel::setPersonID(7, PhoneNumber::getNormalizedNumberOf(std::string("13900139000")));
    EXPECT_TRUE(lookUpWithBlock("13900139000").empty());
    EXPECT_TRUE(cloudQueries().empty());

    auto found = lookUpWithBlock("13800138000");
    ASSERT_EQ(1u, found.size());  // once
    EXPECT_EQ("Cloud shop", found[0]->name);
    ASSERT_EQ(1u, cloudQueries().size());
    // Stored without notification under the key form: the next lookups hit the cache.
    const std::string key = CallerIDModel::cacheKey("13800138000");
    EXPECT_EQ(key, found[0]->number);
    EXPECT_EQ("Cloud shop", CallerIDModel::queryCallerIDByNumber("13800138000")->name);
    EXPECT_EQ("Cloud shop", CallerIDModel::queryCallerIDByNumber(key)->name);
    EXPECT_TRUE(CallerDBA::getAllCacheCallerIDs()->count(key));
    // The block is still called for a cached identification; the query count staying at 1 shows
    // that the cloud was left out.
    EXPECT_EQ(1u, lookUpWithBlock("13800138000").size());
    EXPECT_EQ(1u, cloudQueries().size());
}

TEST_F(CallerIDModelTest, KeyFormsRoundTripBetweenSources) {
    writeDb("1000", {row("+8613800000001", "Offline shop")});
    // The batch lookup of the call history stores offline answers under the key form.
    CallerIDModel::queryCallerIDs({CallerIDModel::cacheKey("13800000001")});
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto all = CallerDBA::getAllCacheCallerIDs();
    ASSERT_TRUE(all->count(CallerIDModel::cacheKey("13800000001")));
    // ... and the synchronous lookup of the bare number hits that row.
    (void)CallerDBA::addCallers({});  // nothing to add
    // The spaces must drop out before the key is built, or this number would miss the row stored
    // above.
    auto hit = CallerIDModel::queryCallerIDByNumberWithOutNotification("138 0000 0001");
    ASSERT_TRUE(hit);
    EXPECT_EQ("Offline shop", hit->name);
    EXPECT_EQ(CallerIDModel::cacheKey("13800000001"), hit->number);
    EXPECT_EQ(CallerIDModel::cacheKey("+8613800000001"), CallerIDModel::cacheKey("13800000001"));
}

TEST_F(CallerIDModelTest, BatchAnnouncesOfflineHitsAndSendsOneQueryForTheRest) {
    writeDb("1000", {row("+8613800000001", "Offline shop")});
    fakeCloud(noAnswerItems);
    Recorder posts({N_DID_CALLERIDS_CHANGED, N_DID_QUERY_CALLERIDS_CALLBACK});
    // The first number is in the offline database; the other two must travel together in one cloud
    // query, in the order given.
    CallerIDModel::queryCallerIDs({"+8613800000001", "+8613800000002", "+8613800000003"});
    ASSERT_TRUE(platform::pumpUntilIdle());
    const auto all = posts.all();
    ASSERT_GE(all.size(), 2u);
    // The false says that the post carried no object.
    EXPECT_EQ((std::pair<std::string, bool>{N_DID_CALLERIDS_CHANGED, false}), all[0]);
    EXPECT_EQ((std::pair<std::string, bool>{N_DID_QUERY_CALLERIDS_CALLBACK, false}), all[1]);
    ASSERT_EQ(1u, cloudQueries().size());
    EXPECT_EQ((std::vector<std::string>{"+8613800000002", "+8613800000003"}), cloudQueries()[0]);
    // The answer identified nothing: stored (level 1) and changed, never "callback" again.
    EXPECT_EQ(3u, all.size());
    EXPECT_EQ(N_DID_CALLERIDS_CHANGED, all[2].first);
    EXPECT_EQ(1, CallerDBA::queryCacheCallerIdByNumber("+8613800000002")->callerIDCacheLevel);
}

TEST_F(CallerIDModelTest, UsefulCloudAnswerIsAnnouncedWithTheList) {
    fakeCloud([](const std::vector<std::string>&) {
        // The item has no name and gives the number without its prefix. The type alone makes it
        // useful, and the row must be found under the number that was asked.
        return std::optional(std::vector<CloudCallerIdInfo>{cloudItem("13800000002", "", "crank", "10")});
    });
    const CallerIDInfoList* announced = nullptr;
    size_t announcedSize = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_DID_QUERY_CALLERIDS_CALLBACK, nullptr, [&](const platform::Notification& n) {
            EXPECT_TRUE(platform::Queue::main()->isCurrent());
            // Nothing here keeps the list alive after the post, so its size is read inside the
            // observer and the pointer is later only compared with null.
            announced = static_cast<const CallerIDInfoList*>(n.object);
            announcedSize = announced ? announced->size() : 0;
        });
    EXPECT_EQ(nullptr, CallerIDModel::queryCallerIDByNumber("+8613800000002"));
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The observer holds references to locals of this test, so it has to go before they do.
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
    EXPECT_NE(nullptr, announced);
    EXPECT_EQ(1u, announcedSize);
    auto cached = CallerDBA::queryCacheCallerIdByNumber("+8613800000002");  // the asked form, not the answer's
    ASSERT_TRUE(cached);
    EXPECT_EQ(5, cached->callerIDCacheLevel);
    EXPECT_EQ(1u, CallerDBA::getAllCacheMarks().size());  // level 5 counts as a mark
}

TEST_F(CallerIDModelTest, FailedOrUnreachableCloud) {
    fakeCloud([](const std::vector<std::string>&) { return std::optional<std::vector<CloudCallerIdInfo>>(); });
    EXPECT_EQ(nullptr, CallerIDModel::queryCallerIDByNumber("+8613800000002"));
    ASSERT_TRUE(platform::pumpUntilIdle());
    // A failed request leaves a level 0 row, while an answer that identifies nothing leaves level
    // 1.
    EXPECT_EQ(0, CallerDBA::queryCacheCallerIdByNumber("+8613800000002")->callerIDCacheLevel);

    platform::ReachabilitySource::inject(platform::NetworkState::none());
    EXPECT_EQ(nullptr, CallerIDModel::queryCallerIDByNumber("+8613800000003"));
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The one query is from the failed request above; without a network the second number adds
    // none.
    EXPECT_EQ(1u, cloudQueries().size());

    StartupState::setDataInitialized(false);
    EXPECT_TRUE(CallerDBA::addCallers({record("+8613800000004", "Cached", 2)}));
    // Even a named row in the cache stays hidden while the start-up flag is down.
    EXPECT_EQ(nullptr, CallerIDModel::queryCallerIDByNumber("+8613800000004"));
}

// The application's start-up load decides: lookups answer nothing before it has finished
// and answer once the start-up state says it has.
TEST_F(CallerIDModelTest, LookupsWaitForTheApplicationsStartUpLoad) {
    fakeCloud(noAnswerItems);
    StartupState::setDataInitialized(false);
    const std::string key = CallerIDModel::cacheKey("13800138000");
    // The row is stored before the flag changes, so the flag alone explains why the same lookup
    // first misses and then hits.
    EXPECT_TRUE(CallerDBA::addCallers({record(key, "Cached", 2)}));
    EXPECT_EQ(nullptr, CallerIDModel::queryCallerIDByNumber("13800138000"));
    EXPECT_TRUE(lookUpWithBlock("13800138000").empty());
    StartupState::setDataInitialized(true);
    auto found = CallerIDModel::queryCallerIDByNumber("13800138000");
    ASSERT_TRUE(found);
    EXPECT_EQ("Cached", found->name);
    ASSERT_EQ(1u, lookUpWithBlock("13800138000").size());
}

}  // namespace
