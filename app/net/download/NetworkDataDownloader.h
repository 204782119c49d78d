#pragma once
// Fetches one job's file into a partial file beside its target, resuming an interrupted
// transfer with a range request, retrying a broken connection three times, then moves
// the file into place (unpacking a ".zip" package into the target's folder) and tells
// its wrapper. Lives in NetworkDataDownloadManager under its job's identity; main
// thread only.
//
// Resume is guarded: the validator of the partial file (ETag, else Last-Modified) is
// kept beside it and sent as If-Range; a 206 counts only when its Content-Range starts
// at the offset, a 200 starts the file again from 0, and a 416 or a changed validator
// discards the partial file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/net/download/NetworkDataDownloaderDelegate.h"
#include "app/net/download/NetworkDownloaderJob.h"

namespace platform {
class HttpTransfer;
struct HttpRequest;
}  // namespace platform

class NetworkDataDownloader : public NetworkDataDownloaderDelegate,
                              public std::enable_shared_from_this<NetworkDataDownloader> {
public:
    explicit NetworkDataDownloader(std::shared_ptr<NetworkDownloaderJob> job);
    ~NetworkDataDownloader() override;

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

    const std::shared_ptr<NetworkDownloaderJob>& job() const { return job_; }
    int64_t downloadedSize() const { return downloadedSize_; }
    float totalFileSize() const { return totalFileSize_; }
    int failedCount() const { return failedCount_; }
    std::weak_ptr<WrapperDownloaderDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WrapperDownloaderDelegate> delegate) { delegate_ = std::move(delegate); }

    // Hosts a download may be redirected to (over https only); none by default.
    static void setDownloadHosts(std::vector<std::string> hosts);
    static std::vector<std::string> downloadHosts();
    // Where the validator of a partial file is kept.
    // The first byte of a "Content-Range: bytes S-E/T" answer, or −1 for any other text.
    static int64_t contentRangeStart(const std::string& value);
    static std::string validatorPathFor(const std::string& tmpTargetPath);

private:
    void prepareAndDownload();
    void downloadPrivate();
    void retryDownload();
    void removeTmpFiles();
    void discardPartialFile();
    void closeConnect();
    void closeFileHandle();
    void startConnection();
    void finishReceiving();

    // Transfer events.
    void onResponse(int status, const std::string& contentRange, const std::string& validator, int64_t length,
                    bool chunked);
    void onData(const std::string& chunk);
    void onFailure();
    void onFinish();

    void tellStatus(int status);
    void record(const char* event) const;

    const std::shared_ptr<NetworkDownloaderJob> job_;
    std::weak_ptr<WrapperDownloaderDelegate> delegate_;
    int downloadStatus_ = kDownloadIdle;
    float totalFileSize_ = 0;
    int64_t downloadedSize_ = 0;
    // The whole file's size when the answer gave a length, else -1.
    int64_t expectedTotal_ = -1;
    // Whether the end of the body can be told from a cut connection (a length or chunks).
    bool endIsChecked_ = false;
    float downloadPercent_ = 0;
    int failedCount_ = 0;
    int fd_ = -1;
    std::shared_ptr<platform::HttpTransfer> connection_;
    // Grows at every reset: work handed to other threads checks it before it acts.
    uint64_t generation_ = 0;
};
