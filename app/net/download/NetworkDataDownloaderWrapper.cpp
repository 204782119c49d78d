/*
 * Drives a chain of downloaders from their own callbacks. init() gathers the idle or paused
 * downloaders and makes the wrapper their delegate; download() starts the one at index_, and
 * willChangeDownStatus() moves on when it completes or ends the chain when it fails. An ending
 * first checks heldByRegistry(), then announces itself and leaves the registry. Leaving may drop
 * the last owner, so methods that can get there hold a shared_ptr to themselves first.
 */
#include "app/net/download/NetworkDataDownloaderWrapper.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/dispatch/SequenceChecker.h"
#include "app/net/download/NetworkDataDownloadManager.h"
#include "app/net/download/NetworkDataDownloadWrapperManager.h"
#include "app/net/download/NetworkDataDownloader.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"

NetworkDataDownloaderWrapper::NetworkDataDownloaderWrapper(std::vector<std::shared_ptr<NetworkDownloaderJob>> jobs,
                                                           std::string wrapperID)
    : wapperID_(std::move(wrapperID)), jobs_(std::move(jobs)) {}

std::shared_ptr<NetworkDataDownloaderWrapper> NetworkDataDownloaderWrapper::initWithJobsWrapperID(
    std::vector<std::shared_ptr<NetworkDownloaderJob>> jobs, std::string wrapperID) {
    auto wrapper = std::make_shared<NetworkDataDownloaderWrapper>(std::move(jobs), std::move(wrapperID));
    wrapper->init();
    return wrapper;
}

// Separate from the constructor because weak_from_this() is empty until a shared_ptr owns the
// object; called any earlier, it would give the downloaders a dead delegate.
void NetworkDataDownloaderWrapper::init() {
    platform::checkOnMainThread("NetworkDataDownloaderWrapper::init");
    resetStatus();
    for (const auto& job : jobs_) {
        auto downloader = NetworkDataDownloadManager::downloaderForJob(job);
        if (!downloader) continue;
        const int status = downloader->downloadStatus();
        // A downloader in any other state is busy for another wrapper.
        if (status != kDownloadIdle && status != kDownloadPaused) continue;
        totalFileSize_ += job->size;
        downloader->setDelegate(weak_from_this());
        downloaders_.push_back(downloader);
    }
    // Needs the finished total, hence a second loop. Sizes 30 and 10 give factors 0.75 and 0.25; a
    // total of 0 gives 1 and avoids dividing by zero.
    for (const auto& job : jobs_) job->factor = totalFileSize_ > 0 ? job->size / totalFileSize_ : 1.0f;
}

// Compares the object, not just the id: a wrapper that was removed, or replaced by another under
// the same id, gets false and so neither announces an end nor removes the other's entry.
bool NetworkDataDownloaderWrapper::heldByRegistry() const {
    return NetworkDataDownloadWrapperManager::downloaderForIdentity(wapperID_).get() == this;
}

void NetworkDataDownloaderWrapper::post(const char* name) {
    platform::NotificationCenter::defaultCenter().post(name, this);
}

// Starts from idle, or from failed after a reset to the first downloader. True means the chain was
// set going; with no downloaders, or if all refuse, it has already completed by then.
bool NetworkDataDownloaderWrapper::download() {
    platform::checkOnMainThread("NetworkDataDownloaderWrapper::download");
    if (downloadStatus_ == kDownloadCompleted) return false;
    if (downloadStatus_ == kDownloadFailed) resetStatus();
    if (downloadStatus_ != kDownloadIdle) return false;
    downloadAt(index_);
    return true;
}

void NetworkDataDownloaderWrapper::downloadAt(int index) {
    auto self = shared_from_this();
    if (downloadStatus_ == kDownloadCompleted) return;
    // resetStatus() also sets index_ to 0, so this must stay ahead of the assignment from the
    // argument.
    if (downloadStatus_ == kDownloadFailed) resetStatus();
    // A refused downloader is skipped (a loop where the original recursed).
    index_ = index;
    while (index_ >= 0 && index_ < static_cast<int>(downloaders_.size())) {
        if (downloaders_[static_cast<size_t>(index_)]->download()) return;
        ++index_;
    }
    downloadStatus_ = kDownloadCompleted;
    downloadCompleted();
}

void NetworkDataDownloaderWrapper::willChangeDownPercent(float percent) {
    // completePercent_ is the share of the finished downloaders: at 0.75, a report of 0.1 gives
    // 0.85.
    downloadPercent_ = completePercent_ + percent;
    post(N_DOWNLOAD_DATA_PROGRESS);
}

void NetworkDataDownloaderWrapper::willChangeDownStatus(int status) {
    switch (status) {
    case kDownloadIdle: break;
    // One finished downloader does not complete the wrapper; downloadAt() sets that status only
    // once index_ runs past the end.
    case kDownloadCompleted: downloadAt(index_ + 1); break;
    case kDownloadFailed:
        downloadStatus_ = kDownloadFailed;
        downloadFailed();
        break;
    default: downloadStatus_ = status; break;
    }
}

void NetworkDataDownloaderWrapper::completePercent(float factor) {
    // With a single downloader the base stays 0, so the percent is exactly what that downloader
    // reports.
    if (downloaders_.size() >= 2) completePercent_ += factor;
}

void NetworkDataDownloaderWrapper::downloadCompleted() {
    platform::checkOnMainThread("NetworkDataDownloaderWrapper::downloadCompleted");
    auto self = shared_from_this();
    if (!heldByRegistry()) return;
    if (wapperID_ == KEY_ENTER_FOREGROUND_AUTO_UPDATE_CITY_JOB_ID) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kKeyIsYellowCityUpdateInProcess, false);
    } else {
        post(N_DOWNLOAD_DATA_SUCCESS);
    }
    NetworkDataDownloadWrapperManager::removeDownloaderForIdentity(wapperID_);
}

void NetworkDataDownloaderWrapper::downloadFailed() {
    platform::checkOnMainThread("NetworkDataDownloaderWrapper::downloadFailed");
    auto self = shared_from_this();
    if (!heldByRegistry()) return;
    if (wapperID_ != KEY_ENTER_FOREGROUND_AUTO_UPDATE_CITY_JOB_ID) {
        if (!downloaders_.empty()) {
            const std::string& message = downloaders_.back()->job()->errorMessage;
            if (!message.empty()) {
                auto alert =
                    std::make_shared<platform::AlertView>("", message, std::weak_ptr<platform::AlertViewDelegate>(),
                                                          platform::L("Ok"), std::vector<std::string>{});
                alert->show();
            }
        }
        post(N_DOWNLOAD_DATA_FAIL);
    }
    NetworkDataDownloadWrapperManager::removeDownloaderForIdentity(wapperID_);
}

// Only passes the pause on; the wrapper's own status changes when a status arrives through
// willChangeDownStatus().
void NetworkDataDownloaderWrapper::downloadPaused() {
    platform::checkOnMainThread("NetworkDataDownloaderWrapper::downloadPaused");
    if (downloadStatus_ == kDownloadIdle || downloadStatus_ == kDownloadStopped ||
        downloadStatus_ == kDownloadCompleted || downloadStatus_ == kDownloadFailed)
        return;
    auto self = shared_from_this();
    if (index_ >= 0 && index_ < static_cast<int>(downloaders_.size()))
        downloaders_[static_cast<size_t>(index_)]->downloadPaused();
}

// Needs the paused status. A downloader that refuses to resume is passed over for the next one,
// and the call still returns true.
bool NetworkDataDownloaderWrapper::downloadResume() {
    platform::checkOnMainThread("NetworkDataDownloaderWrapper::downloadResume");
    if (downloadStatus_ != kDownloadPaused) return false;
    auto self = shared_from_this();
    if (index_ >= 0 && index_ < static_cast<int>(downloaders_.size()) &&
        !downloaders_[static_cast<size_t>(index_)]->downloadResume())
        downloadAt(index_ + 1);
    return true;
}

void NetworkDataDownloaderWrapper::cancelDownload() {
    platform::checkOnMainThread("NetworkDataDownloaderWrapper::cancelDownload");
    if (downloadStatus_ != kDownloadConnecting && downloadStatus_ != kDownloadReceiving) return;
    auto self = shared_from_this();
    if (!heldByRegistry()) return;
    for (const auto& downloader : downloaders_) downloader->cancelDownload();
    resetStatus();
    NetworkDataDownloadWrapperManager::removeDownloaderForIdentity(wapperID_);
}

void NetworkDataDownloaderWrapper::stopDownload() {
    platform::checkOnMainThread("NetworkDataDownloaderWrapper::stopDownload");
    if (downloadStatus_ != kDownloadReceiving) return;
    auto self = shared_from_this();
    if (!heldByRegistry()) return;
    // resetStatus() clears the percent, so it is saved and put back: a stopped wrapper still shows
    // how far it came, while a cancelled one shows 0.
    const float percent = downloadPercent_;
    resetStatus();
    downloadPercent_ = percent;
    downloadStatus_ = kDownloadStopped;
    for (const auto& downloader : downloaders_) downloader->stopDownload();
    NetworkDataDownloadWrapperManager::removeDownloaderForIdentity(wapperID_);
}

// The factors stay on the jobs, so clearing totalFileSize_ does not change the weights on a
// restart.
void NetworkDataDownloaderWrapper::resetStatus() {
    index_ = 0;
    completePercent_ = 0;
    totalFileSize_ = 0;
    downloadPercent_ = 0;
    downloadStatus_ = kDownloadIdle;
}
