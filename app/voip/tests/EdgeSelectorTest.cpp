/*
 * Drives edge selection against STUN responders on loopback addresses, with simulated time. A test
 * puts a server list, a current host or both into UserDefaults, starts a round with chooseNewEdge
 * or a check with prepareEdge, and pumps until the callback has filled a Told. It then compares
 * the status, the log text, the selector's host and the probes the responder saw. The selector is
 * one shared instance that keeps its state between calls, so it has to be reset around each test.
 * The last test feeds delays straight into a single server's statistics.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <vector>
#include <optional>

#include "app/voip/EdgeSelectPara.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/testing/ScopedEdgeSystemLog.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/StunResponder.h"

using platform::Value;
using platform::testing::StunResponder;

namespace {

// The count is kept apart from the status because a second call with the same result would
// otherwise go unnoticed. A status of -1 means the callback has not run.
struct Told {
    int count = 0;
    int status = -1;
    std::string log;
};

EdgeSelector::Callback record(std::shared_ptr<Told> t) {
    // The lambda shares ownership of the record, so a callback arriving after the test body has
    // returned still writes to live memory.
    return [t](int status, const std::string& log) {
        ++t->count;
        t->status = status;
        t->log = log;
    };
}

// Per round of five probes: the first `fastAnswers` within 0.05 s, the rest after 1 s.
StunResponder::Plan fastFor(int fastAnswers) {
    return [fastAnswers](int i) {
        StunResponder::Answer a;
        // The remainder restarts the pattern every five probes, so one responder can serve several
        // rounds: with fastAnswers 3, probes 0 to 2 are fast, 3 and 4 slow, and probe 5 is fast
        // again.
        a.delay = i % 5 < fastAnswers ? 0.05 : 1.0;
        return a;
    };
}
StunResponder::Answer silent(int) { return {false}; }

class EdgeSelectorTest : public TempDeviceTest {
    std::optional<ScopedEdgeSystemLog> edgeLog_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        edgeLog_.emplace([this](const std::string& l) { syslog.push_back(l); });
        // Reset once the clock, network and log sink are in place, so the next instance starts
        // with all three.
        EdgeSelector::resetInstance();
    }
    void TearDown() override {
        EdgeSelector::resetInstance();
        platform::Clock::install(std::make_shared<platform::RealClock>());
        TempDeviceTest::TearDown();
    }
    // Stores the list in the form the selector reads from UserDefaults: an array of dictionaries
    // with address, port and group. It must be set before the round starts.
    void setServers(const std::vector<std::tuple<std::string, int, int>>& list) {
        Value::Array a;
        for (auto& [host, port, group] : list) {
            a.push_back(
                Value(Value::Dictionary{{"address", Value(host)}, {"port", Value(port)}, {"group", Value(group)}}));
        }
        platform::UserDefaults::standard()->setObjectForKey(Value(a), VOIP_EDGE_SERVERS.name);
    }
    void setCurrent(const std::string& host, int port) {
        platform::UserDefaults::standard()->setObjectForKey(Value(host + ":" + std::to_string(port)),
                                                            VOIP_HOST_URL.name);
    }
    std::vector<std::string> syslog;
};

TEST_F(EdgeSelectorTest, RoundStatusFollowsFastAnswers) {
    struct Row {
        int fast;
        bool silentServer;
        int status;
    } rows[] = {{5, false, 0}, {4, false, 0}, {3, false, 1}, {0, true, 2}};
    int port = 34781;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fast);
        EdgeSelector::resetInstance();
        StunResponder r("127.0.0.2", port, row.silentServer ? StunResponder::Plan(silent) : fastFor(row.fast));
        ASSERT_TRUE(r.ok());
        setServers({{"127.0.0.2", port, 1}});
        // No responder runs at this address, so the host shows whether the round replaced it: it
        // stays after status 2 and gives way otherwise.
        setCurrent("127.0.0.9", 1);
        auto told = std::make_shared<Told>();
        EdgeSelector::instance().chooseNewEdge(record(told));
        ASSERT_TRUE(platform::pumpUntil([&] { return told->count > 0; }, platform::Duration(10)));
        // The slow answers come a second after their probes, possibly after the decision; they
        // must not trigger a second callback.
        platform::pumpUntil([] { return false; }, platform::Duration(6));  // nothing more arrives later
        EXPECT_EQ(told->count, 1);
        EXPECT_EQ(told->status, row.status);
        EXPECT_EQ(r.requests(), 5);
        if (row.status == 2) {
            EXPECT_EQ(EdgeSelector::instance().currentHost(), "127.0.0.9");
            // With no answer the mean delay stays at its placeholder of 9999, and all five probes
            // count as failed.
            EXPECT_NE(told->log.find("edge test result: addr:127.0.0.2, latency9999.00000, failed5\n"),
                      std::string::npos);
        } else {
            EXPECT_EQ(EdgeSelector::instance().currentHost(), "127.0.0.2");
            EXPECT_EQ(platform::UserDefaults::standard()->objectForKey(VOIP_HOST_URL.name).stringValue(),
                      "127.0.0.2:" + std::to_string(port));
            EXPECT_NE(told->log.find("reselect edge server: 127.0.0.2, group: 1\n"), std::string::npos);
        }
        // A fresh port keeps late datagrams of one row away from the next row's responder.
        ++port;
    }
}

// On 2G the round has three probes, 1.5 s apart, instead of five. The last leaves at 3.0 s, which
// gives it two seconds before the decision at 5.0 s.
TEST_F(EdgeSelectorTest, SlowNetworkRoundSendsThreeProbesAndDecidesAtFive) {
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork2G));
    StunResponder r("127.0.0.3", 34791, silent);
    ASSERT_TRUE(r.ok());
    setServers({{"127.0.0.3", 34791, 1}});
    auto told = std::make_shared<Told>();
    // Read before the round starts, because the first probe is expected at offset 0; simulated
    // time makes the exact comparisons possible.
    double start = platform::Clock::monotonic();
    EdgeSelector::instance().chooseNewEdge(record(told));
    ASSERT_TRUE(platform::pumpUntil([&] { return told->count > 0; }, platform::Duration(10)));
    EXPECT_DOUBLE_EQ(platform::Clock::monotonic() - start, 5.0);
    ASSERT_EQ(r.arrivals().size(), 3u);
    EXPECT_DOUBLE_EQ(r.arrivals()[0] - start, 0.0);
    EXPECT_DOUBLE_EQ(r.arrivals()[1] - start, 1.5);
    EXPECT_DOUBLE_EQ(r.arrivals()[2] - start, 3.0);
    EXPECT_EQ(told->status, 2);
}

TEST_F(EdgeSelectorTest, ChoiceFallsWithinTheBestGroup) {
    StunResponder a("127.0.0.2", 34801, fastFor(5));
    StunResponder b("127.0.0.3", 34801, fastFor(5));
    // This server answers sooner than the others, 0.01 s against 0.05 s, but misses one probe in
    // five and sits in another group. Its shorter delay must not win.
    StunResponder c("127.0.0.4", 34801, [](int i) { return StunResponder::Answer{i % 5 < 4, 0.01}; });
    setServers({{"127.0.0.2", 34801, 1}, {"127.0.0.3", 34801, 1}, {"127.0.0.4", 34801, 2}});
    std::set<std::string> chosen;
    // If the draws are fair and independent, all twelve pick the same host with a chance of 2 /
    // 2^12, or 1 in 2048.
    for (int i = 0; i < 12; ++i) {
        auto told = std::make_shared<Told>();
        EdgeSelector::instance().chooseNewEdge(record(told));
        ASSERT_TRUE(platform::pumpUntil([&] { return told->count > 0; }, platform::Duration(10)));
        EXPECT_EQ(told->status, 0);
        chosen.insert(EdgeSelector::instance().currentHost());
    }
    EXPECT_EQ(chosen.count("127.0.0.4"), 0u);
    EXPECT_EQ(chosen.size(), 2u);  // 12 fair draws of two: both come up
}

TEST_F(EdgeSelectorTest, TwoPreparesSendOneProbeAndTellBoth) {
    StunResponder r("127.0.0.5", 34811);
    setCurrent("127.0.0.5", 34811);
    auto first = std::make_shared<Told>(), second = std::make_shared<Told>();
    EdgeSelector::instance().prepareEdge(record(first));
    // The second request arrives while the first probe is under way and joins it, so one datagram
    // serves both callbacks.
    EdgeSelector::instance().prepareEdge(record(second));
    ASSERT_TRUE(platform::pumpUntil([&] { return first->count > 0 && second->count > 0; }, platform::Duration(5)));
    EXPECT_EQ(r.requests(), 1);
    EXPECT_EQ(first->status, 0);
    EXPECT_EQ(second->status, 0);
    EXPECT_NE(first->log.find("testing current edge: 127.0.0.5\n"), std::string::npos);
}

TEST_F(EdgeSelectorTest, RoundAskedDuringACheckTakesItOverAndTellsEachOnce) {
    StunResponder current("127.0.0.2", 34821, silent);
    StunResponder listed("127.0.0.3", 34822, fastFor(5));
    setCurrent("127.0.0.2", 34821);
    setServers({{"127.0.0.3", 34822, 1}});
    auto check = std::make_shared<Told>(), round = std::make_shared<Told>();
    EdgeSelector::instance().prepareEdge(record(check));
    // The check's own server is silent, so its status 0 can come only from the round that took
    // over its callback.
    EdgeSelector::instance().chooseNewEdge(record(round));
    ASSERT_TRUE(platform::pumpUntil([&] { return check->count > 0 && round->count > 0; }, platform::Duration(10)));
    // Leaves time for a timeout of the abandoned check, which would show up as a second call.
    platform::pumpUntil([] { return false; }, platform::Duration(10));
    EXPECT_EQ(check->count, 1);
    EXPECT_EQ(round->count, 1);
    EXPECT_EQ(check->status, 0);
    EXPECT_EQ(EdgeSelector::instance().currentHost(), "127.0.0.3");
}

TEST_F(EdgeSelectorTest, ManySendFailuresEndTheRoundOnce) {
    // Names that are not addresses cannot be sent to: 3 servers x 5 probes fail.
    setServers({{"edge-a.invalid", 3478, 1}, {"edge-b.invalid", 3478, 1}, {"edge-c.invalid", 3478, 1}});
    auto first = std::make_shared<Told>(), later = std::make_shared<Told>();
    EdgeSelector::instance().chooseNewEdge(record(first));
    ASSERT_TRUE(platform::pumpUntil([&] { return first->count > 0; }, platform::Duration(10)));
    EXPECT_EQ(first->status, 2);
    EXPECT_NE(first->log.find("sending udp packets encounters lots of fails"), std::string::npos);
    // The selector must be free again by the time the failure is reported, or the next request
    // would attach to a finished round.
    EXPECT_FALSE(EdgeSelector::instance().isBusy());
    // A request after the failure starts afresh and is told by its own round.
    EdgeSelector::instance().chooseNewEdge(record(later));
    ASSERT_TRUE(platform::pumpUntil([&] { return later->count > 0; }, platform::Duration(10)));
    // Failures left over from the 15 sends could end a round twice; the extra time would reveal it
    // in either count.
    platform::pumpUntil([] { return false; }, platform::Duration(10));
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(later->count, 1);
}

TEST_F(EdgeSelectorTest, ForeignAnswersAreIgnored) {
    struct Row {
        const char* name;
        StunResponder::Answer answer;
        int status;
    } rows[] = {
        {"from another port", {true, 0.01, false, true, false}, 2},
        {"unknown id", {true, 0.01, false, false, true}, 2},
        {"duplicates", {true, 0.01, true, false, false}, -1},
    };
    int port = 34831;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EdgeSelector::resetInstance();
        auto answer = row.answer;
        // Duplicates: three answered probes, each twice, must count three times (status 1).
        StunResponder r("127.0.0.4", port, [answer](int i) {
            auto a = answer;
            // Silencing probes 3 and 4 leaves the row short of the four fast answers that status 0
            // needs.
            if (answer.duplicate) a.send = i < 3;
            return a;
        });
        setServers({{"127.0.0.4", port, 1}});
        auto told = std::make_shared<Told>();
        EdgeSelector::instance().chooseNewEdge(record(told));
        ASSERT_TRUE(platform::pumpUntil([&] { return told->count > 0; }, platform::Duration(10)));
        // The duplicates row sends six datagrams for three probes. Counted singly they would pass
        // the limit of four and give 0; counted by probe they give 1. The first two rows must end
        // as if nobody had answered.
        EXPECT_EQ(told->status, row.status == -1 ? 1 : row.status);
        ++port;
    }
}

TEST_F(EdgeSelectorTest, WithoutAServerListABackupIsTaken) {
    EdgeSelector::backupHosts() = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    auto told = std::make_shared<Told>();
    EdgeSelector::instance().chooseNewEdge(record(told));
    // No responder runs here, so a status of 0 within one second shows that the backup is taken
    // without waiting for an answer.
    ASSERT_TRUE(platform::pumpUntil([&] { return told->count > 0; }, platform::Duration(1)));
    EXPECT_EQ(told->status, 0);
    EXPECT_EQ(EdgeSelector::instance().currentPort(), 3478u);
    EXPECT_EQ(EdgeSelector::instance().currentHost().rfind("127.0.0.", 0), 0u);
    // A backup is used for now but not saved, so it does not become the stored current host.
    EXPECT_TRUE(platform::UserDefaults::standard()->objectForKey(VOIP_HOST_URL.name).isNull());
}

TEST(EdgeSelectParaTest, CountsAndCachesTheMeanDelay) {
    platform::Clock::install(std::make_shared<platform::FakeClock>());
    auto p = EdgeSelectPara::instanceWithPort(3478, "127.0.0.2", 1, false);
    EXPECT_DOUBLE_EQ(p->averLatency(), 9999);
    double t0 = platform::Clock::monotonic();
    for (double d : {0.1, 0.2, 0.3, 0.9}) {
        auto& c = static_cast<platform::FakeClock&>(*platform::Clock::current());
        double now = platform::Clock::monotonic();
        // Advances by the difference to an absolute time, so the four answers land at 0.1, 0.2,
        // 0.3 and 0.9 s after the same sending time.
        c.advance(platform::Duration(t0 + d - now));
        p->onReceiveWithSendingDate(t0);
    }
    EXPECT_EQ(p->backCount(), 4);
    EXPECT_EQ(p->effectBackCount(), 3);
    EXPECT_FALSE(p->isEffect());
    // In milliseconds, (100 + 200 + 300 + 900) / 4 = 375: the slow answer counts in the mean,
    // though not among the three effective ones.
    EXPECT_NEAR(p->averLatency(), 375.0, 1e-9);
    // A fifth answer with no delay would bring a fresh mean down to 1500 / 5 = 300, so an
    // unchanged 375 shows that the first result is kept.
    p->onReceiveWithSendingDate(platform::Clock::monotonic());
    EXPECT_NEAR(p->averLatency(), 375.0, 1e-9);  // cached
    EXPECT_TRUE(p->isEffect());                  // the fourth fast answer
    // This test has no fixture, so it must put the real clock back itself.
    platform::Clock::install(std::make_shared<platform::RealClock>());
}

}  // namespace
