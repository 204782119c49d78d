// The deferred-call queue: attempts, re-queuing, storage across restarts and the table
// of operations it may run.
#include <gtest/gtest.h>

#include <atomic>

#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderNetLog.h"
#include "app/net/FeatureQueue.h"
#include "app/net/testing/ScopedCalderNetLogSink.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"

using platform::Value;

namespace {

// Registers one operation that records its calls and returns whatever result the test has chosen,
// so a test can steer the queue's retries from outside. Stored entries are read back from the
// defaults to check what a restart would find.
class FeatureQueueTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // Starts from a reachable network and lets the change settle, so that its broadcast does
        // not set off a queue made later in the test.
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        ASSERT_TRUE(platform::pumpUntilIdle());
        CalderFeatureExecutor::addSerializedOperation(
            {"uploadWithName:count:", {Value::Type::String, Value::Type::Integer}, [this](const Value::Array& args) {
                 // Name and count are joined into one text, so entry("a") shows up as "a/7".
                 calls.push_back(args[0].stringValue() + "/" + std::to_string(args[1].integerValue()));
                 ++callCount;
                 // Runs on the queue's thread in the middle of the call, while the entry is still
                 // being worked on.
                 if (duringCall) duringCall();
                 return result.load();
             }});
        logSink_.emplace([this](const std::string& line) { log += line + "\n"; });
    }
    void TearDown() override {
        logSink_.reset();
        TempDeviceTest::TearDown();
    }
    static SerilizableFeature entry(const std::string& name = "a") {
        return SerilizableFeature::serilizableFeatureWithSelectorArguements("uploadWithName:count:",
                                                                            {Value(name), Value(7)});
    }
    // Entries stored under KEY_FEATURE_QUEUE.name, or nothing when the key holds none.
    static std::optional<std::vector<SerilizableFeature>> stored() {
        // Reads the defaults afresh on each call, so two calls in one check may see different
        // states unless the queue has been drained.
        Value data = platform::UserDefaults::standard()->objectForKey(KEY_FEATURE_QUEUE.name);
        if (!data.isData()) return std::nullopt;
        auto list = platform::KeyedArchive::unarchive(data.dataValue());
        if (!list || !list->isArray()) return std::nullopt;
        std::vector<SerilizableFeature> out;
        for (const auto& v : list->arrayValue()) out.push_back(*SerilizableFeature::decode(v));
        return out;
    }
    // Waits until the queue has run everything submitted so far.
    static void drain(FeatureQueue& q) {
        std::atomic<bool> done{false};
        // The marker goes in behind the blocks already submitted, so once it has run, they have
        // too.
        q.getQueue()->async([&] { done = true; });
        ASSERT_TRUE(platform::pumpUntil([&] { return done.load(); }));
    }

    std::vector<std::string> calls;    // read on the main thread once the queue is drained
    std::atomic<size_t> callCount{0};  // what the main thread may watch meanwhile
    std::atomic<int> result{0};
    std::function<void()> duringCall;
    std::string log;
    std::optional<ScopedCalderNetLogSink> logSink_;
};

}  // namespace

// Result 1 keeps the entry for another try, up to three calls in all; 2 drops it after one call
// and 0 means done. In each case the entry is gone from memory and from storage at the end.
TEST_F(FeatureQueueTest, AttemptsAndDrops) {
    struct Case {
        int result;
        size_t calls;
    } cases[] = {{1, 3}, {2, 1}, {0, 1}};
    for (const auto& c : cases) {
        calls.clear();
        result = c.result;
        // A new queue loads the stored list, so a leftover of the previous round would raise this
        // round's call count.
        FeatureQueue queue;
        queue.queueFeature(entry());
        drain(queue);
        EXPECT_EQ(c.calls, calls.size()) << c.result;
        EXPECT_TRUE(queue.queue().empty());
        ASSERT_TRUE(stored());
        EXPECT_TRUE(stored()->empty()) << c.result;
    }
}

// Each entry gets its three tries, but in turns. Putting a failed entry back at the front would
// give a, a, a, b, b, b and let it hold up the others.
TEST_F(FeatureQueueTest, RequeuedEntriesGoBehindOthers) {
    result = 1;
    FeatureQueue queue;
    // setQueue puts both entries in before anything runs; adding them one by one could let "a" run
    // before "b" is there.
    queue.setQueue({entry("a"), entry("b")});
    queue.doWhenNetworkChanged();
    drain(queue);
    EXPECT_EQ((std::vector<std::string>{"a/7", "b/7", "a/7", "b/7", "a/7", "b/7"}), calls);
}

TEST_F(FeatureQueueTest, UnreachableNetworkSavesTheWholeList) {
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    ASSERT_TRUE(platform::pumpUntilIdle());
    {
        FeatureQueue queue;
        queue.queueFeature(entry("a"));
        queue.queueFeature(entry("b"));
        drain(queue);
    }
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(stored());
    ASSERT_EQ(2u, stored()->size());
    // An entry held back for lack of network has not used up an attempt.
    EXPECT_EQ(0, (*stored())[1].repeatCount);
    EXPECT_NE(std::string::npos, log.find("network not reachable. "));

    // The next launch finds the list and works it off once the network is back.
    FeatureQueue relaunched;
    // The list is loaded by the constructor, before the network returns.
    EXPECT_EQ(2u, relaunched.queue().size());
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    // The network change alone starts the work; no method of the queue is called here. The atomic
    // counter is watched because calls is still being written on the queue's thread.
    ASSERT_TRUE(platform::pumpUntil([&] { return callCount == 2; }));
    drain(relaunched);
}

TEST_F(FeatureQueueTest, AnEntryStaysStoredWhileItRuns) {
    std::optional<std::vector<SerilizableFeature>> duringRun;
    std::vector<SerilizableFeature> seenByRelaunch;
    duringCall = [&] {
        duringRun = stored();
        // A process that ends now starts from this list at the next launch.
        FeatureQueue relaunched;
        seenByRelaunch = relaunched.queue();
    };
    FeatureQueue queue;
    queue.queueFeature(entry("a"));
    drain(queue);
    ASSERT_TRUE(duringRun);
    ASSERT_EQ(1u, duringRun->size());
    // The attempt is counted and stored before the operation runs, so a process that ends during
    // the call has used up one of the three tries.
    EXPECT_EQ(1, (*duringRun)[0].repeatCount);
    ASSERT_EQ(1u, seenByRelaunch.size());
    EXPECT_EQ("uploadWithName:count:", seenByRelaunch[0].featureSignature);
    EXPECT_TRUE(stored()->empty());
}

TEST_F(FeatureQueueTest, StoredListOfAnotherVersionIsIgnored) {
    {
        FeatureQueue queue;
        queue.setQueue({entry()});
        // With no network, executing saves the entry instead of calling it, which gives the test a
        // stored list to work on.
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        ASSERT_TRUE(platform::pumpUntilIdle());
        queue.executeNextFetureAsync();
        drain(queue);
    }
    ASSERT_EQ(1u, stored()->size());
    // A missing version counts as a different one. The constructor below then ignores the list and
    // writes the current version, 1.
    platform::UserDefaults::standard()->removeObjectForKey(KEY_FEATURE_QUEUE_VERSION.name);
    FeatureQueue queue;
    EXPECT_TRUE(queue.queue().empty());
    EXPECT_EQ(1, platform::UserDefaults::standard()->objectForKey(KEY_FEATURE_QUEUE_VERSION.name).integerValue());
}

// An unknown name, swapped argument kinds and a missing argument each give 2, the same result that
// makes the queue drop an entry after one try. The operation itself is not entered, so it can read
// its arguments by index without checking them.
TEST_F(FeatureQueueTest, OnlyListedOperationsWithTheirArgumentKindsRun) {
    EXPECT_EQ(2, CalderFeatureExecutor::executeSerilizedFeature(
                     SerilizableFeature::serilizableFeatureWithSelectorArguements("removeAllData", {})));
    EXPECT_EQ(
        2, CalderFeatureExecutor::executeSerilizedFeature(SerilizableFeature::serilizableFeatureWithSelectorArguements(
               "uploadWithName:count:", {Value(7), Value("a")})));
    EXPECT_EQ(2,
              CalderFeatureExecutor::executeSerilizedFeature(
                  SerilizableFeature::serilizableFeatureWithSelectorArguements("uploadWithName:count:", {Value("a")})));
    EXPECT_TRUE(calls.empty());
    result = 0;
    EXPECT_EQ(0, CalderFeatureExecutor::executeSerilizedFeature(entry("x")));
    EXPECT_EQ(std::vector<std::string>{"x/7"}, calls);
}

TEST_F(FeatureQueueTest, NetworkChangeWithNothingStoredWritesNothing) {
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    ASSERT_TRUE(platform::pumpUntilIdle());
    // Made while the network is off, so that the switch to wifi is a real change and reaches this
    // queue.
    FeatureQueue queue;
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    ASSERT_TRUE(platform::pumpUntilIdle());
    drain(queue);
    EXPECT_TRUE(calls.empty());
    // Not even an empty list may be stored, unlike after a run, where the key holds an empty list.
    EXPECT_FALSE(platform::UserDefaults::standard()->hasStoredValue(KEY_FEATURE_QUEUE.name));
}
