/*
 * Keeps one wrapper per id, where a wrapper groups the downloaders of one or more jobs. A single
 * job is treated as a list of one under the job's own identity, so both ways of asking share one
 * map. Removal also cuts the link from the group's downloaders back to the wrapper, but does not
 * stop their transfers.
 */
#include "app/net/download/NetworkDataDownloadWrapperManager.h"

#include <map>

#include "platform/dispatch/SequenceChecker.h"
#include "app/net/download/NetworkDataDownloader.h"
#include "app/net/download/NetworkDataDownloaderWrapper.h"
#include "app/net/download/NetworkDownloaderJob.h"

namespace {
std::map<std::string, std::shared_ptr<NetworkDataDownloaderWrapper>>& wrappers() {
    // Never deleted, so wrappers are not torn down by static destructors at process exit.
    static auto* map = new std::map<std::string, std::shared_ptr<NetworkDataDownloaderWrapper>>();
    return *map;
}
}  // namespace

std::shared_ptr<NetworkDataDownloaderWrapper> NetworkDataDownloadWrapperManager::downloaderForJob(
    const std::shared_ptr<NetworkDownloaderJob>& job) {
    if (!job) return nullptr;
    return downloaderForJobsIdentity({job}, job->identity);
}

std::shared_ptr<NetworkDataDownloaderWrapper> NetworkDataDownloadWrapperManager::downloaderForJobsIdentity(
    const std::vector<std::shared_ptr<NetworkDownloaderJob>>& jobs, const std::string& identity) {
    platform::checkOnMainThread("NetworkDataDownloadWrapperManager::downloaderForJobsIdentity");
    auto& map = wrappers();
    auto it = map.find(identity);
    // An id already kept returns its wrapper as it is, and `jobs` is then ignored: a changed list
    // takes effect only after the old wrapper is removed.
    if (it != map.end()) return it->second;
    auto wrapper = NetworkDataDownloaderWrapper::initWithJobsWrapperID(jobs, identity);
    map[identity] = wrapper;
    return wrapper;
}

std::shared_ptr<NetworkDataDownloaderWrapper> NetworkDataDownloadWrapperManager::downloaderForIdentity(
    const std::string& identity) {
    platform::checkOnMainThread("NetworkDataDownloadWrapperManager::downloaderForIdentity");
    if (identity.empty()) return nullptr;
    auto it = wrappers().find(identity);
    return it == wrappers().end() ? nullptr : it->second;
}

bool NetworkDataDownloadWrapperManager::downloaderForWrappID(const std::string& identity) {
    return downloaderForIdentity(identity) != nullptr;
}

std::vector<std::string> NetworkDataDownloadWrapperManager::identities() {
    platform::checkOnMainThread("NetworkDataDownloadWrapperManager::identities");
    std::vector<std::string> ids;
    for (const auto& [id, wrapper] : wrappers()) ids.push_back(id);
    return ids;
}

void NetworkDataDownloadWrapperManager::removeDownloaderForIdentity(const std::string& identity) {
    platform::checkOnMainThread("NetworkDataDownloadWrapperManager::removeDownloaderForIdentity");
    if (identity.empty()) return;
    auto it = wrappers().find(identity);
    if (it == wrappers().end()) return;
    // Holding the wrapper here keeps it alive past the erase, since its list of downloaders is
    // still needed below.
    std::shared_ptr<NetworkDataDownloaderWrapper> removed = std::move(it->second);
    wrappers().erase(it);
    // With an empty delegate, later progress and status events of these downloaders reach nobody.
    for (const auto& downloader : removed->downloaders()) downloader->setDelegate({});
}

void NetworkDataDownloadWrapperManager::removeAllForTesting() {
    // Emptied first, then walked: the loop runs over `old`, not over the live map.
    auto old = std::move(wrappers());
    wrappers().clear();
    for (const auto& [id, wrapper] : old)
        for (const auto& downloader : wrapper->downloaders()) downloader->setDelegate({});
}
