#pragma once
// Runs the downloaders of a list of jobs one after the other under one id, sums their
// progress into one percent, mirrors their state, and posts N_DOWNLOAD_DATA_PROGRESS,
// N_DOWNLOAD_DATA_SUCCESS and N_DOWNLOAD_DATA_FAIL with itself as the object. Lives in
// NetworkDataDownloadWrapperManager under its id; main thread only.
#include <memory>
#include <string>
#include <vector>

#include "app/net/download/NetworkDataDownloaderDelegate.h"
#include "app/foundation/UserDefaultsCatalogue.h"

class NetworkDataDownloader;
class NetworkDownloaderJob;

inline constexpr const char* N_DOWNLOAD_DATA_PROGRESS = "N_DOWNLOAD_DATA_PROGRESS";
inline constexpr const char* N_DOWNLOAD_DATA_SUCCESS = "N_DOWNLOAD_DATA_SUCCESS";
inline constexpr const char* N_DOWNLOAD_DATA_FAIL = "N_DOWNLOAD_DATA_FAIL";
// The automatic city-data update on return to the foreground: it announces neither
// success nor failure.
inline constexpr const char* KEY_ENTER_FOREGROUND_AUTO_UPDATE_CITY_JOB_ID =
    "KEY_ENTER_FOREGROUND_AUTO_UPDATE_CITY_JOB_ID";
inline constexpr const UserDefaultsKeyBool& KEY_IS_YELLOW_CITY_UPDATE_IN_PROCESS =
    UserDefaultsCatalogue::kKeyIsYellowCityUpdateInProcess;
class NetworkDataDownloaderWrapper : public NetworkDataDownloaderDelegate,
                                     public WrapperDownloaderDelegate,
                                     public std::enable_shared_from_this<NetworkDataDownloaderWrapper> {
public:
    // Call init() before use (it hands the wrapper to its downloaders as their delegate);
    // NetworkDataDownloadWrapperManager does both.
    NetworkDataDownloaderWrapper(std::vector<std::shared_ptr<NetworkDownloaderJob>> jobs, std::string wrapperID);
    static std::shared_ptr<NetworkDataDownloaderWrapper> initWithJobsWrapperID(
        std::vector<std::shared_ptr<NetworkDownloaderJob>> jobs, std::string wrapperID);

    // NetworkDataDownloaderDelegate
    [[nodiscard]] bool download() override;
    void downloadPaused() override;
    [[nodiscard]] bool downloadResume() override;
    void cancelDownload() override;
    void stopDownload() override;
    void resetStatus() override;
    void downloadCompleted() override;
    void downloadFailed() override;
    int downloadStatus() const override { return downloadStatus_; }
    float downloadPercent() const override { return downloadPercent_; }
    // Starts the downloader at `index`, skipping those that refuse; completes past the end.
    void downloadAt(int index);

    // WrapperDownloaderDelegate
    void willChangeDownPercent(float percent) override;
    void willChangeDownStatus(int status) override;
    void completePercent(float factor) override;

    const std::string& wapperID() const { return wapperID_; }
    const std::vector<std::shared_ptr<NetworkDataDownloader>>& downloaders() const { return downloaders_; }

private:
    void init();
    bool heldByRegistry() const;
    void post(const char* name);

    const std::string wapperID_;
    std::vector<std::shared_ptr<NetworkDownloaderJob>> jobs_;
    std::vector<std::shared_ptr<NetworkDataDownloader>> downloaders_;
    int index_ = 0;
    float totalFileSize_ = 0;
    float completePercent_ = 0;
    int downloadStatus_ = kDownloadIdle;
    float downloadPercent_ = 0;
};
