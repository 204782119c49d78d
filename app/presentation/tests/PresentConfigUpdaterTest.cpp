/*
 * Runs the configuration check and the resource downloads end to end against an HTTPS server
 * inside the test process. The fixture gives the host delegate that server's address; a test then
 * sets canned replies, moves the clock or injects a network state, starts the work and pumps the
 * main loop until it ends. Results are read from the server's request list, the files in the
 * driver's folder, the history records and the stored check times. Trusted certificates, the
 * network state and the downloader are set through static calls, so they must be in order before a
 * test starts a request.
 */
#include "app/presentation/PresentConfigUpdater.h"

#include <minizip/zip.h>

#include "RulesFixture.h"
#include "app/presentation/DownloadUtil.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PresentHistoryManager.h"
#include "platform/dispatch/Pump.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

namespace {

constexpr int32_t kDay = 86400;

// Puts the strategy text in verbatim as attributes, so an empty string gives a bare strategy
// element. The fid tells later which configuration is loaded, as when "new" takes the place of
// "r1".
std::string rules(const std::string& strategy, const std::string& fid = "r1") {
    return "<Rules><strategy " + strategy + "/><pushEvent fid=\"" + fid +
           "\"><toolbarToast><action action=\"dummy\"/></toolbarToast></pushEvent></Rules>";
}

// A zip archive in memory with the given entries.
std::string zipOf(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& entries) {
    // The archive is built as a real file and read back, so the folder must already exist. The
    // file is removed afterwards and leaves nothing for a later check to trip over.
    const std::string path = folder + "/made.zip";
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        // Entry names go in unchanged, which lets a test make one such as "../evil". The last
        // argument leaves zip64 off, so an entry has to stay below 4 GB.
        zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, so the bytes form a complete archive only after this
    // call; reading the file earlier would give a truncated one.
    zipClose(zf, nullptr);
    std::string bytes = platform::Files::readTextFile(path).value_or("");
    platform::Files::remove(path);
    return bytes;
}

// Answers the server address from a plain field, read when a download starts, so a test can switch
// to another server after the delegates are installed.
class ServerHost : public ActionHost {
public:
    std::optional<std::string> serverURL() override { return server; }
    std::optional<std::string> server;
};

// Quiet days default to 0 on both networks, so the first check is not held back unless a test
// raises wifiQuiet. The mobile answer is fixed at 0.
class TokenInfo : public RecordingInfo {
public:
    std::optional<std::string> getAuthToken() override { return token; }
    std::optional<int> getInitialQuietDays() override { return wifiQuiet; }
    std::optional<int> getInitialMobileQuietDays() override { return 0; }
    std::optional<std::string> token = "tok123";
    std::optional<int> wifiQuiet = 0;
};

}  // namespace

class PresentConfigUpdaterTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        // The server presents a certificate from the test authority, so the client has to trust
        // that authority before the first fetch or the TLS handshake fails.
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        // A failure here ends SetUp at once and the test body does not run, so no test works with
        // the address of a server that never started.
        ASSERT_TRUE(server_.start());
        serverHost_->folder = driver_->folder;
        serverHost_->server = server_.baseUrl();
        system_->setActionDriverDelegate(serverHost_);
        system_->setNativeAppInfoDelegate(tokenInfo_);
        // The downloader is reached through static calls, so a download left over from an earlier
        // test would otherwise still count as running here.
        DownloadUtil::resetForTesting();
    }
    void TearDown() override {
        // Queued work finishes first, while the certificates and the base fixture it may use are
        // still in place.
        platform::pumpUntilIdle();
        platform::HttpClient::setTrustedCertificates("");
        RulesTest::TearDown();
    }
    std::string storedFile() const { return driver_->folder + "/presentation_ios.xml"; }
    // Runs a check and waits for its end; true when it fetched.
    bool check() {
        // Both counters are taken before the check, so that afterwards a refused check can be told
        // from a fetch: no new request means a gate held it back. A fetch that ended in a 404
        // still returns true; whether it installed anything is in remoteLoads.back().
        const size_t before = server_.requestCount();
        const size_t loads = serverHost_->remoteLoads.size();
        system_->checkUpdateFile();
        EXPECT_TRUE(platform::pumpUntil([&] { return !system_->getUpdateStatus(); }, platform::Duration(0.0)));
        if (server_.requestCount() == before) return false;
        // A fetch reports exactly one remote load to the host, whether it installed the file or
        // failed.
        EXPECT_EQ(loads + 1, serverHost_->remoteLoads.size());
        return true;
    }
    // The injected state stays until the next call, so a test that goes to mobile must switch back
    // before it expects a fetch that needs Wi-Fi.
    void setNetwork(bool wifi) {
        platform::ReachabilitySource::inject(wifi ? platform::NetworkState::wifi()
                                                  : platform::NetworkState::mobile(platform::DataNetworkLTE));
    }

    // This one speaks HTTPS, unlike the server built with default options in
    // TheTokenGoesOnlyToHttps.
    HttpTestServer server_{HttpTestServer::Options{true, platform::Duration(120)}};
    std::shared_ptr<ServerHost> serverHost_ = std::make_shared<ServerHost>();
    std::shared_ptr<TokenInfo> tokenInfo_ = std::make_shared<TokenInfo>();
};

TEST_F(PresentConfigUpdaterTest, FirstStartLoadsLocallyThenFetchesWithTheToken) {
    // The stored file holds "r1" and the server sends "new", so finding "new" at the end proves
    // that the fetched set replaced the one loaded from disk.
    EXPECT_TRUE(platform::Files::writeFileAtomically(storedFile(), rules("checkInterval=\"1\" connection=\"wifi\"")));
    server_.on("GET", "/promotion/file", Reply(200, rules("checkInterval=\"1\" connection=\"wifi\"", "new")));
    system_->presentationInitialize();
    // Waits for the remote load rather than for the request, because the history times and the
    // loaded set are checked right after and need the install to be over.
    ASSERT_TRUE(platform::pumpUntil([&] { return !serverHost_->remoteLoads.empty(); }, platform::Duration(0.0)));
    EXPECT_EQ((std::vector<bool>{true}), serverHost_->localLoads);
    EXPECT_EQ((std::vector<bool>{true}), serverHost_->remoteLoads);
    auto requests = server_.requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/promotion/file", requests[0].path);
    EXPECT_EQ("zh-cn", requests[0].param("locale"));
    EXPECT_EQ("auth_token=tok123", requests[0].header("Cookie"));
    EXPECT_TRUE(system_->getToastByFeatureId("new"));
    // The first start stamps the toolbar time as well as the check time, although no toast has
    // been shown yet.
    EXPECT_EQ(now(), PresentHistoryManager::getLastToolbarPresentTime());
    EXPECT_EQ(now(), PresentHistoryManager::getLastCheckTime());
    // The token may travel in the Cookie header but must not turn up in any captured log line.
    for (const auto& line : log_) EXPECT_EQ(std::string::npos, line.find("tok123")) << line;
    EXPECT_FALSE(platform::Files::exists(driver_->folder + "/presentation_ios.tmp"));
}

TEST_F(PresentConfigUpdaterTest, IntervalAndConnectionGates) {
    server_.onSequence("GET", "/promotion/file",
                       {Reply(404, ""), Reply(200, rules("checkInterval=\"1\" connection=\"wifi\""))});
    // No loaded set: 0.1 days on Wi-Fi.
    ASSERT_TRUE(check());
    EXPECT_FALSE(system_->getPresentations());
    const int32_t t = now();
    // The first fetch failed to install (a 404), so the gates stay those without a set.
    clock_->setWallTime(t + 8639);
    // 0.1 days are 8640 s, so 8639 is one second short. At 8640 the interval is met and only the
    // mobile network still holds the check; back on Wi-Fi at the same instant it fetches.
    EXPECT_FALSE(check());
    setNetwork(false);
    clock_->setWallTime(t + 8640);
    EXPECT_FALSE(check());
    setNetwork(true);
    ASSERT_TRUE(check());  // installs checkInterval 1, wifi

    const int32_t t2 = now();
    // The installed checkInterval of 1 lengthens the wait from 8640 s to 86400 s. At 86399 s even
    // Wi-Fi does not help, and at 86400 s mobile is refused because the connection is "wifi".
    clock_->setWallTime(t2 + kDay - 1);
    EXPECT_FALSE(check());
    setNetwork(false);
    clock_->setWallTime(t2 + kDay);
    EXPECT_FALSE(check());  // wifi only
    setNetwork(true);
    EXPECT_TRUE(check());
}

TEST_F(PresentConfigUpdaterTest, WifiFirstFetchesOnMobileThreeIntervalsAfterTheLastWifiCheck) {
    // Loading the set directly puts the wifi_first gates in force from the first check, with no
    // earlier fetch needed to install them.
    load(rules("checkInterval=\"1\" connection=\"wifi_first\""));
    server_.on("GET", "/promotion/file", Reply(200, rules("checkInterval=\"1\" connection=\"wifi_first\"")));
    ASSERT_TRUE(check());  // on Wi-Fi
    const int32_t t = now();
    EXPECT_EQ(t, PresentHistoryManager::getLastWifiCheckSuccessTime());
    setNetwork(false);
    // Three intervals of one day are 259200 s. At 259199 s mobile is still refused, though the
    // plain one-day interval passed long ago; at 259200 s it is allowed.
    clock_->setWallTime(t + 3 * kDay - 1);
    EXPECT_FALSE(check());
    clock_->setWallTime(t + 3 * kDay);
    EXPECT_TRUE(check());
    // Despite its name, this time also moves on a successful fetch over mobile.
    EXPECT_EQ(t + 3 * kDay, PresentHistoryManager::getLastWifiCheckSuccessTime());
}

TEST_F(PresentConfigUpdaterTest, InitialQuietDaysHoldTheFirstCheck) {
    // Two quiet days are 172800 s. The check is refused at the start and allowed exactly at that
    // mark, so the boundary belongs to the allowed side.
    tokenInfo_->wifiQuiet = 2;
    server_.on("GET", "/promotion/file", Reply(200, rules("")));
    EXPECT_FALSE(check());
    clock_->setWallTime(now() + 2 * kDay);
    EXPECT_TRUE(check());
}

TEST_F(PresentConfigUpdaterTest, FailedOrMalformedDownloadsKeepTheStoredFileAndTheLoadedSet) {
    // The same text is stored on disk and loaded in memory, so a change to either one shows up
    // below.
    const std::string good = rules("checkInterval=\"1\" connection=\"any\"");
    EXPECT_TRUE(platform::Files::writeFileAtomically(storedFile(), good));
    auto set = load(good);
    struct Case {
        Reply reply;
    };
    // Three ways to fail: an HTTP error, XML that is cut off, and well-formed XML with nothing in
    // it. All of them reach the server, and none may be installed.
    for (const Reply& reply : {Reply(404, "gone"), Reply(200, "<Rules><pushEvent"), Reply(200, "<Rules/>")}) {
        SCOPED_TRACE(reply.body);
        server_.on("GET", "/promotion/file", reply);
        // A failed fetch moves the check time too, so each round has to step a whole interval
        // ahead; without it the second round would be held by the gate and check() would return
        // false.
        clock_->setWallTime(now() + kDay);
        ASSERT_TRUE(check());
        EXPECT_FALSE(serverHost_->remoteLoads.back());
        EXPECT_EQ(good, platform::Files::readTextFile(storedFile()).value_or(""));
        // Compares the pointers: the loaded set must be the very same object, not an equal one
        // read again.
        EXPECT_EQ(set, system_->getPresentations());
        EXPECT_EQ(now(), PresentHistoryManager::getLastCheckTime());
        EXPECT_FALSE(platform::Files::exists(driver_->folder + "/presentation_ios.tmp"));
    }
    // The check time moved: the next check waits a whole interval.
    EXPECT_FALSE(check());
}

TEST_F(PresentConfigUpdaterTest, ACheckDuringAFetchStartsNone) {
    // The fetch stays running until the main loop is pumped.
    server_.on("GET", "/promotion/file", Reply(200, rules("")));
    // With the gates out of the way, only the running fetch can be the reason that the later calls
    // start nothing.
    serverHost_->skipGates = true;
    system_->checkUpdateFile();
    ASSERT_TRUE(system_->getUpdateStatus());
    system_->checkUpdateFile();
    system_->presentationUpdate();
    // Starts as true, so the test passes only if the block really runs and reports false. Nothing
    // pumps the loop in between, so the refusal has to be reported within the call itself.
    bool downloaded = true;
    system_->downloadConfigFileWithBlock([&](bool ok) { downloaded = ok; });
    EXPECT_FALSE(downloaded);
    ASSERT_TRUE(platform::pumpUntil([&] { return !system_->getUpdateStatus(); }, platform::Duration(0.0)));
    // Four calls asked for the file, and together they made a single request.
    EXPECT_EQ(1u, server_.requestCount());
}

TEST_F(PresentConfigUpdaterTest, TheTokenGoesOnlyToHttps) {
    HttpTestServer plain;
    ASSERT_TRUE(plain.start());
    plain.on("GET", "/promotion/file", Reply(200, rules("")));
    // The token info still answers "tok123", so the missing Cookie header below comes from the
    // plain HTTP address alone. The download itself must still succeed and be stored.
    serverHost_->server = plain.baseUrl();
    bool replaced = false;
    system_->downloadConfigFileWithBlock([&](bool ok) { replaced = ok; });
    ASSERT_TRUE(platform::pumpUntil([&] { return replaced; }, platform::Duration(0.0)));
    ASSERT_EQ(1u, plain.requestCount());
    EXPECT_EQ("", plain.requests()[0].header("Cookie"));
    EXPECT_TRUE(platform::Files::exists(storedFile()));
}

// --- resources --------------------------------------------------------------------

TEST_F(PresentConfigUpdaterTest, MissingPictureSkipsTheToastAndDownloadsOnMobile) {
    server_.on("GET", "/p/pic.png", Reply(200, "PNGDATA"));
    setNetwork(false);
    // Both toasts use the same picture URL but are stored by id, as t1.png and t2.png, so one
    // download does not serve the other. A picture may be fetched on mobile, unlike the archive in
    // the next test.
    load("<Rules><strategy/><pushEvent fid=\"t1\"><toolbarToast><imageUrl>" + server_.url("/p/pic.png") +
         "</imageUrl><action action=\"dummy\"/></toolbarToast></pushEvent>"
         "<pushEvent fid=\"t2\"><toolbarToast><imageUrl>" +
         server_.url("/p/pic.png") + "</imageUrl><action action=\"dummy\"/></toolbarToast></pushEvent></Rules>");
    EXPECT_FALSE(system_->getToolbarToast());  // both missing: the first starts, the second is dropped
    EXPECT_TRUE(DownloadUtil::isDownloading());
    ASSERT_TRUE(platform::pumpUntil([&] { return !DownloadUtil::isDownloading(); }, platform::Duration(0.0)));
    // One request shows that the second toast's download was dropped, not queued behind the first.
    EXPECT_EQ(1u, server_.requestCount());
    EXPECT_EQ("PNGDATA", platform::Files::readTextFile(driver_->folder + "/t1.png").value_or(""));
    // The history keeps the bare file name, relative to the driver's folder.
    EXPECT_EQ("t1.png", history("t1")->imagePath.value_or(""));
    auto toast = system_->getToolbarToast();
    ASSERT_TRUE(toast);
    EXPECT_EQ("t1", toast->toastId);
    // Asking for a toast may have started the download for t2, which still lacks its picture; it
    // has to end before the fixture is taken down.
    ASSERT_TRUE(platform::pumpUntil([&] { return !DownloadUtil::isDownloading(); }, platform::Duration(0.0)));
}

TEST_F(PresentConfigUpdaterTest, ArchiveWaitsForWifiAndUnpacksIntoTheToastFolder) {
    // The __MACOSX entry is there to show that unpacking leaves it out while the nested img folder
    // is kept.
    const std::string zip = zipOf(home_, {{"index.html", "hi"}, {"img/a.txt", "a"}, {"__MACOSX/._x", "junk"}});
    server_.on("GET", "/pkg.zip", Reply(200, zip));
    load("<Rules><strategy/><pushEvent fid=\"z\"><toolbarToast><autoDownloadUrl>" + server_.url("/pkg.zip") +
         "</autoDownloadUrl><action action=\"dummy\"/></toolbarToast></pushEvent></Rules>");
    setNetwork(false);
    // On mobile the request starts no download at all. On Wi-Fi the same request starts one but
    // still returns no toast, because the files arrive only once the loop is pumped.
    EXPECT_FALSE(system_->getToolbarToast());
    EXPECT_FALSE(DownloadUtil::isDownloading());
    setNetwork(true);
    EXPECT_FALSE(system_->getToolbarToast());
    ASSERT_TRUE(platform::pumpUntil([&] { return !DownloadUtil::isDownloading(); }, platform::Duration(0.0)));
    const std::string folder = driver_->folder + "/z";
    EXPECT_EQ("hi", platform::Files::readTextFile(folder + "/index.html").value_or(""));
    EXPECT_EQ("a", platform::Files::readTextFile(folder + "/img/a.txt").value_or(""));
    EXPECT_FALSE(platform::Files::exists(folder + "/__MACOSX"));
    // The downloaded archive is deleted once it is unpacked; only the folder named after the toast
    // id stays, and its name is what the history records.
    EXPECT_FALSE(platform::Files::exists(driver_->folder + "/z.zip"));
    EXPECT_EQ("z", history("z")->filePath.value_or(""));
    EXPECT_TRUE(system_->getToolbarToast());
}

TEST_F(PresentConfigUpdaterTest, UnsafeArchivesIdsAndEndingsWriteAndRecordNothing) {
    // A harmless entry comes before the one that climbs out of the folder, so a refusal must also
    // leave nothing behind from entries that were fine.
    server_.on("GET", "/evil.zip", Reply(200, zipOf(home_, {{"ok.txt", "x"}, {"../evil", "x"}})));
    server_.on("GET", "/pic.php", Reply(200, "x"));
    server_.on("GET", "/pic.png", Reply(200, "x"));
    // Each feature fails for its own reason: an archive entry that leaves the folder, a URL ending
    // that is not taken as a picture, and an id with a slash that cannot serve as a file name.
    load(
        "<Rules><strategy/>"
        "<pushEvent fid=\"e\"><toolbarToast><autoDownloadUrl>" +
        server_.url("/evil.zip") +
        "</autoDownloadUrl><action action=\"dummy\"/></toolbarToast></pushEvent>"
        "<pushEvent fid=\"x\"><toolbarToast><imageUrl>" +
        server_.url("/pic.php") +
        "</imageUrl><action action=\"dummy\"/></toolbarToast></pushEvent>"
        "<pushEvent fid=\"a/b\"><toolbarToast><imageUrl>" +
        server_.url("/pic.png") + "</imageUrl><action action=\"dummy\"/></toolbarToast></pushEvent></Rules>");
    EXPECT_FALSE(system_->getToolbarToast());
    ASSERT_TRUE(platform::pumpUntil([&] { return !DownloadUtil::isDownloading(); }, platform::Duration(0.0)));
    // Nothing was recorded for the refused archive, so this second request fetches it again, which
    // makes two requests in total.
    EXPECT_FALSE(system_->getToolbarToast());  // the evil archive is refused; the others never start
    ASSERT_TRUE(platform::pumpUntil([&] { return !DownloadUtil::isDownloading(); }, platform::Duration(0.0)));
    EXPECT_EQ(2u, server_.requestCount());  // the archive, twice; the others never
    for (const auto& r : server_.requests()) EXPECT_EQ("/evil.zip", r.path);
    EXPECT_FALSE(platform::Files::exists(home_ + "/Documents/../evil"));
    EXPECT_FALSE(platform::Files::exists(home_ + "/evil"));
    EXPECT_FALSE(platform::Files::exists(driver_->folder + "/e"));
    EXPECT_FALSE(platform::Files::exists(driver_->folder + "/.e.unpacking"));
    EXPECT_FALSE(platform::Files::exists(driver_->folder + "/e.zip"));
    EXPECT_FALSE(history("e")->filePath);
    EXPECT_FALSE(history("x")->imagePath);
    // The id alone rules out the first name and the missing ending the second. An accepted ending
    // is matched without regard to case and kept as written, hence x.JPG.
    EXPECT_EQ(std::nullopt, DownloadUtil::generateFileNameAnd("a/b", "https://h/p.png"));
    EXPECT_EQ(std::nullopt, DownloadUtil::generateFileNameAnd("x", "https://h/p"));
    EXPECT_EQ("x.JPG", DownloadUtil::generateFileNameAnd("x", "https://h/p.JPG").value_or(""));
}
