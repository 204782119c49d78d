#pragma once
// The registry of single downloaders, keyed by their job's identity, for the life of the
// process. Main thread only.
#include <memory>
#include <string>

class NetworkDataDownloader;
class NetworkDownloaderJob;

class NetworkDataDownloadManager {
public:
    // The downloader kept under the job's identity, or a new one kept under it.
    static std::shared_ptr<NetworkDataDownloader> downloaderForJob(const std::shared_ptr<NetworkDownloaderJob>& job);
    // Null for an absent or empty identity.
    static std::shared_ptr<NetworkDataDownloader> downloaderForIdentity(const std::string& identity);
    static bool downloaderForJobIdentity(const std::string& identity);
    static void removeDownloaderForIdentity(const std::string& identity);
    // Kept downloaders of that job kind that are connecting or receiving.
    static int countForDownloadingItems(int downloadType);
    // Forgets every downloader (tests).
    static void removeAllForTesting();
};
