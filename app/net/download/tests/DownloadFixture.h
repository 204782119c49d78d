#pragma once
// Shared set-up of the download tests: a fresh device, a loopback file server, the
// registries emptied, and small helpers for files, zips and recorded events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/net/download/NetworkDataDownloadManager.h"
#include "app/net/download/NetworkDataDownloadWrapperManager.h"
#include "app/net/download/NetworkDataDownloader.h"
#include "app/net/download/NetworkDataDownloaderWrapper.h"
#include "app/net/download/NetworkDownloaderJob.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/testserver/HttpTestServer.h"

// Every status and percent a downloader reports.
class RecordingDelegate : public WrapperDownloaderDelegate {
public:
    void willChangeDownPercent(float percent) override { percents.push_back(percent); }
    void willChangeDownStatus(int status) override { statuses.push_back(status); }
    void completePercent(float factor) override { completed.push_back(factor); }
    int downloadStatus() const override { return statuses.empty() ? 0 : statuses.back(); }
    float downloadPercent() const override { return percents.empty() ? 0 : percents.back(); }
    bool ended() const {
        return !statuses.empty() && (statuses.back() == kDownloadCompleted || statuses.back() == kDownloadFailed);
    }

    std::vector<float> percents;
    std::vector<int> statuses;
    std::vector<float> completed;
};

class DownloadTest : public TempDeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string folder() const { return platform::Files::join(home_, "data"); }
    std::string path(const std::string& name) const { return platform::Files::join(folder(), name); }
    std::shared_ptr<NetworkDownloaderJob> job(const std::string& id, const std::string& urlPath,
                                              const std::string& target);
    static std::string content(size_t size, char seed = 'a');
    static void write(const std::string& file, const std::string& text);
    static std::string read(const std::string& file);
    // A zip of (name, data, isLink) entries, as bytes.
    std::string zipBytes(const std::vector<std::tuple<std::string, std::string, bool>>& entries);
    // Runs the main loop until the delegate heard the end.
    static bool pumpUntilEnded(const RecordingDelegate& d) {
        return platform::pumpUntil([&] { return d.ended(); }, std::chrono::seconds(20));
    }
    // Downloads with a recording delegate; returns the delegate after the end.
    std::shared_ptr<RecordingDelegate> runDownload(const std::shared_ptr<NetworkDownloaderJob>& job);

    // Downloads start only from https addresses.
    platform::testserver::HttpTestServer server{platform::testserver::HttpTestServer::Options{true}};
};
