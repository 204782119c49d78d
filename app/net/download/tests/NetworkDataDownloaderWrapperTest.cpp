// Wrappers and their registry: combined progress, notifications, the failure alert,
// cancel and stop, and the usage records of the downloads.
#include <algorithm>
#include <thread>

#include "DownloadFixture.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/analytics/UmengEventLogCacheStore.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/AnalyticsKit.h"
#include "platform/ui/AlertView.h"

using platform::Files;
using platform::testserver::ServedFile;

namespace {

// What the three notifications told, with the wrapper's percent at each progress.
struct Observed {
    std::vector<float> progress;
    int success = 0;
    int fail = 0;
    std::vector<std::string> order;
};

// The observers file what they see under the wrapper's wapperID(), so one test can follow several
// wrappers apart. Looking up an id in seen creates its entry, so an id that never posted reads as
// zero counts and an empty list.
class WrapperTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        auto& center = platform::NotificationCenter::defaultCenter();
        // No wrapper exists yet at this point, so the observers name no sender and sort the posts
        // by id as they arrive.
        tokens = {
            center.addObserver(this, N_DOWNLOAD_DATA_PROGRESS, nullptr,
                               [this](const platform::Notification& n) {
                                   auto* w = static_cast<const NetworkDataDownloaderWrapper*>(n.object);
                                   // The percent is read inside the callback, while the wrapper
                                   // stands at that step; read after the pumping, it would give
                                   // the last value only.
                                   seen[w->wapperID()].progress.push_back(w->downloadPercent());
                               }),
            center.addObserver(this, N_DOWNLOAD_DATA_SUCCESS, nullptr,
                               [this](const platform::Notification& n) {
                                   auto* w = static_cast<const NetworkDataDownloaderWrapper*>(n.object);
                                   ++seen[w->wapperID()].success;
                               }),
            center.addObserver(this, N_DOWNLOAD_DATA_FAIL, nullptr,
                               [this](const platform::Notification& n) {
                                   auto* w = static_cast<const NetworkDataDownloaderWrapper*>(n.object);
                                   ++seen[w->wapperID()].fail;
                               }),
        };
    }
    void TearDown() override {
        // The callbacks capture this, so they have to be gone before the fixture is destroyed.
        for (auto t : tokens) platform::NotificationCenter::defaultCenter().removeObserverToken(t);
        DownloadTest::TearDown();
    }
    // Either outcome ends the wait, so the caller still has to check which count rose. The counts
    // add up over a test: waiting a second time on the same id returns at once unless seen was
    // cleared in between.
    bool pumpUntilDone(const std::string& id) {
        return platform::pumpUntil([&] { return seen[id].success + seen[id].fail > 0; }, std::chrono::seconds(20));
    }
    // A served file that sends `sent` bytes and then holds the connection open.
    void serveStalled(const std::string& urlPath, const std::string& body, size_t sent) {
        ServedFile f(body);
        f.stallAfter = sent;
        server.serveFile(urlPath, f);
    }

    std::map<std::string, Observed> seen;
    std::vector<platform::NotificationCenter::Token> tokens;
};

}  // namespace

TEST_F(WrapperTest, ASingleJobOfSizeZeroFollowsItsDownloaderToOne) {
    server.serveFile("/a", ServedFile(content(600000)));
    auto j = job("a", "/a", "a.bin");
    auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJob(j);
    // A lone job's share is the whole, so the wrapper's percent is the download's own and ends at
    // 1.
    EXPECT_EQ(1.0f, j->factor);
    ASSERT_TRUE(wrapper->download());
    // Nothing has been pumped since download(), so no reply can have been handled and the state is
    // still the first one.
    EXPECT_EQ(kDownloadConnecting, wrapper->downloadStatus());
    ASSERT_TRUE(pumpUntilDone("a"));
    const auto& p = seen["a"].progress;
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
    // One notice per chunk: no two notices report the same bytes.
    EXPECT_EQ(p.end(), std::adjacent_find(p.begin(), p.end()));
    EXPECT_FLOAT_EQ(1.0f, p.back());
    EXPECT_EQ(1, seen["a"].success);
    EXPECT_EQ(0, seen["a"].fail);
    // By the time the success is seen, neither registry finds the id any more.
    EXPECT_FALSE(NetworkDataDownloadWrapperManager::downloaderForWrappID("a"));
    EXPECT_FALSE(NetworkDataDownloadManager::downloaderForJobIdentity("a"));
}

TEST_F(WrapperTest, JobSizesWeighTheCombinedPercent) {
    server.serveFile("/a", ServedFile(content(3000)));
    server.serveFile("/b", ServedFile(content(1000)));
    auto a = job("a", "/a", "a.bin");
    auto b = job("b", "/b", "b.bin");
    // A factor is the job's size over the sum of sizes: 300 / 400 = 0.75 and 100 / 400 = 0.25. The
    // sizes are set before the wrapper is requested because the factors are already in place when
    // it is returned.
    a->size = 300;
    b->size = 100;
    auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJobsIdentity({a, b}, "pair");
    EXPECT_FLOAT_EQ(0.75f, a->factor);
    EXPECT_FLOAT_EQ(0.25f, b->factor);
    ASSERT_TRUE(wrapper->download());
    ASSERT_TRUE(pumpUntilDone("pair"));
    const auto& p = seen["pair"].progress;
    // This is the moment when a is complete and b has added nothing: 0.75 * 1 + 0.25 * 0. Plain
    // equality works in the search because 0.75 has an exact float form.
    EXPECT_NE(p.end(), std::find(p.begin(), p.end(), 0.75f));
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
    EXPECT_FLOAT_EQ(1.0f, p.back());
    EXPECT_EQ(1, seen["pair"].success);
    EXPECT_EQ(content(1000), read(path("b.bin")));
}

TEST_F(WrapperTest, ANewIdForABusyJobTakesNoDownloaderAndCompletesAtOnce) {
    // The reply stalls after 1000 of 4000 bytes, which keeps the job busy while the second wrapper
    // is requested.
    serveStalled("/a", content(4000), 1000);
    auto j = job("a", "/a", "a.bin");
    auto first = NetworkDataDownloadWrapperManager::downloaderForJob(j);
    ASSERT_TRUE(first->download());
    ASSERT_TRUE(
        platform::pumpUntil([&] { return first->downloadStatus() == kDownloadReceiving; }, std::chrono::seconds(20)));
    auto other = NetworkDataDownloadWrapperManager::downloaderForJobsIdentity({j}, "other");
    EXPECT_TRUE(other->downloaders().empty());
    ASSERT_TRUE(other->download());
    // Without downloaders there is nothing to wait for: the success is posted inside download(),
    // so it is checked with no pumping in between.
    EXPECT_EQ(1, seen["other"].success);
    EXPECT_EQ(kDownloadReceiving, first->downloadStatus());
}

TEST_F(WrapperTest, AFailureAlertsOnlyWithAnErrorText) {
    for (std::string text : {"", "The skin could not be downloaded"}) {
        SCOPED_TRACE(text);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        // Both rounds use the id "s". Without this the second pumpUntilDone would return on the
        // first round's failure, before the new download had ended.
        seen.clear();
        auto j = job("s", "/missing", "s.zip");
        j->errorMessage = text;
        auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJob(j);
        ASSERT_TRUE(wrapper->download());
        ASSERT_TRUE(pumpUntilDone("s"));
        EXPECT_EQ(1, seen["s"].fail);
        EXPECT_EQ(0, seen["s"].success);
        auto alerts = platform::AlertView::visibleAlerts();
        if (text.empty()) {
            EXPECT_TRUE(alerts.empty());
        } else {
            // An assertion rather than an expectation, since the lines after it index the first
            // alert.
            ASSERT_EQ(1u, alerts.size());
            EXPECT_EQ(text, alerts[0]->message());
            ASSERT_EQ(1, alerts[0]->numberOfButtons());
            EXPECT_EQ(platform::L("Ok"), alerts[0]->buttonTitleAtIndex(0));
        }
        EXPECT_FALSE(NetworkDataDownloadWrapperManager::downloaderForWrappID("s"));
    }
}

TEST_F(WrapperTest, TheCityUpdateIdAnnouncesNothingAndClearsItsFlag) {
    // The flag is raised by hand so that its fall can serve as the sign that the wrapper has
    // finished.
    UserDefaultsManager::setObjectForKey(platform::Value(true), KEY_IS_YELLOW_CITY_UPDATE_IN_PROCESS.name);
    server.serveFile("/city", ServedFile("city"));
    auto quiet = job("c", "/city", "city.bin");
    auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJobsIdentity(
        {quiet}, KEY_ENTER_FOREGROUND_AUTO_UPDATE_CITY_JOB_ID);
    ASSERT_TRUE(wrapper->download());
    // No success post is expected for this id, so pumpUntilDone would run into its time limit; the
    // cleared flag is awaited instead.
    ASSERT_TRUE(platform::pumpUntil(
        [] { return !UserDefaultsManager::boolValueForKey(KEY_IS_YELLOW_CITY_UPDATE_IN_PROCESS.name); },
        std::chrono::seconds(20)));
    EXPECT_EQ(0, seen[KEY_ENTER_FOREGROUND_AUTO_UPDATE_CITY_JOB_ID].success);
    EXPECT_EQ("city", read(path("city.bin")));
}

TEST_F(WrapperTest, CancelDeletesTheFilesAndPostsNothing) {
    serveStalled("/a", content(4000), 1000);
    // A file already at the target shows that cancelling removes the target as well as the partial
    // ".tmp" file.
    write(path("a.bin"), "old target");
    auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJob(job("a", "/a", "a.bin"));
    ASSERT_TRUE(wrapper->download());
    ASSERT_TRUE(platform::pumpUntil([&] { return !seen["a"].progress.empty(); }, std::chrono::seconds(20)));
    // The count is taken before the cancel and compared once the queue has drained, so a late post
    // from a chunk already under way would show up.
    const size_t progress = seen["a"].progress.size();
    wrapper->cancelDownload();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(Files::exists(path("a.bin.tmp")));
    EXPECT_FALSE(Files::exists(path("a.bin")));
    EXPECT_EQ(progress, seen["a"].progress.size());
    EXPECT_EQ(0, seen["a"].success + seen["a"].fail);
    EXPECT_FALSE(NetworkDataDownloadWrapperManager::downloaderForWrappID("a"));
    // Cancelling drops the downloader as well as the wrapper; stopping drops the wrapper only.
    EXPECT_FALSE(NetworkDataDownloadManager::downloaderForJobIdentity("a"));
}

TEST_F(WrapperTest, StopKeepsThePartialFileAndANewWrapperResumesIt) {
    const std::string body = content(4000);
    serveStalled("/a", body, 1000);
    auto j = job("a", "/a", "a.bin");
    auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJob(j);
    ASSERT_TRUE(wrapper->download());
    ASSERT_TRUE(platform::pumpUntil([&] { return !seen["a"].progress.empty(); }, std::chrono::seconds(20)));
    wrapper->stopDownload();
    EXPECT_EQ(kDownloadStopped, wrapper->downloadStatus());
    // 1000 of 4000 bytes are in, and the single job has factor 1, so the percent stays at 0.25
    // after the stop.
    EXPECT_FLOAT_EQ(0.25f, wrapper->downloadPercent());
    EXPECT_FALSE(NetworkDataDownloadWrapperManager::downloaderForWrappID("a"));
    // The downloader stays registered under the job's id although its wrapper is gone, and the
    // partial file stays with it, so a later wrapper can go on from there.
    EXPECT_TRUE(NetworkDataDownloadManager::downloaderForJobIdentity("a"));
    EXPECT_EQ(1000u, Files::fileSize(path("a.bin.tmp")).value_or(0));

    // The same body is served, now without the stall. It has to be the same, because the rest is
    // joined to the 1000 bytes already on disk.
    server.serveFile("/a", ServedFile(body));
    auto again = NetworkDataDownloadWrapperManager::downloaderForJob(j);
    EXPECT_NE(wrapper, again);
    // A stopped job does not count as busy: the new wrapper gets its downloader, whereas a job
    // that is still receiving leaves a second wrapper empty.
    ASSERT_EQ(1u, again->downloaders().size());
    ASSERT_TRUE(again->download());
    ASSERT_TRUE(pumpUntilDone("a"));
    // Bytes 0 to 999 are held, so the request asks for everything from offset 1000 on.
    EXPECT_EQ("bytes=1000-", server.requests().back().header("Range"));
    EXPECT_EQ(body, read(path("a.bin")));
}

TEST_F(WrapperTest, OperationsOutOfTheirStatesDoNothing) {
    auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJob(job("a", "/a", "a.bin"));
    // The wrapper was never started, so each of these calls comes out of turn. It must stay idle
    // and registered, although cancel and stop do remove a running wrapper from the registry.
    wrapper->downloadPaused();
    wrapper->cancelDownload();
    wrapper->stopDownload();
    EXPECT_FALSE(wrapper->downloadResume());
    EXPECT_EQ(kDownloadIdle, wrapper->downloadStatus());
    EXPECT_TRUE(NetworkDataDownloadWrapperManager::downloaderForWrappID("a"));
}

TEST_F(WrapperTest, IdentitiesIsACopy) {
    for (const char* id : {"a", "b", "c"}) NetworkDataDownloadWrapperManager::downloaderForJob(job(id, "/x", id));
    auto ids = NetworkDataDownloadWrapperManager::identities();
    // The ids are created in alphabetical order, so this holds for a registry sorted by id as well
    // as for one in order of creation.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), ids);
    // The loop removes entries while walking the list, which works only because ids does not
    // change with the registry.
    for (const auto& id : ids) NetworkDataDownloadWrapperManager::removeDownloaderForIdentity(id);
    EXPECT_TRUE(NetworkDataDownloadWrapperManager::identities().empty());
    EXPECT_FALSE(NetworkDataDownloadWrapperManager::downloaderForIdentity(""));
}

TEST_F(WrapperTest, EveryStartEndFailureAndCancelIsRecordedTwice) {
    platform::AnalyticsKit::reset();
    ZVAnalyticManager::resetForTesting();
    ZVAnalyticManager::sharedManager()->startWithAgentTypesReportPolicy(ZVAnalyticManager::kAgentUmeng, 1);
    server.serveFile("/ok", ServedFile("ok"));
    serveStalled("/slow", content(4000), 1000);
    // The three downloads run one after another, each brought to its end before the next starts;
    // that makes the order of the attributed records predictable.
    auto ok = NetworkDataDownloadWrapperManager::downloaderForJob(job("ok", "/ok", "ok.bin"));
    ASSERT_TRUE(ok->download());
    ASSERT_TRUE(pumpUntilDone("ok"));
    auto bad = NetworkDataDownloadWrapperManager::downloaderForJob(job("bad", "/missing", "bad.bin"));
    ASSERT_TRUE(bad->download());
    ASSERT_TRUE(pumpUntilDone("bad"));
    auto slow = NetworkDataDownloadWrapperManager::downloaderForJob(job("slow", "/slow", "slow.bin"));
    ASSERT_TRUE(slow->download());
    // Cancelling an idle wrapper does nothing, so the test waits until this one is receiving
    // before it cancels.
    ASSERT_TRUE(
        platform::pumpUntil([&] { return slow->downloadStatus() == kDownloadReceiving; }, std::chrono::seconds(20)));
    slow->cancelDownload();
    ASSERT_TRUE(platform::pumpUntilIdle());

    // The plain form is counted by the agent; the attributed form reaches the kit.
    std::map<std::string, int> plain;
    // Plain events are added up from the agent's store and from the kit's Event calls, so the
    // totals hold whether or not some counts have already been passed on.
    for (const auto& [model, count] : UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary())
        plain[model->eventId()] += count;
    for (const auto& call : platform::AnalyticsKit::calls())
        if (call.op == platform::AnalyticsKit::Op::Event) plain[call.name] += static_cast<int>(call.number);
    std::vector<std::pair<std::string, std::string>> attributed;
    for (const auto& call : platform::AnalyticsKit::calls())
        if (call.op == platform::AnalyticsKit::Op::EventAttributes)
            attributed.emplace_back(call.name, call.attributes.dictionaryValue().at("DOWNLOAD_ID").stringValue());
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"EV_DOWNLOAD_START", "ok"},
                                                                {"EV_DOWNLOAD_FINISHED", "ok"},
                                                                {"EV_DOWNLOAD_START", "bad"},
                                                                {"EV_DOWNLOAD_FAILED", "bad"},
                                                                {"EV_DOWNLOAD_START", "slow"},
                                                                {"EV_DOWNLOAD_CANCEL", "slow"}}),
              attributed);
    // Three downloads give three starts, and each ends in just one way: one finished, one failed,
    // one cancelled.
    EXPECT_EQ(3, plain["EV_DOWNLOAD_START"]);
    EXPECT_EQ(1, plain["EV_DOWNLOAD_FINISHED"]);
    EXPECT_EQ(1, plain["EV_DOWNLOAD_FAILED"]);
    EXPECT_EQ(1, plain["EV_DOWNLOAD_CANCEL"]);
    // Both keep state beyond this test, so they are emptied again to keep its records out of later
    // ones.
    ZVAnalyticManager::resetForTesting();
    platform::AnalyticsKit::reset();
}

TEST_F(WrapperTest, CallsFromAnotherThreadStopTheProgram) {
#ifdef NDEBUG
    GTEST_SKIP() << "the thread check is made in debug builds";
#endif
    // In this style the child process runs the test binary afresh instead of continuing from a
    // bare fork, which matters when threads are involved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child, so only the child dies. The thread is joined within the
    // statement so that the check fires before the child could end by itself.
    EXPECT_DEATH(std::thread([] { NetworkDataDownloadWrapperManager::identities(); }).join(), "off the main thread");
    EXPECT_DEATH(std::thread([] { NetworkDataDownloadManager::downloaderForIdentity("a"); }).join(),
                 "off the main thread");
}
