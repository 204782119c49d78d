#pragma once
// Where the home-page cells find their icons: a picture inside the downloaded web bundle,
// the image cache file of the icon link, or a download of the link. Downloads go through
// one pool that every home-page cell shares: at most four run at once, a link is fetched
// once however many cells ask for it, and only a 200 answer is written to the cache.
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

namespace platform {
class Image;
class Queue;
}  // namespace platform

namespace YPIcons {
// The picture an entry's icon path names inside the web bundle; none when the path is
// empty, missing or would leave the bundle.
std::shared_ptr<platform::Image> bundleImage(const std::optional<std::string>& iconPath);
// The image cache file of a link; none when it is not there.
std::shared_ptr<platform::Image> cachedImage(const std::string& link);
}  // namespace YPIcons

class YPIconDownloads {
public:
    static constexpr size_t kLanes = 4;
    using Done = std::function<void(bool cached)>;

    static YPIconDownloads& shared();

    // Main thread. Downloads the link into the image cache unless its download is already
    // queued or running; `done` runs on the main thread with whether the cache file is
    // there afterwards. A failed link is tried again at the next request.
    void fetch(const std::string& link, Done done);
    // Main thread: links asked for and not yet answered.
    size_t waitingLinks() const { return waiters_.size(); }

private:
    YPIconDownloads();
    void drain(size_t lane);
    void finished(const std::string& link, bool cached);

    platform::Mutex mutex_;
    std::deque<std::string> pending_ GUARDED_BY(mutex_);
    std::array<bool, kLanes> laneBusy_ GUARDED_BY(mutex_){};
    std::array<std::shared_ptr<platform::Queue>, kLanes> lanes_;
    // Main thread only.
    std::map<std::string, std::vector<Done>> waiters_;
};

// The icon a cell shows for a link once its own pictures gave none: the cache file, or for
// now nothing while the pool downloads the link. `arrived` runs on the main thread when the
// download has written the cache file (the cell then checks it still shows that link).
std::shared_ptr<platform::Image> ypCachedIconOrFetch(const std::string& link, std::function<void()> arrived);
