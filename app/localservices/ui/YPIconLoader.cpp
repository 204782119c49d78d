/*
 * Finds icons in the web bundle or the image cache and downloads missing ones on a few serial
 * queues. A request is noted in waiters_ and its link queued in pending_; a lane takes links until
 * none are left and posts each result to the main thread. The lock covers only what the lanes
 * share, so waiters_ relies on fetch and finished staying on the main thread.
 */
#include "app/localservices/ui/YPIconLoader.h"

#include "app/localservices/IndexItems.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/Image.h"

namespace {
// A download still running when the process exits gets this long to finish.
constexpr platform::Duration kIconExitWait{2};
}  // namespace

std::shared_ptr<platform::Image> YPIcons::bundleImage(const std::optional<std::string>& iconPath) {
    auto file = LocalServicesFiles::iconFile(iconPath);
    if (!file) return nullptr;
    return ImageUtils::getImageFromFilePath(*file);
}

std::shared_ptr<platform::Image> YPIcons::cachedImage(const std::string& link) {
    if (link.empty()) return nullptr;
    return ImageUtils::getImageFromLocalWithUrl(link);
}

YPIconDownloads& YPIconDownloads::shared() {
    // Never destroyed: a lane may still be running when the process exits.
    static auto* pool = new YPIconDownloads();
    return *pool;
}

YPIconDownloads::YPIconDownloads() {
    for (size_t i = 0; i < kLanes; ++i) {
        lanes_[i] = platform::Queue::serial("localservices.icons." + std::to_string(i));
        lanes_[i]->finishBeforeExit(kIconExitWait);
    }
}

void YPIconDownloads::fetch(const std::string& link, Done done) {
    auto [it, fresh] = waiters_.try_emplace(link);
    it->second.push_back(std::move(done));
    if (!fresh) return;
    std::optional<size_t> freeLane;
    {
        platform::MutexLock lock(mutex_);
        pending_.push_back(link);
        for (size_t i = 0; i < kLanes && !freeLane; ++i)
            if (!laneBusy_[i]) {
                laneBusy_[i] = true;
                freeLane = i;
            }
    }
    if (freeLane) lanes_[*freeLane]->async([this, lane = *freeLane] { drain(lane); });
}

void YPIconDownloads::drain(size_t lane) {
    for (;;) {
        std::string link;
        {
            platform::MutexLock lock(mutex_);
            // The check and the clearing of the flag happen under the lock that fetch holds while
            // it queues. So either this lane sees a new link, or fetch sees the lane free and
            // starts it again.
            if (pending_.empty() || platform::Queue::exitBegun()) {
                laneBusy_[lane] = false;
                return;
            }
            link = std::move(pending_.front());
            pending_.pop_front();
        }
        // Runs without the lock, so a slow download blocks neither fetch nor the other lanes.
        const bool cached = ImageUtils::saveImageToFileWithUrl(ImageUtils::cacheFileNameForUrl(link), link);
        platform::runOnMain([this, link, cached] { finished(link, cached); });
    }
}

void YPIconDownloads::finished(const std::string& link, bool cached) {
    auto it = waiters_.find(link);
    if (it == waiters_.end()) return;
    auto done = std::move(it->second);
    // Erased before the callbacks run, so one that asks for the same link again starts a new
    // download.
    waiters_.erase(it);
    for (auto& d : done) d(cached);
}

std::shared_ptr<platform::Image> ypCachedIconOrFetch(const std::string& link, std::function<void()> arrived) {
    if (link.empty()) return nullptr;
    if (auto image = YPIcons::cachedImage(link)) return image;
    YPIconDownloads::shared().fetch(link, [arrived = std::move(arrived)](bool cached) {
        if (cached) arrived();
    });
    return nullptr;
}
