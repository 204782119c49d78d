// The in-call advertisement client against loopback advertisement servers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/calling/CallCommercialManager.h"
#include "app/calling/CommercialFrame.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/usage/UsageAbsUsageAssist.h"
#include "app/foundation/usage/UsageRecord.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/UsageSettings.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/uikit/testing/FakeBrowserRoute.h"
#include "app/web/LocalStorage.h"
#include "app/web/YellowDetailModel.h"
#include "app/web/WebPagesState.h"
#include "app/web/testing/FakeWebPagesClient.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/foundation/Location.h"
#include "platform/net/testserver/AdResponder.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/ui/ViewController.h"

using commercial::udp_request_t;
using commercial::udp_response_t;
using platform::Value;
using platform::testing::AdResponder;

namespace {

// Gives the usage recorder a place in the temporary device's documents folder, so that the records
// a test causes can be read back through usage().
class KeepRecords : public UsageAbsUsageAssist {
public:
    std::optional<std::string> token() override { return std::nullopt; }
    std::optional<std::string> storagePath() override { return platform::Files::documentsDirectory(); }
};

// A framed reply with one entry. The sid is the caller's choice, so a test can tell whose reply
// was taken; the frame is dereferenced unchecked because so small a message fits the 16-bit
// length.
std::string replyWith(const std::string& sid, uint32_t errorCode = 0) {
    udp_response_t reply;
    auto* entry = reply.add_data();
    entry->set_sid(sid);
    entry->set_adid(42);
    entry->set_title("标题");
    entry->set_curl("a.http://x.cn/p.c");
    reply.set_errorcode(errorCode);
    return *commercial::frameMessage(reply);
}

// Runs the client on a fake clock against loopback servers. A test calls serve() to start the
// servers and point the client at them, prepare() to begin a call and note when its completion
// runs, and runFor() to let the waits pass.
class CallCommercialManagerTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The clock is installed before the recorder and the client are used, so that the times
        // they take come from it.
        clock = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock);
        UsageRecorder::initialize(std::make_shared<KeepRecords>());
    }
    void TearDown() override {
        // The servers and the client go first; the pump then runs out what they left queued while
        // the recorder and the fake clock are still in place.
        responder.reset();
        CallCommercialManager::resetForTesting();
        platform::pumpUntilIdle();
        UsageRecorder::reset();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // Servers on the given loopback addresses, answering as the plan says.
    void serve(std::vector<std::string> hosts, AdResponder::Plan plan) {
        responder = std::make_unique<AdResponder>(hosts, std::move(plan));
        ASSERT_TRUE(responder->ok());
        Value::Dictionary list;
        // The stored list maps each host to a port. The servers differ by address and share one
        // port.
        for (const auto& h : hosts) list[h] = Value(static_cast<int64_t>(responder->port()));
        UserDefaultsManager::setObjectForKey(Value(list), "CALL_AD_UDP_ADDRESSES");
        // The reset comes after the list is stored, so that the next use of the client starts from
        // the new addresses. It also allows a second serve() within one test.
        CallCommercialManager::resetForTesting();
    }
    CallCommercialManager& client() { return CallCommercialManager::instance(); }
    void prepare(const std::string& number) {
        // Taken before the call, because the completion can run inside it, as it does for an empty
        // number.
        started = platform::Clock::monotonic();
        client().prepareCommercialFor(number, [this] {
            ++completions;
            completedAt = platform::Clock::monotonic() - started;
            // Noted at the moment of completion, since an advertisement may still arrive
            // afterwards.
            adAtCompletion = client().getCommercialModel() != nullptr;
        });
    }
    void runFor(double seconds) {
        const double until = platform::Clock::monotonic() + seconds;
        // The small tolerance absorbs rounding in the sum of times, and the limit lies one second
        // past the goal so that the condition ends the wait, not the limit.
        platform::pumpUntil([&] { return platform::Clock::monotonic() >= until - 1e-9; },
                            platform::Duration(seconds + 1));
    }
    std::vector<Value::Dictionary> usage() {
        // Records may still be on their way to the store, so the queues are run out before it is
        // read.
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<Value::Dictionary> out;
        // The "default" store can hold other records too; those of the advertisement exchange are
        // picked out by their path.
        for (const auto& v : UsageSettings::getInst()->getRecords("default").value_or(Value::Array{}))
            if (auto r = UsageRecord::unarchive(v.dataValue()); r && r->path == "path_adudp") out.push_back(r->values);
        return out;
    }

    std::shared_ptr<platform::FakeClock> clock;
    std::unique_ptr<AdResponder> responder;
    double started = 0, completedAt = -1;
    int completions = 0;
    bool adAtCompletion = false;
};

}  // namespace

TEST_F(CallCommercialManagerTest, OneDatagramToEveryListedServerWithoutToken) {
    serve({"127.0.0.2", "127.0.0.3"}, nullptr);
    EXPECT_EQ(2u, client().hosts().size());  // the stored list replaces the built-in one
    LocalStorage::setItemForKey("native_param_city", Value("北京"));
    LocalStorage::setItemForKey("native_param_addr", Value("海淀"));
    // 259200 seconds are exactly three days, so the city stands right on the limit and must still
    // be sent.
    LocalStorage::setItemForKey("native_param_city_cache_time", Value(platform::Clock::now() - 259200));
    // The stored pair has the latitude first: 39.25 must come back as latitude and 116.5 as
    // longitude.
    LocalStorage::setItemForKey("native_param_location", Value("[39.25,116.5]"));
    // The spaces are deliberate: the request must carry the number as +8613800138000.
    prepare("138 0013 8000");
    ASSERT_TRUE(platform::pumpUntil([&] { return responder->requests().size() == 2; }));
    std::set<std::string> asked;
    for (const auto& r : responder->requests()) {
        asked.insert(r.host);
        ASSERT_GT(r.data.size(), 4u);
        udp_request_t request;
        // The message starts after the four header bytes, two of marker and two of length.
        ASSERT_TRUE(request.ParseFromString(r.data.substr(4)));
        EXPECT_FALSE(request.has_token());
        EXPECT_EQ("+8613800138000", request.otherphone());
        EXPECT_EQ("北京", request.city());  // three days old still counts
        EXPECT_EQ(116.5f, request.longtitude());
        EXPECT_EQ(39.25f, request.latitude());
        EXPECT_EQ(static_cast<uint64_t>(std::llround(clock->wallTime() * 1000)), request.prt());
    }
    // The set drops duplicates, so two requests from two different hosts mean one datagram to
    // each.
    EXPECT_EQ((std::set<std::string>{"127.0.0.2", "127.0.0.3"}), asked);

    // A city older than three days stays home.
    LocalStorage::setItemForKey("native_param_city_cache_time", Value(platform::Clock::now() - 259201));
    prepare("13800138000");
    // The request can be read without pumping because it is built within the prepare call. The
    // address shares the city's age and is left out with it.
    EXPECT_EQ("", client().lastRequest().city());
    EXPECT_EQ("", client().lastRequest().addr());
}

// The location helper stores the city and its time; the request carries them for three days.
TEST_F(CallCommercialManagerTest, TheCityTheLocationHelperStoredTravelsForThreeDays) {
    serve({"127.0.0.2"}, nullptr);
    FakeWebPagesClient webPages;
    // The lookup knows "北京" but not the placemark's "北京市", so the expected city comes out only if
    // the helper asks without the ending 市.
    webPages.city = [](const std::optional<std::string>& name) -> std::string {
        return name == "北京" ? "北京" : "全国";
    };
    // Location and geocoder state outlives a test, so it is cleared here and again at the end.
    platform::LocationManager::resetForTesting();
    platform::Geocoder::resetForTesting();
    platform::Geocoder::setPlacemarks({platform::Placemark{"中关村大街", "27号", {{"State", Value("北京市")}}}});
    {
        // The helper is destroyed with this block, so the requests below must draw on what it
        // stored, not on the helper itself.
        YellowDetailModel helper([](bool, const platform::Coordinate&) {});
        ASSERT_TRUE(helper.startLoaction());
        platform::LocationManager::injectFix({{39.25, 116.5}, platform::Clock::now()});
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    struct Case {
        double after;
        const char* city;
        const char* addr;
    } cases[] = {{259200, "北京", "中关村大街27号"}, {1, "", ""}};
    for (const auto& c : cases) {
        // The steps add up: the first lands on 259200 seconds, where the city is still sent, and
        // one more second makes it too old.
        clock->advance(platform::Duration(c.after));
        prepare("13800138000");
        EXPECT_EQ(c.city, client().lastRequest().city()) << c.after;
        EXPECT_EQ(c.addr, client().lastRequest().addr()) << c.after;
    }
    platform::LocationManager::resetForTesting();
    platform::Geocoder::resetForTesting();
}

TEST_F(CallCommercialManagerTest, FirstReplyWinsWithinTheWaitOrLater) {
    // The client waits 0.2 s before it lets the call go on. A later reply is still kept for
    // display and recorded, while one sent from an address that was not asked is ignored, as if
    // nobody had answered.
    struct Case {
        const char* what;
        double delay;
        bool elsewhere;
        double completedAt;
        bool adAtCompletion, adLater;
        int usage;
    } cases[] = {
        {"reply at 0.1 s", 0.1, false, 0.1, true, true, 1},
        {"reply at 0.5 s", 0.5, false, 0.2, false, true, 1},
        {"reply from elsewhere", 0.1, true, 0.2, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serve({"127.0.0.2", "127.0.0.3"}, [&](const std::string& host, const std::string&) {
            AdResponder::Answer a{replyWith(host), c.delay, c.elsewhere};
            // In the first case this reply arrives at 0.15 s, still inside the wait, and must not
            // replace the one taken at 0.1 s.
            if (host == "127.0.0.3") a.delay += 0.05;  // the second server is slower
            return a;
        });
        // The fixture lives through all the cases, so the count starts again for each.
        completions = 0;
        prepare("13800138000");
        // One second is beyond the slowest reply, which comes at 0.55 s.
        runFor(1);
        EXPECT_EQ(1, completions);
        EXPECT_NEAR(c.completedAt, completedAt, 1e-6);
        EXPECT_EQ(c.adAtCompletion, adAtCompletion);
        ASSERT_EQ(c.adLater, client().getCommercialModel() != nullptr);
        if (c.adLater) EXPECT_EQ("127.0.0.2", client().getCommercialModel()->sid());
        auto records = usage();
        ASSERT_EQ(static_cast<size_t>(c.usage), records.size());
        if (c.usage) {
            // The recorded time is that of the reply, not of the completion: the late case records
            // 500 although its completion ran at 0.2 s.
            EXPECT_EQ(Value(static_cast<int64_t>(c.delay * 1000)), records[0]["ts"]);
            EXPECT_EQ(Value("127.0.0.2"), records[0]["s"]);
            EXPECT_EQ(Value("TXT"), records[0]["at"]);
            EXPECT_TRUE(records[0]["tn"].isNull());
            EXPECT_EQ(Value(""), records[0]["token"]);
        }
        // Without this the next case would also count this one's record.
        UsageSettings::getInst()->removeRecords("default");
    }
}

TEST_F(CallCommercialManagerTest, EmptyNumberBadFramesAndTimeOuts) {
    // The header declares 0x50, that is 80 bytes, and just 7 follow, so the frame is dropped.
    serve({"127.0.0.2"}, [](const std::string&, const std::string&) {
        return AdResponder::Answer{std::string("\x0A\x0A\x50\x00garbled", 11), 0.05};
    });
    // An empty number: the completion runs before the call returns and nothing is sent.
    prepare("");
    EXPECT_EQ(1, completions);
    // Leaves time for a datagram to show up if one had been sent after all.
    runFor(0.5);
    EXPECT_TRUE(responder->requests().empty());

    // A bad frame ends the exchange without advertisement and without usage record.
    prepare("13800138000");
    runFor(0.5);
    EXPECT_EQ(2, completions);
    // The bad frame itself ends the wait, at the 0.05 s of its arrival and not at 0.2 s.
    EXPECT_NEAR(0.05, completedAt, 1e-6);
    EXPECT_EQ(nullptr, client().getCommercialModel());
    EXPECT_TRUE(usage().empty());

    // No answer: the completion at 0.2 s; a second call within 30 s records the first as
    // timed out; the second times out by itself after 30 s.
    serve({"127.0.0.2"}, nullptr);
    prepare("13800138000");
    // Five seconds are past the 0.2 s wait but well short of the 30 s limit, so the exchange is
    // still open and has no record yet.
    runFor(5);
    EXPECT_EQ(3, completions);
    EXPECT_TRUE(usage().empty());
    prepare("13900139000");
    auto records = usage();
    ASSERT_EQ(1u, records.size());
    // The record carries the full limit of 30000 ms although only about five seconds had passed
    // when the second call closed the exchange.
    EXPECT_EQ(Value(30000), records[0]["ts"]);
    EXPECT_EQ(Value("+8613800138000"), records[0]["other_phone"]);
    // One second more than the limit, with no further call, so the second exchange has to end by
    // its own timer.
    runFor(31);
    records = usage();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(Value("+8613900139000"), records[1]["other_phone"]);
}

TEST_F(CallCommercialManagerTest, ClickTextsGiveTheLandingPageAndReport) {
    struct Case {
        const char* curl;
        const char* landing;
        bool report;
    } cases[] = {
        {"a1.http://shop.example/p.html.c9", "http://shop.example/p.html", true},
        {"a1.https://shop.example/x.c9", "https://shop.example/x", true},
        {"a1.x.c9", "", true},  // two dots but no web address: nothing opens
        {"a1.c9.settings", "", true},
        {"nodots", "", false},
        {"one.dot", "", false},
        {"", "", false},
    };
    CallCommercialManager::Entry entry;
    entry.set_sid("s1");
    entry.set_adid(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curl);
        EXPECT_EQ(c.landing, CallCommercialManager::landingAddress(c.curl));
        entry.set_curl(c.curl);
        EXPECT_EQ(c.report, !CallCommercialManager::clickReportAddress(entry).empty());
    }
    entry.set_curl("a1.http://shop.example/p.html.c9");
    // The sid and adid are put before the first piece, then each piece is encoded by itself.
    // Base64 has no dot in its alphabet, so the dots that join the pieces still separate them.
    EXPECT_EQ("https://ad.zuvi.cn/ad/click?" + platform::text::base64Encode("s=s1&adid=7&a1") + "." +
                  platform::text::base64Encode("http://shop.example/p.html") + "." + platform::text::base64Encode("c9"),
              CallCommercialManager::clickReportAddress(entry));
}

TEST_F(CallCommercialManagerTest, ForeignClickOpensWithoutBridgeAndReportsWithoutCookie) {
    platform::testserver::HttpTestServer reports;
    reports.on("GET", "/ad/click", platform::testserver::Reply(200, "ok"));
    reports.on("GET", "/ad/ed", platform::testserver::Reply(200, "ok"));
    ASSERT_TRUE(reports.start());
    // Both report addresses are redirected to the local server. They end in a question mark
    // because the query is appended to them.
    UserDefaultsManager::setObjectForKey(Value(reports.url("/ad/click?")), "click_commercial_url");
    UserDefaultsManager::setObjectForKey(Value(reports.url("/ad/ed?")), "show_commercial_url");
    FakeBrowserRoute browser;
    FakeAppContext appContext;  // no navigation: the page is made, not shown

    auto entry = std::make_shared<CallCommercialManager::Entry>();
    entry->set_sid("s&1");
    entry->set_adid(3);
    entry->set_title("广告");
    entry->set_curl("a.http://evil.example/land.c");
    // The entry is put in directly, so no advertisement server is needed.
    client().setCommercialForTesting(entry);
    client().onShow();
    client().onClick();
    // One report for the showing and one for the click.
    ASSERT_TRUE(reports.waitForRequests(2));
    ASSERT_EQ(1u, browser.made.size());
    EXPECT_EQ("http://evil.example/land", browser.made[0].url);
    // The landing page is chosen by the advertisement, so it must not get the bridge that lets a
    // page's script reach the app.
    EXPECT_FALSE(browser.made[0].scriptBridge);
    for (const auto& r : reports.requests()) EXPECT_EQ("", r.header("Cookie"));
}

TEST_F(CallCommercialManagerTest, ANewCallLetsTheWaitingOneGoOn) {
    serve({"127.0.0.2"}, nullptr);
    std::vector<std::string> went;
    client().prepareCommercialFor("13800138000", [&] { went.push_back("first"); });
    client().prepareCommercialFor("13900139000", [&] { went.push_back("second"); });
    // Nothing has been pumped yet, so the first completion must have run inside the second prepare
    // call.
    EXPECT_EQ(std::vector<std::string>{"first"}, went);
    runFor(0.5);
    // Half a second also passes the first call's own 0.2 s; its completion must not run a second
    // time.
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), went);
}
