#pragma once
// The registry of download wrappers, keyed by wrapper id, for the life of the process.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

class NetworkDataDownloaderWrapper;
class NetworkDownloaderJob;

class NetworkDataDownloadWrapperManager {
public:
    // The wrapper kept under the job's identity, or a new one for this job alone.
    static std::shared_ptr<NetworkDataDownloaderWrapper> downloaderForJob(
        const std::shared_ptr<NetworkDownloaderJob>& job);
    // The wrapper kept under `identity`, or a new one for the jobs kept under it.
    static std::shared_ptr<NetworkDataDownloaderWrapper> downloaderForJobsIdentity(
        const std::vector<std::shared_ptr<NetworkDownloaderJob>>& jobs, const std::string& identity);
    // Null for an absent or empty id.
    static std::shared_ptr<NetworkDataDownloaderWrapper> downloaderForIdentity(const std::string& identity);
    static bool downloaderForWrappID(const std::string& identity);
    // A copy of the kept ids: removing wrappers while walking it is safe.
    static std::vector<std::string> identities();
    // Forgets the wrapper and clears the delegate of each of its downloaders.
    static void removeDownloaderForIdentity(const std::string& identity);
    static void removeAllForTesting();
};
