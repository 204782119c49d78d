/*
 * Follows the web page folder through its life: the built-in copy is deployed, checks are paced, a
 * newer package is downloaded and merged, and its version and ETag are recorded. Tests start with
 * the built-in folder already deployed, mostly serve a package or a 304 from one address, perform
 * one run and then compare user defaults with the files in the work space. Packages that must be
 * rejected share one set of expectations for an unchanged state. The last test covers the city
 * table, which is read from the same folder.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/localservices/IndexJsonUtils.h"
#include "app/net/download/NetworkDataDownloaderWrapper.h"
#include "app/localservices/tests/UpdateServiceTestSupport.h"
#include "tools/webpackage/WebPackageWriter.h"

using platform::Files;
using platform::testserver::ReceivedRequest;
using platform::testserver::Reply;

namespace {

const char kPackagePath[] = "/static/yellowpage/zh-cn/update";

class WebBundleTest : public UpdateServiceTest {
protected:
    // The package service: 304 while the client names the package's ETag, else 200 with
    // the package (the check and the download ask the same address).
    void servePackage(const std::vector<webpackage::Entry>& entries, const std::string& etag = "\"v101\"") {
        const std::string path = Files::join(home_, "package.zip");
        ASSERT_TRUE(webpackage::writeZip(path, entries));
        const auto bytes = Files::readFile(path).value();
        const std::string zip(bytes.begin(), bytes.end());
        // The handler holds its own copies of the archive and the ETag, since it is called after
        // this function has returned. While no ETag is stored, the check and the download both get
        // 200; once it is stored, the check gets 304.
        server.onHandler("GET", kPackagePath, [zip, etag](const ReceivedRequest& request) {
            if (request.header("If-None-Match") == etag) return Reply(304, "");
            Reply reply(200, zip);
            reply.contentType = "application/zip";
            reply.headers.push_back({"Etag", etag});
            return reply;
        });
    }
    // The extra entries go last, so a bad one follows valid files, and rejecting it must also
    // discard those.
    static std::vector<webpackage::Entry> package(std::vector<webpackage::Entry> more = {}) {
        std::vector<webpackage::Entry> entries{{"webpages/version.txt", "101"},
                                               {"webpages/index.v2.json", R"({"sections":[]})"},
                                               {"webpages/news.txt", "new"}};
        entries.insert(entries.end(), more.begin(), more.end());
        return entries;
    }
    // What a package download leaves when it changed nothing.
    void expectNothingDeployed() {
        EXPECT_EQ(builtInVersion(), defaultText("zip_current_version"));
        // Of the files checked, news.txt comes from the served package and not from the built-in
        // folder, so its absence shows that nothing was merged.
        EXPECT_FALSE(Files::exists(workFile("news.txt")));
        EXPECT_EQ(std::vector<std::string>{}, posted);
        // If a rejected package left its ETag behind, the next check would be answered 304 and the
        // package would not be fetched again.
        EXPECT_EQ("-", defaultText("zip_download_etag"));
        EXPECT_FALSE(UserDefaultsManager::boolValueForKey(service.updateUrl()));  // the address may be asked again
    }
};

}  // namespace

TEST_F(WebBundleTest, FirstLaunchDeploysTheBuiltInFolderAndAsksForItsVersion) {
    // An empty version would also make std::stoi throw further down.
    EXPECT_FALSE(builtInVersion().empty());
    EXPECT_EQ(builtInVersion(), defaultText("zip_current_version"));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("zip_init_unzip"));
    for (const char* name : {"index.v2.json", "city_en_zh", "res/image/index/item_icon/gengduo.png", "icons/food.png"})
        EXPECT_TRUE(Files::exists(workFile(name))) << name;
    EXPECT_EQ("北京", service.getSelectedCity(std::string("Beijing")));

    server.on("GET", kPackagePath, Reply(304, ""));
    runOnce();
    ASSERT_EQ(1u, lastRequests.size());
    // The version is sent as a number, so a text such as "042" would be asked for as 42.
    EXPECT_EQ(std::to_string(std::stoi(builtInVersion())), lastRequests[0].param("ver"));
    // The header carries the bare token, without the "auth_token=" name or the path of the stored
    // cookie.
    EXPECT_EQ("tok-1", lastRequests[0].header("Cookie"));
    EXPECT_EQ("", lastRequests[0].header("If-None-Match"));
    // A 304 changes nothing, the pacing time included: the next run asks again.
    EXPECT_EQ("-", defaultText("zip_download_etag"));
    EXPECT_FALSE(UserDefaultsManager::objectForKey("last_zip_download_time").isNumber());
    runOnce();
    EXPECT_EQ(1u, lastRequests.size());

    // No deployed version: the run hands the first deployment to the worker and asks for 0.
    UserDefaultsManager::removeObjectForKey("zip_current_version");
    runOnce();
    ASSERT_EQ(1u, lastRequests.size());
    // The request goes out with 0 although a deployment has been started. runOnce waits for that
    // deployment, so the version is back by the next line.
    EXPECT_EQ("0", lastRequests[0].param("ver"));
    EXPECT_EQ(builtInVersion(), defaultText("zip_current_version"));
}

TEST_F(WebBundleTest, ANewerBuiltInVersionRedeploysOncePerBuild) {
    // Version 50 is older than the built-in one and is replaced, unless the current build number
    // is already recorded. 5000 is newer and stays. 5221 stands for a different build, so the
    // comparison is made again.
    struct Case {
        const char* deployed;  // zip_current_version before
        const char* native;    // zip_native_version before, "" for none
        bool redeploys;
    } cases[] = {{"50", "", true}, {"50", BuildInfo::kBuildNumber, false}, {"5000", "", false}, {"50", "5221", true}};
    for (const auto& c : cases) {
        // The version is set both in the file and in user defaults, so the work space and the
        // record agree before the check.
        EXPECT_TRUE(Files::writeFileAtomically(workFile("version.txt"), std::string(c.deployed)));
        UserDefaultsManager::setObjectForKey(platform::Value(c.deployed), "zip_current_version");
        if (*c.native)
            UserDefaultsManager::setObjectForKey(platform::Value(c.native), "zip_native_version");
        else
            UserDefaultsManager::removeObjectForKey("zip_native_version");
        service.checkDeployForLocalZip();
        service.waitForDeployments();
        EXPECT_EQ(c.redeploys ? builtInVersion() : std::string(c.deployed), defaultText("zip_current_version"))
            << c.deployed << " " << c.native;
        // The build number is recorded even when nothing is redeployed, as for 5000; this is what
        // lets later checks by the same build skip the comparison.
        EXPECT_EQ(BuildInfo::kBuildNumber, defaultText("zip_native_version"));
    }
}

TEST_F(WebBundleTest, ChecksArePacedByTheNetworkAfterTheLastDownload) {
    using platform::NetworkState;
    // The limits are inclusive: on Wi-Fi 7199 seconds is too early and 7200 is due, on mobile data
    // 172799 is too early and 172800 is due. With no earlier download a check is due at once, but
    // not without a network.
    struct Case {
        NetworkState network;
        int64_t secondsSinceLast;  // -1: never downloaded
        bool due;
    } cases[] = {
        {NetworkState::none(), -1, false},
        {NetworkState::wifi(), -1, true},
        {NetworkState::wifi(), 7199, false},
        {NetworkState::wifi(), 7200, true},
        {NetworkState::mobile(platform::DataNetwork2G), 7200, false},
        {NetworkState::mobile(platform::DataNetworkLTE), 172799, false},
        {NetworkState::mobile(platform::DataNetworkLTE), 172800, true},
        {NetworkState::mobile(platform::DataNetwork3G), -1, true},
    };
    // With the clock fixed, the stored times follow by subtraction: 7200 seconds ago is 992800.
    at(1'000'000);
    for (const auto& c : cases) {
        platform::ReachabilitySource::inject(c.network);
        if (c.secondsSinceLast < 0)
            UserDefaultsManager::removeObjectForKey("last_zip_download_time");
        else
            UserDefaultsManager::setObjectForKey(platform::Value(1'000'000 - c.secondsSinceLast),
                                                 "last_zip_download_time");
        EXPECT_EQ(c.due, service.shouldStartDownload()) << c.network.dataNetworkType << " after " << c.secondsSinceLast;
    }
}

TEST_F(WebBundleTest, ADownloadedPackageIsMergedAndAnnouncedThenItsETagStored) {
    // This value and the hidden click below are planted so that the test can see a successful
    // deployment clear them.
    UserDefaultsManager::setObjectForKey(platform::Value("Mon, 01 Jan 2024 00:00:00 GMT"), "Last-Modified");
    IndexJsonUtils::addClickHiddenInfo("food_0");
    servePackage(package({{"webpages/icons/food.png", "new picture"}}));
    // The address depends on the deployed version, so it is worked out before the run changes that
    // version to 101.
    const std::string address = UpdateService::packageUrlForVersion(std::stoi(builtInVersion()));
    runOnce();
    EXPECT_EQ(2u, lastRequests.size());  // the check, then the download
    EXPECT_EQ((std::vector<std::string>{UpdateService::N_ZIP_DEPLOY_SUCCESS}), posted);
    EXPECT_EQ("101", defaultText("zip_current_version"));
    EXPECT_EQ("new", Files::readTextFile(workFile("news.txt")).value_or(""));
    EXPECT_EQ("new picture", Files::readTextFile(workFile("icons/food.png")).value_or(""));
    EXPECT_TRUE(
        Files::exists(workFile("res/image/index/item_icon/gengduo.png")));  // files only the work space has stay
    EXPECT_FALSE(IndexJsonUtils::shouldHideClickHiddenInfo("food_0"));
    EXPECT_EQ("-", defaultText("Last-Modified"));
    EXPECT_EQ("\"v101\"", defaultText("zip_download_etag"));
    // The test clock stands at 1000 here, which is also the base for the jump further down.
    EXPECT_EQ(1000, UserDefaultsManager::objectForKey("last_zip_download_time").integerValue());
    // The flag belongs to the address that was asked, the one with the old version, and must be
    // released after success too.
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey(address));
    EXPECT_FALSE(Files::exists(UpdateService::localTempFile()));

    // Two hours later the new version's address answers 304 to the stored ETag.
    posted.clear();
    // Exactly one Wi-Fi interval later is already enough for a check to be due.
    at(1000 + UpdateService::kWifiInterval);
    runOnce();
    // The 304 ends the run after the check, so no download follows.
    ASSERT_EQ(1u, lastRequests.size());
    EXPECT_EQ("101", lastRequests[0].param("ver"));
    EXPECT_EQ("\"v101\"", lastRequests[0].header("If-None-Match"));
    EXPECT_EQ(std::vector<std::string>{}, posted);
}

TEST_F(WebBundleTest, AnotherDownloadGroupsCompletionChangesNothing) {
    // A package left where the updater's downloads are unpacked.
    ASSERT_TRUE(Files::createDirectories(Files::join(Files::cachesDirectory(), "webpages_temp/webpages")));
    // If a foreign completion were taken for the updater's own, this file would be merged into the
    // work space and the expectations below would notice it.
    ASSERT_TRUE(Files::writeFileAtomically(Files::join(Files::cachesDirectory(), "webpages_temp/webpages/news.txt"),
                                           std::string("stray")));
    // Just the variable's address matters: it serves as a sender that is not the updater's
    // download group.
    int otherGroup = 0;
    platform::NotificationCenter::defaultCenter().post(N_DOWNLOAD_DATA_SUCCESS, &otherGroup);
    platform::NotificationCenter::defaultCenter().post(N_DOWNLOAD_DATA_FAIL, &otherGroup);
    service.waitForDeployments();
    expectNothingDeployed();
    // Another group's failure must not start the waiting time, although a failed download of the
    // updater's own does.
    EXPECT_FALSE(UserDefaultsManager::objectForKey("last_zip_download_time").isNumber());
}

TEST_F(WebBundleTest, PackagesWithEntriesLeavingTheFolderWriteNothingOutside) {
    // The process id keeps test processes running side by side from seeing each other's file.
    const std::string absolute = "/tmp/dialer-i86-absolute-" + std::to_string(::getpid());
    const std::string caches = Files::cachesDirectory();
    // Packages are unpacked in webpages_temp below the caches folder. From there "../x" leads to
    // caches/x, and "webpages/../../y" goes down one level and up two, to caches/y. The last entry
    // is a link that stays inside by name but points outside.
    struct Case {
        webpackage::Entry evil;
        std::string outside;  // where it would land
    } cases[] = {
        {{"../x", "escaped"}, Files::join(caches, "x")},
        {{"webpages/../../y", "escaped"}, Files::join(caches, "y")},
        {{absolute, "escaped"}, absolute},
        {{"webpages/link", "/etc", true}, Files::join(caches, "webpages_temp/webpages/link")},
    };
    for (const auto& c : cases) {
        // The case before left its download time, which would make this run too early on Wi-Fi, so
        // no request would be sent.
        UserDefaultsManager::removeObjectForKey("last_zip_download_time");
        servePackage(package({c.evil}));
        runOnce();
        // Two requests prove that the package was really fetched and then rejected, not skipped at
        // the check.
        EXPECT_EQ(2u, lastRequests.size()) << c.evil.name;
        EXPECT_FALSE(Files::exists(c.outside)) << c.evil.name;
        expectNothingDeployed();
        // A rejected package starts the waiting time, unlike a 304, so it is not downloaded again
        // on every run.
        EXPECT_TRUE(UserDefaultsManager::objectForKey("last_zip_download_time").isNumber());  // a failed download
    }
}

TEST_F(WebBundleTest, AFailingMergeKeepsTheWorkSpaceAndTheVersion) {
    // The work space has a file where the package has a folder.
    ASSERT_TRUE(Files::writeFileAtomically(workFile("blocker"), std::string("file")));
    // The package also holds files that could be merged without trouble, so the expectations below
    // show that a merge failing on one entry leaves none of the others behind.
    servePackage(package({{"webpages/blocker/inside.txt", "x"}}));
    runOnce();
    expectNothingDeployed();
    EXPECT_EQ("file", Files::readTextFile(workFile("blocker")).value_or(""));
    // The earlier content must survive as well: a failing merge may not empty the work space.
    EXPECT_TRUE(Files::exists(workFile("index.v2.json")));
}

TEST_F(WebBundleTest, AnAddressFlagLeftByAnEndedProcessIsGoneAfterARestart) {
    const std::string address = UpdateService::packageUrlForVersion(std::stoi(builtInVersion()));
    // The flag's key is the address itself, so it has to be the exact address the next run will
    // ask for.
    UserDefaultsManager::setBoolValueForKey(true, address);
    server.on("GET", kPackagePath, Reply(304, ""));
    runOnce();
    // Not even the check is sent while the flag is set.
    EXPECT_EQ(0u, lastRequests.size());  // the flag blocks the address
    service.restartForTesting();
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey(address));
    runOnce();
    EXPECT_EQ(1u, lastRequests.size());
}

TEST_F(WebBundleTest, CityNamesFromTheTableReadAgainWhileMissing) {
    const std::string path = workFile("city_en_zh");
    Files::remove(path);
    // Both the file and the table in memory have to go, or the lookup could still find the city.
    service.setCityData({});
    EXPECT_EQ("全国", service.getSelectedCity(std::string("beijing")));  // no table

    const std::string table = R"({"beijing":"北京","shanghai":"上海","nowhere":""})";
    // Nothing tells the service about the new file: with an empty table, the next lookup reads it
    // again.
    ASSERT_TRUE(Files::writeFileAtomically(path, table));
    // "BeiJing" matches the key "beijing" whatever its case. "上海" is already a city name from the
    // table and comes back as it is. "nowhere" has an empty entry and gets the same default as an
    // unknown, empty or absent name.
    struct Case {
        std::optional<std::string> name;
        const char* city;
    } cases[] = {{std::string("BeiJing"), "北京"},
                 {std::string("shanghai"), "上海"},
                 {std::string("上海"), "上海"},
                 {std::string("nowhere"), "全国"},
                 {std::string("paris"), "全国"},
                 {std::string(""), "全国"},
                 {std::nullopt, "全国"}};
    for (const auto& c : cases) EXPECT_EQ(c.city, service.getSelectedCity(c.name)) << c.name.value_or("(none)");
}
