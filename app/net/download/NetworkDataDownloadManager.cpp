/*
 * Keeps one shared downloader per job identity in a map that every function here reaches through
 * the same accessor. Asking by job finds or creates an entry, asking by identity only looks. A
 * downloader takes itself out through removeDownloaderForIdentity when it ends, so an entry stands
 * for a transfer that is new, running, paused or stopped.
 */
#include "app/net/download/NetworkDataDownloadManager.h"

#include <map>

#include "platform/dispatch/SequenceChecker.h"
#include "app/net/download/NetworkDataDownloader.h"

namespace {
std::map<std::string, std::shared_ptr<NetworkDataDownloader>>& downloaders() {
    // Allocated once and never deleted, so no downloader is destroyed by static destructors at
    // process exit.
    static auto* map = new std::map<std::string, std::shared_ptr<NetworkDataDownloader>>();
    return *map;
}
}  // namespace

std::shared_ptr<NetworkDataDownloader> NetworkDataDownloadManager::downloaderForJob(
    const std::shared_ptr<NetworkDownloaderJob>& job) {
    platform::checkOnMainThread("NetworkDataDownloadManager::downloaderForJob");
    if (!job) return nullptr;
    auto& map = downloaders();
    auto it = map.find(job->identity);
    // The first job kept under an identity wins: a later job with the same identity gets this
    // downloader, and its own fields are not looked at.
    if (it != map.end()) return it->second;
    auto downloader = std::make_shared<NetworkDataDownloader>(job);
    map[job->identity] = downloader;
    return downloader;
}

std::shared_ptr<NetworkDataDownloader> NetworkDataDownloadManager::downloaderForIdentity(const std::string& identity) {
    platform::checkOnMainThread("NetworkDataDownloadManager::downloaderForIdentity");
    if (identity.empty()) return nullptr;
    auto it = downloaders().find(identity);
    return it == downloaders().end() ? nullptr : it->second;
}

bool NetworkDataDownloadManager::downloaderForJobIdentity(const std::string& identity) {
    return downloaderForIdentity(identity) != nullptr;
}

void NetworkDataDownloadManager::removeDownloaderForIdentity(const std::string& identity) {
    platform::checkOnMainThread("NetworkDataDownloadManager::removeDownloaderForIdentity");
    if (identity.empty()) return;
    // Released after the map no longer holds it: its reset may reach this registry.
    std::shared_ptr<NetworkDataDownloader> removed;
    auto it = downloaders().find(identity);
    if (it == downloaders().end()) return;
    removed = std::move(it->second);
    downloaders().erase(it);
}

int NetworkDataDownloadManager::countForDownloadingItems(int downloadType) {
    platform::checkOnMainThread("NetworkDataDownloadManager::countForDownloadingItems");
    int count = 0;
    for (const auto& [identity, downloader] : downloaders()) {
        // A paused or retrying downloader is not counted, although it is still kept here.
        const int status = downloader->downloadStatus();
        if (downloader->job()->downloadType == downloadType &&
            (status == kDownloadConnecting || status == kDownloadReceiving))
            ++count;
    }
    return count;
}

void NetworkDataDownloadManager::removeAllForTesting() {
    // The entries die with `old` at the end of the function, after the registry is already empty.
    auto old = std::move(downloaders());
    downloaders().clear();
}
