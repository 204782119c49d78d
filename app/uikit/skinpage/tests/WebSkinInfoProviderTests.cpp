/*
 * Tests the path of an online skin from the server's list to an installed folder, against a local
 * test server and a temporary device folder. WebSkinInfoProvider turns the list into skin infos,
 * SkinDataDownloadJob turns one skin info into a download, and the shared downloader carries it
 * out and answers through notifications. The list tests count requests in the server's log to tell
 * a cached answer from a fetched one. The install tests compare what lies on disk before and after
 * a download, so a refused package must leave no trace.
 */
#include <filesystem>

#include "SkinPageFixture.h"
#include "app/net/download/NetworkDataDownloaderWrapper.h"
#include "app/uikit/skinpage/SkinDataDownloadJob.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using platform::testserver::Reply;

class WebSkinInfoProviderTest : public SkinPageTest {
protected:
    // The server's log grows through the whole test, so a caller compares this count with an
    // earlier one or knows the full total so far.
    size_t listRequests() const {
        size_t n = 0;
        for (const auto& r : server.requests())
            if (r.path == root() + "/skinsInfo.xml") ++n;
        return n;
    }
};

TEST_F(WebSkinInfoProviderTest, ListIsFetchedKeptAsAFileAndCachedForAnHour) {
    serveList({{"online.red", "Red", "red.zip"}, {"online.blue", "Blue", "blue.zip", 5100, "icons/b.png"}});
    EXPECT_EQ(WebSkinInfoProvider::skinRootUrl(), server.baseUrl() + root());

    auto skins = WebSkinInfoProvider::onlineSkinInfos();
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[0]->skinID, "online.red");
    EXPECT_EQ(skins[0]->name, "Red");
    EXPECT_EQ(skins[0]->author, "Studio");
    EXPECT_EQ(skins[0]->version, 5300);
    EXPECT_EQ(skins[0]->resourceURL, server.url(root() + "/red.zip"));
    EXPECT_EQ(skins[0]->skinDir, skinFolder + "/red");
    ASSERT_TRUE(skins[0]->skinIcon);
    EXPECT_EQ(skins[1]->version, 5100);
    EXPECT_TRUE(platform::Files::exists(skinFolder + "/skinsInfo.plist"));
    EXPECT_EQ(listRequests(), 1u);

    // The hour is inclusive: at exactly 3600 seconds the kept list still answers, and one second
    // later, at 3601, the server is asked a second time.
    clock->advance(platform::Duration(3600));
    EXPECT_EQ(WebSkinInfoProvider::onlineSkinInfos().size(), 2u);
    EXPECT_EQ(listRequests(), 1u);
    clock->advance(platform::Duration(1));
    EXPECT_EQ(WebSkinInfoProvider::onlineSkinInfos().size(), 2u);
    EXPECT_EQ(listRequests(), 2u);

    // The list was fetched a moment ago and is still fresh, so the third request can only come
    // from the clearing.
    WebSkinInfoProvider::clearCachedOnlineSkinInfos();
    WebSkinInfoProvider::onlineSkinInfos();
    EXPECT_EQ(listRequests(), 3u);
}

TEST_F(WebSkinInfoProviderTest, FailuresGiveAnEmptyListAndCacheNothing) {
    struct Case {
        const char* what;
        Reply list;
        bool iconMissing;
    };
    // In the second case the list itself is well formed, and only the icon it names answers 404.
    // That alone leaves the skin out, so the result is as empty as for a failed list.
    const Case cases[] = {
        {"empty skinArray", Reply(200, listXml({})), false},
        {"missing icon", Reply(200, listXml({{"online.red", "Red", "red.zip"}})), true},
        {"404", Reply(404, "no"), false},
        {"no property list", Reply(200, "<html>busy</html>"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WebSkinInfoProvider::clearCachedOnlineSkinInfos();
        server.on("GET", root() + "/skinsInfo.xml", c.list);
        server.on("GET", root() + "/icons/a.png", c.iconMissing ? Reply(404, "") : Reply(200, "x"));
        // Taken anew for each case, because requests of the earlier cases stay in the log. Two
        // calls must add two requests; a remembered empty result would add only one.
        const size_t before = listRequests();
        EXPECT_TRUE(WebSkinInfoProvider::onlineSkinInfos().empty());
        EXPECT_TRUE(WebSkinInfoProvider::onlineSkinInfos().empty());
        EXPECT_EQ(listRequests(), before + 2);  // nothing was cached
    }
}

TEST_F(WebSkinInfoProviderTest, EntriesWithoutABarePackageNameAreNotOffered) {
    // Both kinds of slash are refused, as are another extension, an empty stem, a doubled .zip and
    // a stem that is a lone dot. The name becomes a path below the skin folder, so it must not be
    // able to lead elsewhere.
    for (const char* bad : {"../x.zip", "a/b.zip", "a\\b.zip", "/abs.zip", "x.txt", ".zip", "x.zip.zip", "..zip"})
        EXPECT_FALSE(WebSkinInfoProvider::isPackageFileName(bad)) << bad;
    EXPECT_TRUE(WebSkinInfoProvider::isPackageFileName("red-2.zip"));

    // One bad entry does not spoil the list: the two with a path in their package name are dropped
    // and the first is still offered.
    serveList({{"ok", "Ok", "ok.zip"}, {"up", "Up", "../x.zip"}, {"deep", "Deep", "a/b.zip"}});
    auto skins = WebSkinInfoProvider::onlineSkinInfos();
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0]->skinID, "ok");
}

TEST_F(WebSkinInfoProviderTest, JobDescribesTheDownloadIntoTheSkinFolder) {
    auto skin = std::make_shared<ZVSkinInfo>();
    skin->skinID = "online.red";
    skin->name = "Red";
    skin->resourceURL = server.url(root() + "/red.zip");
    auto job = SkinDataDownloadJob::initWithSkin(skin);
    EXPECT_EQ(SkinDataDownloadJob::identityForSkin(*skin), "SKIN_online.red");
    EXPECT_EQ(job->identity, "SKIN_online.red");
    // The target takes the archive's file name from the URL, red.zip, and not the display name
    // Red, which appears only in the error message.
    EXPECT_EQ(job->targetPath, skinFolder + "/red.zip");
    EXPECT_EQ(job->url, skin->resourceURL);
    EXPECT_EQ(job->downloadType, 1);
    EXPECT_EQ(job->size, 0);
    EXPECT_EQ(job->errorMessage, platform::L("Network connection failed for downloading package") + ": Red");
    EXPECT_EQ(job->skin(), skin);
}

TEST_F(WebSkinInfoProviderTest, OnlyFoldersDirectlyInsideSkinAreRemoved) {
    namespace fs = std::filesystem;
    // This folder really exists, so a refusal below cannot be explained by a missing directory.
    const std::string outside = home_ + "/Documents/cityData";
    platform::Files::createDirectories(outside);
    installSkin("red", "online.red", 5300);
    // By its name the link is a direct child of the skin folder, but it leads outside. A check of
    // the path text alone would accept it.
    fs::create_directory_symlink(outside, skinFolder + "/link");

    for (const std::string& dir : {skinFolder + "/../cityData", outside, skinFolder, skinFolder + "/link",
                                   std::string(""), skinFolder + "/red/styles"})
        EXPECT_FALSE(SkinDataDownloadJob::removeSkinFolder(dir)) << dir;
    // A false result is not enough: the folders must still be there, since a removal could have
    // begun before it was refused.
    EXPECT_TRUE(platform::Files::isDirectory(outside));
    EXPECT_TRUE(platform::Files::isDirectory(skinFolder + "/red/styles"));

    EXPECT_TRUE(SkinDataDownloadJob::removeSkinFolder(skinFolder + "/red"));
    EXPECT_FALSE(platform::Files::exists(skinFolder + "/red"));
}

// Downloads a package archive through the shared downloader; true when it completed.
class SkinInstallTest : public WebSkinInfoProviderTest {
protected:
    bool download(const std::string& archive, const std::string& bytes, const std::string& id) {
        server.serveFile(root() + "/" + archive, bytes);
        auto skin = std::make_shared<ZVSkinInfo>();
        skin->skinID = id;
        skin->name = id;
        skin->resourceURL = server.url(root() + "/" + archive);
        auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJob(SkinDataDownloadJob::initWithSkin(skin));
        // 0 means no answer yet, 1 success and 2 failure. After a timeout it is still 0, so the
        // expectation on the pump fails and the method returns false.
        int outcome = 0;
        auto& center = platform::NotificationCenter::defaultCenter();
        // Both observers are added before the download starts, so that an early answer is not
        // missed.
        center.addObserver(this, N_DOWNLOAD_DATA_SUCCESS, nullptr, [&](const platform::Notification&) { outcome = 1; });
        center.addObserver(this, N_DOWNLOAD_DATA_FAIL, nullptr, [&](const platform::Notification&) { outcome = 2; });
        (void)wrapper->download();  // answered through the notifications
        EXPECT_TRUE(platform::pumpUntil([&] { return outcome != 0; }, std::chrono::seconds(20)));
        // The observers hold a reference to the local outcome, so they must be gone before this
        // method returns.
        center.removeObserver(this);
        // Panels a download may have put up are closed without running their callbacks, so they do
        // not reach into the next download.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        return outcome == 1;
    }
    // Every file under the device folder.
    std::vector<std::string> deviceFiles() const {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(home_))
            if (!e.is_directory()) files.push_back(e.path().string());
        // Directory iteration has no fixed order; sorting makes two listings comparable. Only
        // paths are listed, so a change of contents needs its own check.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(SkinInstallTest, APackageInstallsAsItsOwnFolder) {
    ASSERT_TRUE(download("red.zip", packageBytes("red", "online.red"), "online.red"));
    EXPECT_TRUE(platform::Files::exists(skinFolder + "/red/info.plist"));
    EXPECT_TRUE(platform::Files::exists(skinFolder + "/red/styles/style.plist"));
    EXPECT_FALSE(platform::Files::exists(skinFolder + "/red.zip"));
    std::vector<std::string> left;
    for (const auto& name : platform::Files::listDirectory(skinFolder)) left.push_back(name);
    // The package folder is the only entry left, so neither the archive nor a working file remains
    // beside it.
    EXPECT_EQ(left, std::vector<std::string>{"red"});
    auto& rm = ZVDialerResourceManager::sharedManager();
    // The manager reloads its list after the install, then finds the skin by its ID, online.red,
    // not by its folder name, red.
    rm.loadAllSkinInfoList();
    EXPECT_TRUE(rm.isSkinExisting("online.red"));
}

TEST_F(SkinInstallTest, ABadPackageChangesNothing) {
    // An installed neighbour gives the bad packages something to damage.
    installSkin("blue", "online.blue", 5300);
    const auto blueInfo = platform::Files::readFile(skinFolder + "/blue/info.plist");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The second package is sound in itself but unpacks to blue while it is fetched as red.zip for
    // online.red, so it must not replace the installed blue skin. The fourth has the right folder
    // but no info.plist.
    const Case cases[] = {
        {"entry outside its folder", packageBytes("red", "online.red", {{"red/../../../evil.txt", "x"}})},
        {"another skin's folder", packageBytes("blue", "online.blue")},
        {"a second top-level entry", packageBytes("red", "online.red", {{"extra.txt", "x"}})},
        {"no description", zipBytes({{"red/styles/style.plist", "x"}})},
        {"not a zip", "plain bytes"},
    };
    // Listed after blue is installed and before the first download, so each case must return the
    // device to exactly this state, without red.zip.
    const auto before = deviceFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(download("red.zip", c.bytes, "online.red"));
        EXPECT_EQ(deviceFiles(), before);
        EXPECT_EQ(platform::Files::readFile(skinFolder + "/blue/info.plist"), blueInfo);
    }
}

}  // namespace
