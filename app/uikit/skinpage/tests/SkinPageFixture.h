/*
 * Lets the skin page tests run the real network, cache and file code against a local server
 * instead of mocks. SetUp puts process-wide state (clock, managers, skin host, trusted
 * certificates) into a known condition, and TearDown puts it back so that one test cannot
 * influence the next. The helpers build the two sides a test needs: what the server offers,
 * through listXml, serveList and packageBytes, and what is already on the device, through
 * installSkin. Server paths come from root(), which has to agree with the path in
 * WebSkinInfoProvider::skinRootUrl.
 */
#pragma once
// Shared set-up of the skin page tests: a fresh device on the packaged default skin, a fake
// clock, a window, the loopback HTTPS skin server and the download registries emptied;
// helpers for installed packages, list files and package archives.
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/net/download/NetworkDataDownloadManager.h"
#include "app/net/download/NetworkDataDownloadWrapperManager.h"
#include "app/net/download/NetworkDataDownloader.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/skin/ZVSkinInfo.h"
#include "app/uikit/skinpage/WebSkinInfoProvider.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// One offered skin of the online list.
struct ListedSkin {
    // Tests usually give just these three, as in {"online.red", "Red", "red.zip"}; `archive` is
    // written to the list as "resourceURL".
    std::string id, name, archive;
    long long version = 5300;
    // Entries share this icon path unless a test sets another. The provider still fetches an icon
    // per entry, so a list of three entries costs four requests.
    std::string icon = "icons/a.png";
};

class SkinPageTest : public TempDeviceTest {
protected:
    using Dict = platform::Value::Dictionary;

    void SetUp() override {
        // The base goes first: the steps below, such as creating the skin folder, work on the
        // temporary device.
        TempDeviceTest::SetUp();
        clock = std::make_shared<platform::FakeClock>();
        // The provider measures the age of its cached list with this clock.
        platform::Clock::install(clock);
        ZVDialerResourceManager::resetSharedManager();
        NetworkDataDownloadManager::removeAllForTesting();
        NetworkDataDownloadWrapperManager::removeAllForTesting();
        WebSkinInfoProvider::clearCachedOnlineSkinInfos();
        // The provider builds https addresses only, so the client has to trust the authority that
        // signs the test server's certificate.
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        ASSERT_TRUE(server.start());
        // The port is asked for after the start and becomes part of the host, which skinRootUrl
        // puts into its addresses.
        WebSkinInfoProvider::setSkinHost("127.0.0.1:" + std::to_string(server.port()));
        skinFolder = ZVDialerResourceManager::downloadSkinPath();
        platform::Files::createDirectories(skinFolder);
    }
    void TearDown() override {
        closeWindow();
        server.stop();
        // Work already queued for the main thread, such as the delivery of a loaded list, runs
        // here while the managers and the fake clock are still in place.
        platform::pumpUntilIdle();
        NetworkDataDownloadManager::removeAllForTesting();
        NetworkDataDownloadWrapperManager::removeAllForTesting();
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        WebSkinInfoProvider::clearCachedOnlineSkinInfos();
        // The same value the provider starts with.
        WebSkinInfoProvider::setSkinHost("localhost");
        platform::HttpClient::setTrustedCertificates("");
        ZVDialerResourceManager::resetSharedManager();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    void openWindow() {
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void closeWindow() {
        // Makes a second call harmless: TearDown calls this even after a test has closed its
        // window itself.
        if (!window) return;
        platform::EventInjector::advanceClock(60);
        window->setRootViewController(nullptr);
        window.reset();
    }

    // Only the path, without scheme or host, because the server's replies are registered by path.
    static std::string root() { return "/iphone/default/skin/v" + std::string(BuildInfo::kBuildNumber); }

    // Draws 8 by 8 points at scale 2, that is 16 by 16 pixels. It has to be a real image, because
    // an icon that cannot be decoded makes the provider return an empty list.
    static std::vector<uint8_t> pngBytes(platform::Color color) {
        platform::ImageContext::begin({8, 8}, false, 2);
        auto* ctx = platform::GraphicsContext::current();
        ctx->setFillColor(color);
        ctx->fillRect({0, 0, 8, 8});
        // Read before the context is ended, since afterwards it is no longer the current one.
        auto image = platform::ImageContext::imageFromCurrentContext();
        platform::ImageContext::end();
        return image->pngData();
    }

    // The list file with these entries (and any raw extra entries).
    static std::string listXml(const std::vector<ListedSkin>& skins, platform::Value::Array extra = {}) {
        platform::Value::Array array;
        for (const auto& s : skins)
            array.push_back(platform::Value(Dict{{"id", s.id},
                                                 {"theme_name_en_us", s.name},
                                                 {"author_name_en_us", "Studio"},
                                                 {"version", s.version},
                                                 {"default", false},
                                                 {"builtIn", false},
                                                 {"icon", s.icon},
                                                 {"resourceURL", s.archive}}));
        // Raw entries go behind the regular ones and are not checked, so a test can add malformed
        // items.
        for (auto& e : extra) array.push_back(std::move(e));
        auto bytes = platform::PropertyList::toBytes(platform::Value(Dict{{"skinArray", array}}),
                                                     platform::PropertyList::Format::Xml);
        return std::string(bytes->begin(), bytes->end());
    }

    // Serves the list and one icon for every entry.
    void serveList(const std::vector<ListedSkin>& skins) {
        // Registering a path again replaces its reply, which lets a test go from a failing list to
        // a working one.
        server.on("GET", root() + "/skinsInfo.xml", platform::testserver::Reply(200, listXml(skins)));
        auto png = pngBytes(platform::Color::redColor());
        for (const auto& s : skins)
            server.on("GET", root() + "/" + s.icon,
                      platform::testserver::Reply(200, std::string(png.begin(), png.end())));
    }

    // An installed package in Documents/Skin/<folder>.
    void installSkin(const std::string& folder, const std::string& id, long long version) {
        // Writes the minimum of an installed package: a description and an empty style file. The
        // version matters, since the page tests expect 5200 to be usable and 5199 to be expired.
        // The asserts below end only this helper, not the calling test.
        const std::string dir = platform::Files::join(skinFolder, folder);
        platform::Files::createDirectories(dir + "/styles");
        platform::Files::createDirectories(dir + "/images");
        ASSERT_TRUE(platform::PropertyList::writeFile(
            dir + "/info.plist",
            platform::Value(Dict{{"id", id}, {"theme_name_en_us", id + " name"}, {"version", version}})));
        ASSERT_TRUE(platform::PropertyList::writeFile(dir + "/styles/style.plist", platform::Value(Dict{})));
    }

    // A zip archive of (name, data) entries, as bytes.
    std::string zipBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string file = platform::Files::join(home_, "fixture.zip");
        // Each call uses the same file name, so the archive of an earlier call is removed first.
        platform::Files::remove(file);
        zipFile zf = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(nullptr, zf);
        for (const auto& [name, data] : entries) {
            zip_fileinfo info{};
            zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size()));
            zipCloseFileInZip(zf);
        }
        // Closing writes the archive's central directory, so the file is complete only after this
        // and is read back below.
        zipClose(zf, nullptr);
        auto bytes = platform::Files::readFile(file);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    // A package archive holding the folder `folder` with a description of skin `id`.
    std::string packageBytes(const std::string& folder, const std::string& id,
                             std::vector<std::pair<std::string, std::string>> extra = {}) {
        auto info = platform::PropertyList::toBytes(
            platform::Value(Dict{{"id", id}, {"theme_name_en_us", id + " name"}, {"version", 5300}}),
            platform::PropertyList::Format::Xml);
        // The description comes first and the style file last, with the extra entries between
        // them. Their names are taken as given, so an extra meant for the package needs the folder
        // prefix itself.
        extra.insert(extra.begin(), {folder + "/info.plist", std::string(info->begin(), info->end())});
        extra.push_back({folder + "/styles/style.plist", "<plist version=\"1.0\"><dict/></plist>"});
        return zipBytes(extra);
    }

    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<platform::Window> window;
    std::string skinFolder;
    platform::testserver::HttpTestServer server{platform::testserver::HttpTestServer::Options{true}};
};
