/*
 * Gives each download test empty registries, a trusted https file server and a data folder, and
 * clears them away afterwards. The helpers build jobs that point at that server, make test bodies
 * and zips, and run one download to its end on the main loop. Registries, download hosts and
 * trusted certificates are static state shared by the tests, so SetUp() sets them anew.
 */
#include "DownloadFixture.h"

#include <minizip/zip.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "platform/kits/AnalyticsKit.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/ButtonPanel.h"

void DownloadTest::SetUp() {
    TempDeviceTest::SetUp();
    NetworkDataDownloadManager::removeAllForTesting();
    NetworkDataDownloadWrapperManager::removeAllForTesting();
    NetworkDataDownloader::setDownloadHosts({});
    platform::Files::createDirectories(folder());
    platform::HttpClient::setTrustedCertificates(platform::testserver::TestCertificateAuthority::instance().caPem());
    ASSERT_TRUE(server.start());
}

// The server stops first and the loop is drained before the registries are emptied, so callbacks
// still queued run while the fixture is whole.
void DownloadTest::TearDown() {
    server.stop();
    ASSERT_TRUE(platform::pumpUntilIdle());
    NetworkDataDownloadManager::removeAllForTesting();
    NetworkDataDownloadWrapperManager::removeAllForTesting();
    platform::ButtonPanel::dismissAllWithoutCallbacks();
    platform::HttpClient::setTrustedCertificates("");
    TempDeviceTest::TearDown();
}

std::shared_ptr<NetworkDownloaderJob> DownloadTest::job(const std::string& id, const std::string& urlPath,
                                                        const std::string& target) {
    auto j = std::make_shared<NetworkDownloaderJob>();
    j->identity = id;
    j->url = server.url(urlPath);
    j->targetPath = path(target);
    return j;
}

std::string DownloadTest::content(size_t size, char seed) {
    std::string s(size, ' ');
    // With seed 'a' the text starts "ahov". Without the i / 251 term it would repeat every 26
    // bytes, and a block written at an offset wrong by a multiple of 26 could pass unnoticed.
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + (i * 7 + i / 251) % 26);
    return s;
}

void DownloadTest::write(const std::string& file, const std::string& text) {
    platform::Files::createDirectories(std::filesystem::path(file).parent_path().string());
    std::ofstream(file, std::ios::binary) << text;
}

std::string DownloadTest::read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string DownloadTest::zipBytes(const std::vector<std::tuple<std::string, std::string, bool>>& entries) {
    const std::string file = platform::Files::join(home_, "fixture.zip");
    platform::Files::remove(file);
    zipFile zf = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(nullptr, zf);
    for (const auto& [name, data, link] : entries) {
        zip_fileinfo info{};
        // The upper 16 bits hold the Unix mode, which marks the entry as a symbolic link; its data
        // is the link's target. The 3 << 8 passed below names Unix as the creating system, so
        // readers take the bits that way.
        if (link) info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
        zipOpenNewFileInZip4_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                3 << 8, 0, 0);
        zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zf);
    }
    // Closing writes the zip's central directory, so the file can be read back only after this.
    zipClose(zf, nullptr);
    return read(file);
}

std::shared_ptr<RecordingDelegate> DownloadTest::runDownload(const std::shared_ptr<NetworkDownloaderJob>& j) {
    auto d = std::make_shared<RecordingDelegate>();
    auto downloader = NetworkDataDownloadManager::downloaderForJob(j);
    downloader->setDelegate(d);
    // No wrapper sets the share here; 1 makes the reported percent that of the whole file.
    j->factor = 1;
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. It also means a
    // job refused for its address must still return true here and report its failure as a status.
    EXPECT_TRUE(downloader->download());
    EXPECT_TRUE(pumpUntilEnded(*d));
    EXPECT_TRUE(platform::pumpUntilIdle());
    return d;
}
