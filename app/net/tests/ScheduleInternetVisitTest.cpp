// The free-call log and record files with their uploads, and the downloads of the free-call
// configuration and server lists, against a loopback HTTPS server.
#include <gtest/gtest.h>

#include <atomic>

#include "app/foundation/UserDefaultsManager.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderSetting.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/net/testing/FakeServerVisitsClient.h"
#include "app/net/testing/ScopedEdgeResolver.h"
#include "calder/Request.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "platform/net/Gzip.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

using platform::Value;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

namespace {

// The fake clock stands still unless a test advances it, so stored dates can be compared with this
// value exactly.
constexpr double kStart = 1'700'000'000.0;
// Both answers are HTTP 200; the result_code in the body decides. After 2000 the uploaded data is
// removed from the device, while after 4010 the records stay in their file.
const Reply kAccepted(200, R"({"result_code":2000})");
const Reply kRefused(200, R"({"result_code":4010})");

// Points the three configurable hosts at one loopback server, so that the requests of uploads and
// downloads can be read back in a single order. Tests either prepare the files and settings on the
// temporary device or call the writers, run a job, pump if it works in the background, and then
// compare requests and stored values.
class ScheduleInternetVisitTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // Comes before the setters below, which take their address from the running server.
        ASSERT_TRUE(host.start(kStart));
        ScheduleInternetVisit::resetForTesting();
        // The setters refuse a base they do not accept, and the requests would then miss the test
        // server, so each result is asserted.
        ASSERT_TRUE(ScheduleInternetVisit::setStaticDataBase(server.baseUrl()));
        ASSERT_TRUE(ScheduleInternetVisit::setVoipConfigBase(server.baseUrl()));
        ASSERT_TRUE(ScheduleInternetVisit::setDownloadStoreBase(server.baseUrl()));
        above.edgeChoice = [this] { ++edgeChoices; };
        UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
    }
    void TearDown() override {
        // Work still queued needs the host mapping, the test certificate and the fake clock, which
        // host.stop() takes away, and may call the hook that captures this fixture.
        ASSERT_TRUE(platform::pumpUntilIdle());
        ScheduleInternetVisit::resetForTesting();
        host.stop();
        TempDeviceTest::TearDown();
    }
    static void network(int type) {
        platform::ReachabilitySource::inject(type == platform::DataNetworkWiFi ? platform::NetworkState::wifi()
                                                                               : platform::NetworkState::mobile(type));
    }
    // Paths of the requests so far, in order.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.path);
        return out;
    }
    // The "content" of each request to the path: the text the operation uploaded.
    std::vector<std::string> uploaded(const std::string& path) const {
        std::vector<std::string> out;
        // Each matching request adds an entry even if its body does not parse, so the size is also
        // the number of uploads.
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(platform::Json::parse(r.body).value_or(Value())["content"].stringValue());
        return out;
    }
    static std::string documentsFile(const std::string& name) {
        return platform::Files::join(platform::Files::documentsDirectory(), name);
    }
    static Value::Dictionary record(int id) { return Value::Dictionary{{"id", Value(id)}}; }
    // Writes the record file directly, without going through recordVoipAttr and its upload. The
    // ids count up from `first`: storeRecords(2) stores 0 and 1.
    static void storeRecords(int count, int first = 0) {
        Value::Array records;
        for (int i = 0; i < count; ++i) records.emplace_back(record(first + i));
        ASSERT_TRUE(platform::PropertyList::writeFile(documentsFile("voip_attr.txt"), Value(records)));
    }
    static Value stored(const std::string& key) { return platform::UserDefaults::standard()->objectForKey(key); }
    // Empty when the key holds no date, which for a gate means that it has not been stamped.
    static std::optional<double> date(const std::string& key) {
        return UserDefaultsManager::dateForKeyDefaultValue(key, std::nullopt);
    }

    // Has to be declared before the two references below, which are bound to its members during
    // construction. The clock pointer is still null at that moment; because `clock` refers to the
    // pointer itself, it sees the clock that start() creates later.
    LoopbackServiceHost host;
    std::shared_ptr<platform::FakeClock>& clock = host.clock;
    HttpTestServer& server = host.server;
    FakeServerVisitsClient above;
    int edgeChoices = 0;
};

// --- Log and record files ----------------------------------------------------------

TEST_F(ScheduleInternetVisitTest, LogAppendsReadsAndCleans) {
    EXPECT_EQ(std::nullopt, ScheduleInternetVisit::getStoredVoipLog());
    ScheduleInternetVisit::writeVoipLog("a");
    ScheduleInternetVisit::writeVoipLog("b");
    EXPECT_EQ("ab", ScheduleInternetVisit::getStoredVoipLog());
    ScheduleInternetVisit::cleanVoipLog();
    EXPECT_EQ(std::nullopt, ScheduleInternetVisit::getStoredVoipLog());
    ScheduleInternetVisit::cleanVoipLog();  // a missing file is no error
    // An existing but empty file reads as an empty string, which is not the same as the nullopt
    // for a missing one.
    ASSERT_TRUE(platform::Files::writeFileAtomically(documentsFile("voip_log.txt"), std::string()));
    EXPECT_EQ("", ScheduleInternetVisit::getStoredVoipLog());
}

TEST_F(ScheduleInternetVisitTest, CredentialsNeverReachTheLog) {
    // The nonce stands on a continuation line: in a folded header, a line that begins with a space
    // belongs to the header above it. The second header is in lower case, as header names are
    // matched without regard to case.
    ScheduleInternetVisit::writeVoipLog(
        "REGISTER sip:reg01 SIP/2.0\r\n"
        "Authorization: Digest username=\"8613800138000\", response=\"5f2a\"\r\n"
        "  , nonce=\"abc\"\r\n"
        "proxy-authorization: Digest response=\"77e1\"\r\n"
        "Via: SIP/2.0/TCP 10.0.0.1\r\n");
    const auto log = ScheduleInternetVisit::getStoredVoipLog().value_or("");
    // The continuation loses its text and leaves only its line end, which is the empty line here.
    // Header names keep their spelling, and lines without credentials pass unchanged.
    EXPECT_EQ(
        "REGISTER sip:reg01 SIP/2.0\r\n"
        "Authorization: <redacted>\r\n"
        "\r\n"
        "proxy-authorization: <redacted>\r\n"
        "Via: SIP/2.0/TCP 10.0.0.1\r\n",
        log);
}

TEST_F(ScheduleInternetVisitTest, LogStaysUnderItsCapDroppingTheOldestLines) {
    // A line has 31 + 990 + 1 = 1022 bytes, so a chunk of 512 lines has 523,264 and the nine
    // chunks 4,709,376.
    const std::string line = "2026-01-01 00:00:00\tVOIPENGINE\t" + std::string(990, 'x') + "\n";
    std::string chunk;
    for (int i = 0; i < 512; ++i) chunk += line;  // about 0.5 MiB
    for (int i = 0; i < 9; ++i) ScheduleInternetVisit::writeVoipLog(chunk);
    ScheduleInternetVisit::writeVoipLog("last\n");
    const auto log = ScheduleInternetVisit::getStoredVoipLog().value_or("");
    EXPECT_LE(log.size(), ScheduleInternetVisit::kVoipLogCap);
    // Trimming must not throw away too much either: more than half of the cap has to survive.
    EXPECT_GT(log.size(), ScheduleInternetVisit::kVoipLogCap / 2);
    EXPECT_TRUE(log.starts_with("2026-01-01")) << "the log begins at a whole line";
    EXPECT_TRUE(log.ends_with(line + "last\n"));
}

TEST_F(ScheduleInternetVisitTest, RecordOn2GIsOnlyWritten) {
    network(platform::DataNetwork2G);
    ScheduleInternetVisit::recordVoipAttr(record(1));
    EXPECT_EQ(0u, server.requestCount());
    // On 2G the record waits in the file for a later upload.
    EXPECT_EQ((Value::Array{Value(record(1))}), ScheduleInternetVisit::getVoipAttrs());
}

TEST_F(ScheduleInternetVisitTest, RecordOn3GSendsTheStoredOnesAndItselfThenTheFileGoes) {
    network(platform::DataNetwork3G);
    server.on("POST", "/voip/uploadVoipCallStat", kAccepted);
    storeRecords(2);
    // The checks follow without pumping, because the uploads have ended when this call returns.
    ScheduleInternetVisit::recordVoipAttr(record(2));
    // The stored records go first, oldest first, and the new one last. Once they are accepted the
    // file is removed, not left behind empty.
    EXPECT_EQ((std::vector<std::string>{R"({"id":0})", R"({"id":1})", R"({"id":2})"}),
              uploaded("/voip/uploadVoipCallStat"));
    EXPECT_FALSE(platform::Files::exists(documentsFile("voip_attr.txt")));
}

TEST_F(ScheduleInternetVisitTest, RefusedRecordsStayCappedAtTheNewest) {
    network(platform::DataNetwork3G);
    server.on("POST", "/voip/uploadVoipCallStat", kRefused);
    // Fills the file to its cap with ids from 0 up. One more record exceeds it by one, so id 0
    // falls out, id 1 becomes the front and 999 the back.
    storeRecords(ScheduleInternetVisit::kVoipAttrCap);
    ScheduleInternetVisit::recordVoipAttr(record(999));
    EXPECT_EQ(1u, uploaded("/voip/uploadVoipCallStat").size()) << "the first refusal stops the run";
    const auto records = ScheduleInternetVisit::getVoipAttrs().value_or(Value::Array{});
    ASSERT_EQ(ScheduleInternetVisit::kVoipAttrCap, records.size());
    EXPECT_EQ(Value(record(1)), records.front());
    EXPECT_EQ(Value(record(999)), records.back());

    // A file that holds no list counts as none: only the new record goes, and the file
    // is replaced by one holding it.
    ASSERT_TRUE(platform::Files::writeFileAtomically(documentsFile("voip_attr.txt"), std::string("garbage")));
    // The server still refuses, so record 5 remains in the file after its upload attempt.
    ScheduleInternetVisit::recordVoipAttr(record(5));
    EXPECT_EQ((Value::Array{Value(record(5))}), ScheduleInternetVisit::getVoipAttrs());
}

TEST_F(ScheduleInternetVisitTest, DailyJobSendsTheLogThenTheRecordsOnlyOnWifi) {
    server.on("POST", "/voip/calllog", kAccepted);
    server.on("POST", "/voip/uploadVoipCallStat", kAccepted);
    ScheduleInternetVisit::writeVoipLog("line\n");
    storeRecords(2);

    network(platform::DataNetwork4G);
    // Turned away by the network type without using up the day: the call on Wi-Fi below runs at
    // the same clock time.
    ScheduleInternetVisit::checkUploadVoipLog();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(0u, server.requestCount());

    network(platform::DataNetworkWiFi);
    ScheduleInternetVisit::checkUploadVoipLog();
    ASSERT_TRUE(platform::pumpUntilIdle());
    // One request carries the whole log and each record has its own, which makes 1 + 2 = 3.
    EXPECT_EQ((std::vector<std::string>{"/voip/calllog", "/voip/uploadVoipCallStat", "/voip/uploadVoipCallStat"}),
              paths());
    EXPECT_EQ(std::nullopt, ScheduleInternetVisit::getStoredVoipLog());
    EXPECT_EQ(std::nullopt, ScheduleInternetVisit::getVoipAttrs());

    // Once a day.
    ScheduleInternetVisit::writeVoipLog("again\n");
    // The clock has not moved since the last upload, so the gate is shut and the count stays at 3.
    ScheduleInternetVisit::checkUploadVoipLog();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(3u, server.requestCount());
}

TEST_F(ScheduleInternetVisitTest, LogWrittenDuringItsUploadIsKept) {
    // The handler writes before it replies, so the write has to succeed while the upload is
    // waiting. A lock held on the log for the whole upload would block both sides.
    server.onHandler("POST", "/voip/calllog", [](const platform::testserver::ReceivedRequest&) {
        ScheduleInternetVisit::writeVoipLog("late\n");  // the engine writes while the upload runs
        return kAccepted;
    });
    ScheduleInternetVisit::writeVoipLog("early\n");
    ScheduleInternetVisit::checkUploadVoipLog();
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(1u, server.requestCount());
    // Acceptance removes only the part that was sent: "early" goes and "late" waits for the next
    // upload.
    EXPECT_EQ("late\n", ScheduleInternetVisit::getStoredVoipLog());
}

// --- Downloaded configuration ------------------------------------------------------

TEST_F(ScheduleInternetVisitTest, NothingIsFetchedOn2GOrWithFreeCallsOff) {
    network(platform::DataNetwork2G);
    // `true` skips the time gate, but neither the network check nor the free-call switch.
    ScheduleInternetVisit::checkVoipConfigFiles(true);
    network(platform::DataNetwork3G);
    UserDefaultsManager::setBoolValueForKey(false, "IS_VOIP_ON");
    ScheduleInternetVisit::checkVoipConfigFiles(true);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(0u, server.requestCount());
    // Calls are counted even when they are turned away, so both show up here.
    EXPECT_EQ(2, ScheduleInternetVisit::voipConfigChecks());
}

TEST_F(ScheduleInternetVisitTest, EdgeListIsCheckedResolvedAndStored) {
    // Replaces name look-up for the length of this test: edge.test has an address, and every other
    // name fails to resolve.
    const ScopedEdgeResolver resolver([](const std::string& host) -> std::optional<std::string> {
        if (host == "edge.test") return "10.1.2.3";
        return std::nullopt;
    });
    // Two of the eight entries pass. The others fail on a name that does not resolve, characters
    // that do not belong in an address, the ports 0 and 70000 outside 1 to 65535, a port given as
    // a string, and a negative group.
    server.on("GET", "/android/default/control/udp_list.json", Reply(200, R"({"voip_edge_list":[
                  {"address":"1.2.3.4","port":5062,"group":1},
                  {"address":"edge.test","port":3478,"group":2},
                  {"address":"gone.test","port":3478,"group":2},
                  {"address":"1.2.3.4; rm","port":3478,"group":2},
                  {"address":"5.6.7.8","port":0,"group":1},
                  {"address":"5.6.7.8","port":70000,"group":1},
                  {"address":"5.6.7.8","port":"80","group":1},
                  {"address":"5.6.7.8","port":80,"group":-1}]})"));
    ScheduleInternetVisit::checkVoipConfigFiles(true);
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The resolved address is stored in place of the name, and the order of the list is kept.
    const Value::Array expected{
        Value(Value::Dictionary{{"address", Value("1.2.3.4")}, {"port", Value(5062)}, {"group", Value(1)}}),
        Value(Value::Dictionary{{"address", Value("10.1.2.3")}, {"port", Value(3478)}, {"group", Value(2)}})};
    EXPECT_EQ(Value(expected), stored("VOIP_EDGE_SERVERS"));
    // A newly stored list triggers the choice of an edge once, however many entries it has.
    EXPECT_EQ(1, edgeChoices);
    EXPECT_EQ(kStart, date("VOIP_EDGE_SERVER_CHECK"));
}

TEST_F(ScheduleInternetVisitTest, LocalhostEdgeIsStoredAsItsAddress) {
    server.on("GET", "/android/default/control/udp_list.json",
              Reply(200, R"({"voip_edge_list":[{"address":"localhost","port":3478,"group":0}]})"));
    // No resolver is replaced here, so localhost goes through the ordinary look-up. Group 0 is
    // accepted, unlike the -1 above.
    ScheduleInternetVisit::checkEdgeServer(true);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("127.0.0.1", stored("VOIP_EDGE_SERVERS").at(0)["address"].stringValue());
}

TEST_F(ScheduleInternetVisitTest, EmptyOrUnusableEdgeListKeepsTheOldOneAndUpdatesTheDate) {
    const Value old(Value::Array{
        Value(Value::Dictionary{{"address", Value("9.9.9.9")}, {"port", Value(3478)}, {"group", Value(0)}})});
    platform::UserDefaults::standard()->setObjectForKey(old, "VOIP_EDGE_SERVERS");
    // An empty list, a document that is not an object, and an entry without an address: each
    // downloads well but yields no server.
    for (const char* answer : {R"({"voip_edge_list":[]})", R"([1,2])", R"({"voip_edge_list":[{"port":1}]})"}) {
        SCOPED_TRACE(answer);
        server.on("GET", "/android/default/control/udp_list.json", Reply(200, answer));
        // Moves on in each round, so that a date left by the round before cannot pass for a new
        // one.
        clock->advance(std::chrono::seconds(10));
        ScheduleInternetVisit::checkEdgeServer(true);
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(old, stored("VOIP_EDGE_SERVERS"));
        // The stored list did not change, so no edge is chosen anew.
        EXPECT_EQ(0, edgeChoices);
        EXPECT_EQ(platform::Clock::now(), date("VOIP_EDGE_SERVER_CHECK"));
    }
}

TEST_F(ScheduleInternetVisitTest, FailedEdgeDownloadLeavesTheGateOpen) {
    server.on("GET", "/android/default/control/udp_list.json", Reply(404, ""));
    // Not forced, so the gate decides. The 404 leaves no date, and the second call can download
    // again at the same clock time.
    ScheduleInternetVisit::checkVoipConfigFiles(false);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(std::nullopt, date("VOIP_EDGE_SERVER_CHECK"));
    server.on("GET", "/android/default/control/udp_list.json", Reply(200, R"({"voip_edge_list":[]})"));
    ScheduleInternetVisit::checkVoipConfigFiles(false);
    ASSERT_TRUE(platform::pumpUntilIdle());
    // An empty list still counts as a completed download and shuts the gate.
    EXPECT_EQ(kStart, date("VOIP_EDGE_SERVER_CHECK"));
    // Now shut for a day.
    const size_t before = server.requestCount();
    ScheduleInternetVisit::checkEdgeServer(false);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(before, server.requestCount());
}

// A usable file is gzip data with at least three lines. The second must be "ios_fec:" followed by
// exactly three integers joined by $, and the third gives the callback switch. A callback value
// other than 0 or 1 leaves that switch unset, but the fec value is still stored.
TEST_F(ScheduleInternetVisitTest, MediaConfigurationIsCheckedAndTrimmed) {
    struct Case {
        const char* name;
        std::string body;  // sent gzip-compressed unless raw
        bool raw;
        // Empty in both fields below means that nothing may be stored.
        std::optional<std::string> fec;
        std::optional<bool> backCall;
    } cases[] = {
        {"callback off", "v1\nios_fec:1$7$5\ncallback:0", false, "1$7$5", false},
        {"CR line ends", "v1\r\nios_fec:1$7$5\r\ncallback:1\r\n", false, "1$7$5", true},
        {"other callback value", "v1\nios_fec:0$6$4\ncallback:2", false, "0$6$4", std::nullopt},
        {"two lines", "v1\nios_fec:1$7$5", false, std::nullopt, std::nullopt},
        {"no fec marker", "v1\nfec:1$7$5\ncallback:1", false, std::nullopt, std::nullopt},
        {"fec not three integers", "v1\nios_fec:1$7\ncallback:1", false, std::nullopt, std::nullopt},
        {"fec with text", "v1\nios_fec:1$7$5; x\ncallback:1", false, std::nullopt, std::nullopt},
        {"not gzip", "v1\nios_fec:1$7$5\ncallback:1", true, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the values and the check date of the row before. This also clears the free-call
        // switch, which is therefore set again.
        platform::UserDefaults::resetAll();
        UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
        server.on("GET", "/voipconfig", Reply(200, c.raw ? c.body : platform::gzip::compress(c.body)));
        ScheduleInternetVisit::checkVoipFecConfigFile(true);
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(c.fec, UserDefaultsManager::stringForKey("VOIP_CONFIG_STRING"));
        // Only an accepted file stamps the date; after a refused one the gate stays open.
        EXPECT_EQ(c.fec ? std::optional<double>(kStart) : std::nullopt, date("VOIP_FEC_CHECK"));
        // Read as a raw value, because a plain bool could not tell a stored false from a missing
        // entry.
        const Value backCall = stored("VOIP_BACK_CALL_ENABLE");
        EXPECT_EQ(c.backCall, backCall.isNull() ? std::nullopt : std::optional<bool>(backCall.boolValue()));
    }
}

TEST_F(ScheduleInternetVisitTest, ProxyListIsFetchedOnlyForANewVersion) {
    server.on("GET", "/android/default/ws2proxy/version", Reply(200, R"({"version":3})"));
    server.on("GET", "/android/default/ws2proxy/ws2_ip_table",
              Reply(200, "1.2.3.4\nproxy.example.com\r\nbad host\n../etc\n\n"));
    // The version is fetched first, and the list only because 3 differs from what is stored. Of
    // its lines "bad host" and "../etc" are no host names, the empty one is skipped, and the
    // carriage return after proxy.example.com is trimmed.
    ScheduleInternetVisit::updateProxyServer();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(3, UserDefaultsManager::intValueForKey("CALDER_PROXY_VERSION"));
    EXPECT_EQ((Value::Array{Value("1.2.3.4"), Value("proxy.example.com")}),
              UserDefaultsManager::arrayForKey("CALDER_PROXY_DICTIONARY"));

    // The gate stored its date when it opened: shut for three days.
    ScheduleInternetVisit::updateProxyServer();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2u, server.requestCount());

    // The same version again: the list is not fetched.
    clock->advance(std::chrono::hours(72));
    ScheduleInternetVisit::updateProxyServer();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"/android/default/ws2proxy/version", "/android/default/ws2proxy/ws2_ip_table",
                                        "/android/default/ws2proxy/version"}),
              paths());
}

TEST_F(ScheduleInternetVisitTest, ProxyVersionFileWithoutVersionMatchesNothingStored) {
    server.on("GET", "/android/default/ws2proxy/version", Reply(200, R"({"v":3})"));
    ScheduleInternetVisit::updateProxyServer();
    ASSERT_TRUE(platform::pumpUntilIdle());
    // A missing version compares equal to the empty store of a fresh device, so it looks unchanged
    // and the list is not requested.
    EXPECT_EQ(1u, server.requestCount());
    EXPECT_FALSE(UserDefaultsManager::arrayForKey("CALDER_PROXY_DICTIONARY"));
}

TEST_F(ScheduleInternetVisitTest, AdvertisementServersKeepTheLaterPortOfAnAddress) {
    server.on("GET", "/android/default/control/udp_ad_list.json", Reply(200, R"({"udp_ad_list":[
                  {"ip_list":[{"ip":"1.2.3.4","port":80},{"port":82},{"ip":"host.example","port":83}]},
                  {"ip_list":[{"ip":"1.2.3.4","port":81},{"ip":"5.6.7.8","port":99999}]},
                  {"other":1}]})"));
    ScheduleInternetVisit::updateAdUdpServer();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ((Value::Dictionary{{"1.2.3.4", Value(81)}}),
              UserDefaultsManager::dictionaryForKey("CALL_AD_UDP_ADDRESSES"));

    // Nothing usable keeps the stored servers.
    server.on("GET", "/android/default/control/udp_ad_list.json", Reply(200, R"({"udp_ad_list":[]})"));
    // Opens the daily gate again. The count of 2 below proves that the empty list was really
    // fetched and did not replace the stored servers.
    clock->advance(std::chrono::hours(24));
    ScheduleInternetVisit::updateAdUdpServer();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2u, server.requestCount());
    EXPECT_EQ((Value::Dictionary{{"1.2.3.4", Value(81)}}),
              UserDefaultsManager::dictionaryForKey("CALL_AD_UDP_ADDRESSES"));
}

TEST_F(ScheduleInternetVisitTest, HostsAreHttpsOnly) {
    // The three refusals differ: a scheme other than https, no host after the scheme, and a space
    // in the host.
    EXPECT_FALSE(ScheduleInternetVisit::setStaticDataBase("http://127.0.0.1:8080"));
    EXPECT_FALSE(ScheduleInternetVisit::setVoipConfigBase("https://"));
    EXPECT_FALSE(ScheduleInternetVisit::setDownloadStoreBase("https://a b"));
    // A refused base leaves the one from SetUp in force.
    EXPECT_EQ(server.baseUrl(), ScheduleInternetVisit::staticDataBase());
}

TEST(ProxyListTest, LinesWithControlCharactersAreRefused) {
    using namespace std::string_literals;
    // The s suffix keeps the whole text; without it the string would end at the first \0 and hold
    // a single address.
    const std::string text =
        "1.2.3.4\0 junk host\n5.6.7.8\nproxy.test\x01\nproxy\x7f.test\n\tproxy.test \r\n9.9.9.9\0"s;
    EXPECT_EQ((std::vector<std::string>{"5.6.7.8", "proxy.test"}), ScheduleInternetVisit::checkedProxyList(text));
}

}  // namespace
