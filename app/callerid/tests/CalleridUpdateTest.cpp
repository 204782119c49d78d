// The daily update of the offline caller-id databases against a loopback HTTPS server.
#include <minizip/zip.h>

#include <atomic>
#include <set>
#include <thread>

#include "CallerIdFixture.h"
#include "app/callerid/LocalCallerUtil.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

namespace {

using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

// Runs the update check of the offline databases against a local HTTPS server, then looks at what
// was requested, what is installed and what a lookup answers. A test serves a package list at this
// path and zip archives at the addresses its entries name, then calls check(), which pumps until
// the downloads are handled. The request log, the date of the last check and the installed files
// carry over between checks in a test. A further check therefore asks the server only after 86400
// seconds on the fake clock, after the stored date is removed, or after a failed check.
const std::string kCheckPath = "/android/default/callerid/v5420/default/packagelist";

class CalleridUpdateTest : public CallerIdTest {
protected:
    // The base fixture goes first because it prepares home_, and the server address is read only
    // once the server has started.
    void SetUp() override {
        CallerIdTest::SetUp();
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        server_ = std::make_unique<HttpTestServer>(HttpTestServer::Options{true, platform::Duration(120)});
        ASSERT_TRUE(server_->start());
        LocalCallerUtil::setServerBase(server_->baseUrl());
        scratch_ = home_ + "/scratch";
        platform::Files::createDirectories(scratch_);
    }
    // The server base, the size cap and the trusted certificates are static settings that would
    // carry over into the next test, so they are put back here.
    void TearDown() override {
        server_->stop();
        LocalCallerUtil::setServerBase("https://callerid.zuvi.cn");
        LocalCallerUtil::setDownloadSizeCap(64u * 1024 * 1024);
        platform::HttpClient::setTrustedCertificates("");
        CallerIdTest::TearDown();
    }

    // The bytes of a database written by the generator.
    std::string dbBytes(const std::string& id, const std::vector<calleriddb::Row>& rows,
                        const std::map<std::string, std::string>& versions) {
        // Writing into the scratch folder keeps an installed database with the same id untouched.
        writeDb(id, rows, versions, scratch_);
        return platform::Files::readTextFile(scratch_ + "/" + id + ".db").value_or("");
    }
    // A zip archive of the named members.
    std::string zipOf(const std::vector<std::pair<std::string, std::string>>& members) {
        const std::string path = scratch_ + "/archive.zip";
        // Every call reuses one path. The bytes are returned by value, so archives served earlier
        // keep their content.
        platform::Files::remove(path);
        zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(nullptr, zf);
        for (const auto& [name, bytes] : members) {
            // Member names go in exactly as given, which lets a test build an archive with a name
            // such as ../1000.db.
            zip_fileinfo info{};
            zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
            zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
            zipCloseFileInZip(zf);
        }
        // Closing writes the archive's central directory, so the file may be read only after this.
        zipClose(zf, nullptr);
        return platform::Files::readTextFile(path).value_or("");
    }
    void serve(const std::string& path, const std::string& bytes) {
        Reply reply(200, bytes);
        reply.contentType = "application/zip";
        server_->on("GET", path, reply);
    }
    // Tests call this repeatedly for the same path and count on the latest list being the one
    // served.
    void serveCheckFile(const platform::Value& entries) {
        server_->on("GET", kCheckPath, Reply(200, *platform::Json::write(entries)));
    }
    // An update version of -1 means that no update is offered, even when an update address is
    // given.
    static platform::Value entry(const std::string& id, const std::string& mainVersion, const std::string& mainUrl,
                                 const std::string& updateVersion = "-1", const std::string& updateUrl = "") {
        platform::Value::Dictionary d;
        d["id"] = id;
        d["main_version"] = mainVersion;
        d["main_url"] = mainUrl;
        d["update_version"] = updateVersion;
        d["update_url"] = updateUrl;
        return platform::Value(d);
    }
    std::string url(const std::string& path) { return server_->url(path); }
    // Runs the check and waits until the downloads it started are handled.
    void check() {
        QueryCallerid::shareInstance()->checkUpdate();
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Paths come in request order and cover the whole test, so expected lists have to include the
    // earlier checks.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const auto& r : server_->requests()) out.push_back(r.path);
        return out;
    }
    // The marker for no result differs from an empty string, which would be a result without a
    // name.
    std::string lookup(const std::string& number) {
        auto info = QueryCallerid::shareInstance()->getLocalCallerid(number);
        return info ? info->name : "<nil>";
    }
    // This also serves the update database: for 1000_up the answer is its update_version.
    std::string version(const std::string& id) {
        return QueryCallerid::shareInstance()->queryMainVersion(id).value_or("<nil>");
    }

    std::unique_ptr<HttpTestServer> server_;
    std::string scratch_;
};

TEST_F(CalleridUpdateTest, DownloadsReplaceTheFileOnlyWhenComplete) {
    const std::string target = scratch_ + "/file";
    EXPECT_TRUE(platform::Files::writeFileAtomically(target, std::string("kept")));
    server_->on("GET", "/big", Reply(200, std::string(100, 'x')));
    server_->on("GET", "/small", Reply(200, "new"));
    // With a cap of 50 bytes the 100 bytes of /big must be refused, while the 3 bytes of /small
    // fit.
    LocalCallerUtil::setDownloadSizeCap(50);
    struct Case {
        std::string url;
        bool succeeds;
        std::string content;
    };
    // The failing addresses come first, so each can be checked against the original content before
    // the last one replaces it. The third address leads to the same port under another host name
    // and must fail although /small is served.
    for (const Case& c :
         std::vector<Case>{{url("/big"), false, "kept"},
                           {url("/missing"), false, "kept"},
                           {"https://localhost:" + std::to_string(server_->port()) + "/small", false, "kept"},
                           {url("/small"), true, "new"}}) {
        SCOPED_TRACE(c.url);
        // Empty until one of the two blocks has run, so the wait below ends on success and on
        // failure alike.
        std::optional<bool> outcome;
        LocalCallerUtil::downloadFileFromToWithSuccessBlockWithFailure(
            c.url, target, [&](const platform::HttpResponse& r) { outcome = r.status == 200; },
            [&](const std::string&) { outcome = false; });
        ASSERT_TRUE(platform::pumpUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(c.succeeds, *outcome);
        EXPECT_EQ(c.content, platform::Files::readTextFile(target).value_or(""));
        // The partial file must be gone after either outcome.
        EXPECT_FALSE(platform::Files::exists(target + ".part"));
    }
}

TEST_F(CalleridUpdateTest, ChecksOnlyOnWifiAndWhenDue) {
    // An empty list starts no downloads, so every request counted in this test is a check.
    serveCheckFile(platform::Value::Array{});
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetworkLTE));
    check();
    EXPECT_EQ(0u, server_->requestCount());

    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    const double first = platform::Clock::now();
    // As the scheduled task runs it: on a worker queue.
    platform::Queue::global(platform::Queue::Priority::Default)->async([] {
        QueryCallerid::shareInstance()->checkUpdate();
    });
    // The stored date shows that the check on the worker queue has got its list; the idle pump
    // then drains whatever is left.
    ASSERT_TRUE(platform::pumpUntil(
        [&] { return UserDefaultsManager::dateForKey(QueryCallerid::kCheckKey.name).has_value(); }));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1u, server_->requestCount());
    // The fake clock stands still unless advanced, so the two dates can be compared exactly.
    EXPECT_EQ(first, *UserDefaultsManager::dateForKey(QueryCallerid::kCheckKey.name));
    EXPECT_TRUE(platform::Files::exists(platform::Files::documentsDirectory() + "/packagelist"));

    // 86399 seconds is one short of a day and must not ask. The single second added below makes it
    // 86400, so the limit itself already counts as due.
    clock().advance(platform::Duration(86399));
    check();
    EXPECT_EQ(1u, server_->requestCount()) << "not yet due";
    clock().advance(platform::Duration(1));
    check();
    EXPECT_EQ(2u, server_->requestCount());
    const double second = *UserDefaultsManager::dateForKey(QueryCallerid::kCheckKey.name);

    server_->on("GET", kCheckPath, Reply(503, "busy"));
    clock().advance(platform::Duration(86400));
    check();
    EXPECT_EQ(3u, server_->requestCount());
    EXPECT_EQ(second, *UserDefaultsManager::dateForKey(QueryCallerid::kCheckKey.name))
        << "a failed download stores nothing";
    // The clock has not moved since the failed check. The request still goes out because the
    // failure left the old date in place.
    check();
    EXPECT_EQ(4u, server_->requestCount()) << "still due";
}

TEST_F(CalleridUpdateTest, EntriesDecideWhatIsFetched) {
    // The version stored inside each installed database is what the list entries are compared
    // with.
    writeDb("1000", {row("+8610086", "packaged")}, {{"main_version", "m1"}});
    writeDb("1100", {row("+8610010", "tagged", 10)}, {{"main_version", "t1"}});
    // The update database holds the same number as the main one, so the name a lookup returns
    // tells which of them answered.
    serve(
        "/files/up2.zip",
        zipOf({{"1000_up.db", dbBytes("1000_up", {row("+8610086", "update two", 0, 1)}, {{"update_version", "u2"}})}}));
    serve("/files/up3.zip", zipOf({{"1000_up.db", dbBytes("1000_up", {row("+8610086", "update three", 0, 1)},
                                                          {{"update_version", "u3"}})}}));

    // The installed versions and no update: nothing is fetched, in either order.
    serveCheckFile(platform::Value::Array{entry("1100", "t1", url("/files/tag.zip")),
                                          entry("1000", "m1", url("/files/main.zip"), "-1", url("/files/up2.zip"))});
    check();
    EXPECT_EQ((std::vector<std::string>{kCheckPath}), paths());
    EXPECT_EQ("packaged", lookup("10086"));

    // Another update version, behind an unknown id, in a fresh process.
    QueryCallerid::resetSharedInstanceForTesting();
    // Without a stored date the check is due at once, with no need to move the clock.
    UserDefaultsManager::removeObjectForKey(QueryCallerid::kCheckKey.name);
    // Id 9999 belongs to no local database. It must be passed over without a request and without
    // ending the walk through the list.
    serveCheckFile(platform::Value::Array{entry("9999", "x", url("/files/other.zip"), "x", url("/files/other.zip")),
                                          entry("1000", "m1", url("/files/main.zip"), "u2", url("/files/up2.zip"))});
    check();
    // The log holds the list request of both checks and one archive. The main archive is absent
    // because m1 is already installed.
    EXPECT_EQ((std::vector<std::string>{kCheckPath, kCheckPath, "/files/up2.zip"}), paths());
    EXPECT_EQ("update two", lookup("10086"));
    EXPECT_EQ("u2", version("1000_up"));

    // An installed update database is replaced.
    clock().advance(platform::Duration(86400));
    serveCheckFile(platform::Value::Array{entry("1000", "m1", url("/files/main.zip"), "u3", url("/files/up3.zip"))});
    check();
    EXPECT_EQ("update three", lookup("10086"));
    EXPECT_EQ("u3", version("1000_up"));

    // A later process opens it at start and does not fetch it again.
    QueryCallerid::resetSharedInstanceForTesting();
    // The served list still offers u3, so exactly one more request proves that the new process
    // read u3 from the installed file.
    const size_t before = server_->requestCount();
    clock().advance(platform::Duration(86400));
    check();
    EXPECT_EQ(before + 1, server_->requestCount());
    EXPECT_EQ("update three", lookup("10086"));
    EXPECT_EQ((std::vector<std::string>{}), platform::Files::listDirectory(QueryCallerid::stagingFolder()))
        << "staging is cleaned up";
}

TEST_F(CalleridUpdateTest, SwapsRunUnderTheLookupLock) {
    writeDb("1000", {row("+8610086", "old")}, {{"main_version", "m1"}});
    writeDb("1100", {}, {{"main_version", "t1"}});
    serve("/files/main.zip", zipOf({{"1000.db", dbBytes("1000", {row("+8610086", "new")}, {{"main_version", "m2"}})}}));
    serve("/files/tag.zip",
          zipOf({{"1100.db", dbBytes("1100", {row("+8610010", "tag", 11)}, {{"main_version", "t2"}})}}));
    serve("/files/up.zip",
          zipOf({{"1000_up.db", dbBytes("1000_up", {row("+8610000", "added", 0, 1)}, {{"update_version", "u1"}})}}));
    // One check replaces both main databases and adds an update database, so several swaps happen
    // while the reader is running.
    serveCheckFile(platform::Value::Array{entry("1000", "m2", url("/files/main.zip"), "u1", url("/files/up.zip")),
                                          entry("1100", "t2", url("/files/tag.zip"))});
    // This local hides the helper method of the same name, hence the explicit this-> further down.
    auto lookup = QueryCallerid::shareInstance();
    std::atomic<bool> stop{false};
    // Only the reader touches the set until it is joined, so it needs no lock.
    std::set<std::string> seen;
    std::thread reader([&] {
        while (!stop.load()) {
            for (const char* number : {"10086", "10000", "10010"}) {
                auto info = lookup->getLocalCallerid(number);
                seen.insert(info ? info->name : "<nil>");
            }
        }
    });
    check();
    // A failed assertion in check() returns from check() only, so the reader is still stopped and
    // joined. Destroying a joinable std::thread would end the process.
    stop.store(true);
    reader.join();
    EXPECT_EQ("m2", version("1000"));
    EXPECT_EQ("t2", version("1100"));
    EXPECT_EQ("new", this->lookup("10086"));
    EXPECT_EQ("added", this->lookup("10000"));
    // The set mixes the names of all three numbers. It shows that no foreign or torn name came out
    // during a swap, not which number gave which name.
    const std::set<std::string> allowed = {"old", "new", "added", "tag", "", "<nil>"};
    for (const auto& name : seen) EXPECT_TRUE(allowed.count(name)) << name;
}

TEST_F(CalleridUpdateTest, BadArchivesAndAddressesLeaveInstalledFilesAlone) {
    const std::string docs = platform::Files::documentsDirectory();
    writeDb("1000", {row("+8610086", "installed")}, {{"main_version", "m1"}});
    const std::string good = dbBytes("1000", {row("+8610086", "fresh")}, {{"main_version", "m2"}});
    // The four archives fail in different ways: a member path that leaves the folder, a wrong
    // member name, the right name with content that is no database, and a real database without a
    // main_version.
    serve("/files/escape.zip", zipOf({{"../1000.db", good}}));
    serve("/files/missing.zip", zipOf({{"other.db", good}}));
    serve("/files/junk.zip", zipOf({{"1000.db", "not a database"}}));
    serve("/files/noversion.zip", zipOf({{"1000.db", dbBytes("1000", {row("+8610086", "fresh")}, {})}}));
    // This address leads to the same server under another host name, so a request to it would show
    // up in the count below.
    const std::string otherHost = "https://localhost:" + std::to_string(server_->port()) + "/files/main.zip";
    const std::string plain = "http://127.0.0.1:" + std::to_string(server_->port()) + "/files/main.zip";
    for (const std::string& address : {url("/files/escape.zip"), url("/files/missing.zip"), url("/files/junk.zip"),
                                       url("/files/noversion.zip"), otherHost, plain}) {
        SCOPED_TRACE(address);
        // Each round needs a due check, and since the list offers m2 while m1 stays installed,
        // each round tries again.
        clock().advance(platform::Duration(86400));
        serveCheckFile(platform::Value::Array{entry("1000", "m2", address)});
        check();
        EXPECT_EQ("installed", lookup("10086"));
        EXPECT_EQ("m1", version("1000"));
        EXPECT_FALSE(platform::Files::exists(docs + "/../1000.db"));
    }
    const auto asked = paths();
    EXPECT_EQ(6, std::count(asked.begin(), asked.end(), kCheckPath));
    // Six list requests and four archives make 10; the last two addresses add nothing.
    EXPECT_EQ(10u, server_->requestCount()) << "other hosts are never asked";

    // Addresses whose last component names other data: the local names stay fixed.
    const auto mainDatabase = platform::Files::readTextFile(docs + "/data.sqlite");
    platform::Files::createDirectories(docs + "/Skin/mine");
    EXPECT_TRUE(platform::Files::writeFileAtomically(docs + "/Skin/mine/info.plist", std::string("skin")));
    serve("/files/data.sqlite", zipOf({{"1000.db", good}}));
    // A local name taken from this address would unpack into the Skin folder and overwrite the
    // info.plist prepared above.
    serve("/files/Skin.zip",
          zipOf({{"1000.db", dbBytes("1000", {row("+8610086", "fresh 3")}, {{"main_version", "m3"}})},
                 {"mine/info.plist", "overwritten"}}));
    for (const auto& [address, name] : std::vector<std::pair<std::string, std::string>>{
             {url("/files/data.sqlite"), "fresh"}, {url("/files/Skin.zip"), "fresh 3"}}) {
        clock().advance(platform::Duration(86400));
        // Neither archive contains m9. After the first round m2 is installed, which still differs
        // from m9, so the second archive is fetched as well.
        serveCheckFile(platform::Value::Array{entry("1000", "m9", address)});
        check();
        EXPECT_EQ(name, lookup("10086"));
    }
    EXPECT_EQ(mainDatabase, platform::Files::readTextFile(docs + "/data.sqlite"));
    EXPECT_EQ("skin", platform::Files::readTextFile(docs + "/Skin/mine/info.plist").value_or(""));
    EXPECT_FALSE(platform::Files::exists(docs + "/Skin.zip"));
    EXPECT_FALSE(platform::Files::exists(docs + "/data"));
}

}  // namespace
