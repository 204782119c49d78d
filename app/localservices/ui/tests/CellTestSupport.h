#pragma once
// Icons for the cell tests: one-pixel pictures of a known colour in the web bundle, the
// image cache or the activity folder, and a fake network for the icon downloads.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/localservices/UpdateService.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/uikit/media/testing/ScopedImageFetcher.h"
#include "app/web/WebPagesState.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Image.h"

inline std::vector<uint8_t> pngOf(uint32_t rgb, int width = 4, int height = 4) {
    return platform::Image::fromPixels(std::vector<uint32_t>(static_cast<size_t>(width * height), 0xff000000u | rgb),
                                       width, height)
        ->pngData();
}

inline void writeIcon(const std::string& path, uint32_t rgb, int width = 4, int height = 4) {
    auto bytes = pngOf(rgb, width, height);
    ASSERT_TRUE(platform::Files::writeFileAtomically(path, bytes.data(), bytes.size())) << path;
}

inline void putBundleIcon(const std::string& iconPath, uint32_t rgb) {
    writeIcon(platform::Files::join(WebPagesState::webWorkSpacePath(), iconPath), rgb);
}

inline void putCachedIcon(const std::string& link, uint32_t rgb) {
    writeIcon(platform::Files::join(platform::Files::cachesDirectory(), ImageUtils::cacheFileNameForUrl(link)), rgb);
}

inline void putActivityIcon(int n, uint32_t rgb) {
    writeIcon(platform::Files::join(UpdateService::activityFolderPath(), "activity/" + std::to_string(n) + ".png"),
              rgb);
}

// The colour of an icon (its top-left pixel), or 0 for none.
inline uint32_t colourOf(const std::shared_ptr<platform::Image>& image) {
    return image ? image->pixelAt(0, 0) & 0xffffffu : 0;
}

// Answers icon links from a table (a link not in it: 404). With `hold` set, each fetch
// waits until released, so tests can see how many run at once.
class FakeIconNetwork {
public:
    FakeIconNetwork() {
        fetcher_.emplace([this](const std::string& url, platform::Duration) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++fetches_[url];
            ++running_;
            most_ = std::max(most_, running_);
            changed_.notify_all();
            changed_.wait(lock, [this] { return !hold_; });
            --running_;
            auto it = answers_.find(url);
            if (it == answers_.end()) return ImageFetchResult{404, {}};
            return it->second;
        });
    }
    ~FakeIconNetwork() { release(); }
    void answer(const std::string& url, int status, uint32_t rgb) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[url] = ImageFetchResult{status, pngOf(rgb)};
    }
    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = true;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }
    int fetches(const std::string& url) {
        std::lock_guard<std::mutex> lock(mutex_);
        return fetches_[url];
    }
    int running() {
        std::lock_guard<std::mutex> lock(mutex_);
        return running_;
    }
    int mostAtOnce() {
        std::lock_guard<std::mutex> lock(mutex_);
        return most_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, ImageFetchResult> answers_;
    std::map<std::string, int> fetches_;
    int running_ = 0, most_ = 0;
    bool hold_ = false;
    std::optional<ScopedImageFetcher> fetcher_;  // last: it goes first, while the table is still there
};
