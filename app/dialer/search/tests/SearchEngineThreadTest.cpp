// The search thread on the fake clock: only the newest keyword is searched, short
// keywords are handed over after their delay and only while still the newest.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/dialer/search/SearchEngineThread.h"
#include "app/dialer/search/ZVSearchers.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"

namespace {

struct Event {
    std::string keyword;
    double at;
};

class StubSearch : public ZVDefaultSearch {
public:
    std::optional<Hits> query(const std::string& keyword) override {
        std::lock_guard lock(mutex);
        if (readyOnSearch) ready = true;  // the engine was filled while this search waited
        searched.push_back({keyword, platform::Clock::monotonic()});
        log.push_back("search " + keyword);
        if (nilAnswer) return std::nullopt;
        auto hit = std::make_shared<SearchItemModel>();
        hit->name = keyword;
        return Hits{hit};
    }
    int32_t searchType() const override { return 6; }
    // The read-ahead: logged where it begins and ends; it waits between the two for
    // release() when held.
    void prepare(const Between& between) override {
        std::unique_lock lock(mutex);
        log.push_back("prepare");
        changed.notify_all();
        changed.wait(lock, [&] { return !held; });
        lock.unlock();
        between();
        lock.lock();
        log.push_back("prepared");
    }
    bool readyToPrepare() const override { return ready.load(); }
    void release() {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }
    std::vector<Event> searchedCopy() {
        std::lock_guard lock(mutex);
        return searched;
    }
    // The read-ahead's and the searches' steps in the order they came.
    std::vector<std::string> logCopy() {
        std::lock_guard lock(mutex);
        return log;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Event> searched;
    std::vector<std::string> log;
    bool nilAnswer = false;
    bool held = false;
    std::atomic<bool> ready{true};
    bool readyOnSearch = false;
};

class Receiver : public ZVSearchResponse {
public:
    void searchDidFinish(const std::shared_ptr<SearchResultModel>& result) override {
        got.push_back({result->searchKey.value_or("<none>"), platform::Clock::monotonic()});
        last = result;
        if (taking) taking();
    }
    std::function<void()> taking;
    std::vector<Event> got;
    std::shared_ptr<SearchResultModel> last;
};

class SearchThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        stub_ = std::make_shared<StubSearch>();
        thread_ = std::make_unique<SearchEngineThread>(stub_, &receiver_);
    }
    void TearDown() override {
        stub_->release();
        thread_->stopRunLoop();
        EXPECT_TRUE(platform::pumpUntilIdle());
        thread_.reset();
    }
    bool searched(const std::string& keyword) {
        return platform::pumpUntil([&] {
            for (const auto& e : stub_->searchedCopy())
                if (e.keyword == keyword) return true;
            return false;
        });
    }
    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<StubSearch> stub_;
    Receiver receiver_;
    std::unique_ptr<SearchEngineThread> thread_;
};

TEST_F(SearchThreadTest, KeywordsQueuedBeforeTheFirstFiringSearchOnlyTheNewest) {
    for (const char* k : {"4", "42", "426"}) thread_->addQueryContent(k);
    thread_->start();
    ASSERT_TRUE(platform::pumpUntil([&] { return !receiver_.got.empty(); }));
    const auto searched = stub_->searchedCopy();
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched[0].keyword, "426");
    ASSERT_EQ(receiver_.got.size(), 1u);
    EXPECT_EQ(receiver_.got[0].keyword, "426");
    EXPECT_NEAR(receiver_.got[0].at - searched[0].at, 0.10, 1e-9);
    EXPECT_EQ(receiver_.last->searchType, 6);
    EXPECT_EQ(receiver_.last->resultsOf<SearchItemModel>().at(0)->name, "426");
}

TEST_F(SearchThreadTest, EmptyAndLongKeywordsAreHandedOverAtOnce) {
    thread_->start();
    for (const std::string k : {"", "12345", "123456"}) {
        receiver_.got.clear();
        const double before = platform::Clock::monotonic();
        thread_->addQueryContent(k);
        ASSERT_TRUE(platform::pumpUntil([&] { return !receiver_.got.empty(); })) << k;
        EXPECT_EQ(receiver_.got[0].keyword, k);
        EXPECT_EQ(receiver_.got[0].at, before) << k;
    }
}

TEST_F(SearchThreadTest, ShortKeywordReplacedBeforeItsDelayIsNeverHandedOver) {
    thread_->start();
    thread_->addQueryContent("42");
    ASSERT_TRUE(searched("42"));
    clock_->advance(platform::Duration(0.10));  // still inside the 0.15 s delay of a 2-character keyword
    thread_->addQueryContent("426");
    ASSERT_TRUE(platform::pumpUntil([&] { return !receiver_.got.empty(); }));
    EXPECT_FALSE(platform::pumpUntil([] { return false; }, platform::Duration(1.0)));
    ASSERT_EQ(receiver_.got.size(), 1u);
    EXPECT_EQ(receiver_.got[0].keyword, "426");
}

TEST_F(SearchThreadTest, CleanedQueueSearchesNothing) {
    thread_->addQueryContent("4");
    thread_->cleanAllContent();
    EXPECT_FALSE(thread_->currentQueryContent());
    thread_->start();
    EXPECT_FALSE(platform::pumpUntil([] { return false; }, platform::Duration(1.0)));
    EXPECT_TRUE(stub_->searchedCopy().empty());
    EXPECT_TRUE(receiver_.got.empty());
}

TEST_F(SearchThreadTest, StopDropsAResultWaitingForItsDelay) {
    thread_->start();
    thread_->addQueryContent("42");
    ASSERT_TRUE(searched("42"));
    thread_->stopRunLoop();
    EXPECT_FALSE(platform::pumpUntil([] { return false; }, platform::Duration(1.0)));
    EXPECT_TRUE(receiver_.got.empty());
}

TEST_F(SearchThreadTest, NilAnswerIsHandedOverAsAnEmptyResult) {
    stub_->nilAnswer = true;
    thread_->start();
    thread_->addQueryContent("12345");
    ASSERT_TRUE(platform::pumpUntil([&] { return !receiver_.got.empty(); }));
    EXPECT_EQ(receiver_.last->searchKey, "12345");
    EXPECT_EQ(receiver_.last->searchType, 6);
    EXPECT_TRUE(receiver_.last->searchResults.empty());
}

// The read-ahead stands between no keyword and its answer: one queued before the thread
// began is searched before it, one queued while it runs is searched before it ends.
TEST_F(SearchThreadTest, ReadAheadComesAfterAQueuedKeyword) {
    thread_->addQueryContent("12345");
    thread_->start();
    ASSERT_TRUE(platform::pumpUntil([&] { return !receiver_.got.empty() && stub_->logCopy().size() == 3; }));
    EXPECT_EQ(stub_->logCopy(), (std::vector<std::string>{"search 12345", "prepare", "prepared"}));
    EXPECT_EQ(receiver_.got[0].keyword, "12345");
}

TEST_F(SearchThreadTest, KeywordQueuedDuringTheReadAheadIsSearchedBeforeItEnds) {
    stub_->held = true;
    thread_->start();
    ASSERT_TRUE(platform::pumpUntil([&] { return stub_->logCopy() == std::vector<std::string>{"prepare"}; }));
    thread_->addQueryContent("12345");
    stub_->release();
    ASSERT_TRUE(platform::pumpUntil([&] { return !receiver_.got.empty() && stub_->logCopy().size() == 3; }));
    EXPECT_EQ(stub_->logCopy(), (std::vector<std::string>{"prepare", "search 12345", "prepared"}));
    EXPECT_EQ(receiver_.got[0].keyword, "12345");
}

// A read-ahead whose data is not loaded yet waits, and keywords are answered meanwhile;
// it begins at the first wake after the data is ready.
TEST_F(SearchThreadTest, ReadAheadWaitsUntilReadyAndKeywordsAreAnsweredMeanwhile) {
    stub_->ready = false;
    thread_->start();
    thread_->addQueryContent("12345");
    ASSERT_TRUE(platform::pumpUntil([&] { return !receiver_.got.empty(); }));
    EXPECT_EQ(stub_->logCopy(), (std::vector<std::string>{"search 12345"}));
    stub_->ready = true;
    thread_->addQueryContent("123456");
    ASSERT_TRUE(platform::pumpUntil([&] { return receiver_.got.size() == 2 && stub_->logCopy().size() == 4; }));
    // The second keyword is served before or inside the read-ahead, by which wake came first.
    const auto log = stub_->logCopy();
    EXPECT_EQ(log.front(), "search 12345");
    EXPECT_EQ(std::count(log.begin(), log.end(), "search 123456"), 1);
    EXPECT_EQ(log.back(), "prepared");
}

// The search that waited for the engine to be filled hands over the answer the person is
// waiting for: the read-ahead begins only once the main thread has taken it, whether it
// is handed over at once or after its delay, and a keyword queued before it begins is
// still searched first.
TEST(SearchThreadReadAhead, BeginsOnceTheFirstAnswerOverTheReadyEngineIsTaken) {
    platform::Clock::install(std::make_shared<platform::FakeClock>());
    struct Case {
        std::vector<std::string> keywords;  // queued one after another
        std::vector<std::string> logWhenTaken;
    };
    const Case cases[] = {
        {{"1234"}, {"search 1234"}},
        {{"12345"}, {"search 12345"}},
        // The first answer over the ready engine is replaced before its delay: the
        // newer one is waited for.
        {{"1234", "123456"}, {"search 1234", "search 123456"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywords.back());
        auto stub = std::make_shared<StubSearch>();
        stub->ready = false;
        stub->readyOnSearch = true;
        Receiver receiver;
        std::vector<std::vector<std::string>> logsWhenTaken;
        receiver.taking = [&] { logsWhenTaken.push_back(stub->logCopy()); };
        SearchEngineThread thread(stub, &receiver);
        thread.start();
        for (const auto& k : c.keywords) {
            thread.addQueryContent(k);
            ASSERT_TRUE(platform::pumpUntil([&] {
                const auto log = stub->logCopy();
                return std::find(log.begin(), log.end(), "search " + k) != log.end();
            }));
        }
        ASSERT_TRUE(platform::pumpUntil([&] { return stub->logCopy().size() == c.keywords.size() + 2; }));
        ASSERT_EQ(receiver.got.size(), 1u);
        EXPECT_EQ(receiver.got[0].keyword, c.keywords.back());
        EXPECT_EQ(logsWhenTaken[0], c.logWhenTaken);
        auto log = c.logWhenTaken;
        log.insert(log.end(), {"prepare", "prepared"});
        EXPECT_EQ(stub->logCopy(), log);
        thread.stopRunLoop();
        EXPECT_TRUE(platform::pumpUntilIdle());
    }
}

}  // namespace
