/*
 * Sets the contract between a download and whoever groups it. Commands go down through the first
 * interface, while progress and status come back through the second, both using the same state
 * numbers.
 */
#pragma once
// What downloaders and wrappers both answer, and what a downloader tells its wrapper.
// Download states, shared by both.
enum NetworkDownloadStatus : int {
    kDownloadIdle = 0,
    // Requested, but no accepted answer yet.
    kDownloadConnecting = 1,
    kDownloadStopped = 2,
    kDownloadPaused = 3,
    kDownloadRetrying = 4,
    // Also holds while the finished file is checked and moved.
    kDownloadReceiving = 5,
    kDownloadCompleted = 6,
    kDownloadFailed = 7,
};

class NetworkDataDownloaderDelegate {
public:
    virtual ~NetworkDataDownloaderDelegate() = default;
    virtual void resetStatus() = 0;
    virtual void downloadFailed() = 0;
    [[nodiscard]] virtual bool download() = 0;
    virtual void cancelDownload() = 0;
    virtual void stopDownload() = 0;
    virtual void downloadCompleted() = 0;
    virtual void downloadPaused() = 0;
    [[nodiscard]] virtual bool downloadResume() = 0;
    virtual int downloadStatus() const = 0;
    virtual float downloadPercent() const = 0;
};

class WrapperDownloaderDelegate {
public:
    virtual ~WrapperDownloaderDelegate() = default;
    // The downloader passes its fraction already multiplied by the job's factor.
    virtual void willChangeDownPercent(float percent) = 0;
    virtual void willChangeDownStatus(int status) = 0;
    // Called once a file is in place, with the job's factor as its full share.
    virtual void completePercent(float factor) = 0;
    virtual int downloadStatus() const = 0;
    virtual float downloadPercent() const = 0;
};
