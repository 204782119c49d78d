// Downloads of a 10 MB zip package from a loopback server through a wrapper: the whole
// package, and its resume from a partial file holding the first half. Every chunk is
// written and flushed to storage as it arrives; the package is checked and unpacked.
// Goal: under 2 s each.
#include <benchmark/benchmark.h>
#include <minizip/zip.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "bench/support/SetUp.h"
#include "app/net/download/NetworkDataDownloadWrapperManager.h"
#include "app/net/download/NetworkDataDownloader.h"
#include "app/net/download/NetworkDataDownloaderWrapper.h"
#include "app/net/download/NetworkDownloaderJob.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

namespace {

constexpr size_t kPackageBytes = 10u << 20;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

// One stored (uncompressed) entry of random bytes: a package of about 10 MB.
std::string makePackage(const std::string& folder) {
    std::string data(kPackageBytes - 200, '\0');
    std::mt19937 rng(7);
    for (auto& c : data) c = static_cast<char>(rng());
    const std::string path = folder + "/fixture.zip";
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    zipOpenNewFileInZip64(zf, "data.bin", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1);
    zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size()));
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);
    return readFile(path);
}

struct Fixture {
    Fixture() {
        char tmpl[] = "/tmp/dialer-bench-download-XXXXXX";
        home = mkdtemp(tmpl);
        platform::Device::setHomeDirectory(home);
        folder = home + "/pkg";
        platform::Files::createDirectories(folder);
        package = makePackage(home);
        platform::testserver::ServedFile file(package);
        file.etag = "\"bench\"";
        server.serveFile("/pkg.zip", file);
        // Downloads start only from https addresses: the server's certificate is trusted as
        // the download tests trust it.
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        mustSucceed(server.start(), "starting the loopback server");
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(this, N_DOWNLOAD_DATA_SUCCESS, nullptr, [this](const platform::Notification&) { ++ended; });
        center.addObserver(this, N_DOWNLOAD_DATA_FAIL, nullptr, [this](const platform::Notification&) {
            ++ended;
            ++failed;
        });
    }
    ~Fixture() {
        platform::HttpClient::setTrustedCertificates("");
        platform::Files::remove(home);
    }

    // One download through a wrapper; true when it succeeded.
    bool download() {
        auto job = std::make_shared<NetworkDownloaderJob>();
        job->identity = "bench";
        job->url = server.url("/pkg.zip");
        job->targetPath = folder + "/pkg.zip";
        const int before = ended;
        const int failedBefore = failed;
        if (!NetworkDataDownloadWrapperManager::downloaderForJob(job)->download()) return false;
        platform::pumpUntil([&] { return ended > before; }, std::chrono::seconds(60));
        return failed == failedBefore && platform::Files::exists(folder + "/data.bin");
    }

    std::string home;
    std::string folder;
    std::string package;
    platform::testserver::HttpTestServer server{
        platform::testserver::HttpTestServer::Options{true, platform::Duration(3600)}};
    int ended = 0;
    int failed = 0;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_DownloadPackage(benchmark::State& state) {
    Fixture& f = fixture();
    const bool resume = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        platform::Files::remove(f.folder + "/data.bin");
        if (resume) {
            writeFile(f.folder + "/pkg.zip.tmp", f.package.substr(0, f.package.size() / 2));
            writeFile(NetworkDataDownloader::validatorPathFor(f.folder + "/pkg.zip.tmp"), "\"bench\"");
        }
        state.ResumeTiming();
        if (!f.download()) {
            state.SkipWithError("the download failed");
            break;  // no timing call may follow an error
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(resume ? f.package.size() / 2 : f.package.size()));
}
BENCHMARK(BM_DownloadPackage)->Arg(0)->Arg(1)->ArgNames({"resume"})->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
