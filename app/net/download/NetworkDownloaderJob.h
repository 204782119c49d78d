#pragma once
// One file to download. Features that download make subclasses and override the hooks.
#include <cstdint>
#include <optional>
#include <string>

class NetworkDownloaderJob {
public:
    virtual ~NetworkDownloaderJob() = default;

    // Key of the job: the downloader registry keys downloaders by it, and a wrapper made
    // for this job alone uses it as its id.
    std::string identity;
    // Expected size; only the job's weight inside a wrapper (0 counts as 1).
    float size = 0;
    // The job's share of its wrapper's progress, set by the wrapper.
    float factor = 0;
    std::string url;
    // Absolute path the finished file goes to; a name ending in ".zip" is unpacked into
    // the folder that holds it instead.
    std::string targetPath;
    // The partial file: set by the downloader to targetPath + ".tmp".
    std::string tmpTargetPath;
    // 0 data packages, 1 skins; only counted by the registry.
    int downloadType = 0;
    // Shown to the user when the download fails; empty for none.
    std::string errorMessage;
    // Lower-case hex SHA-256 the downloaded file must have; a file that differs fails
    // before it is moved or unpacked.
    std::optional<std::string> expectedSha256;
    // The most bytes the file may have; 0: the cap of its kind (maxBytesOfType).
    int64_t maxBytes = 0;

    // Data packages up to 128 MiB, skins up to 32 MiB.
    static int64_t maxBytesOfType(int downloadType) { return downloadType == 1 ? 32ll << 20 : 128ll << 20; }
    int64_t byteCap() const { return maxBytes > 0 ? maxBytes : maxBytesOfType(downloadType); }

    // True when the job needs no preparation.
    virtual bool readyForDownload() { return true; }
    // Runs the preparation on a background thread; false fails the download.
    virtual bool prepare() { return true; }
    // Called on the main thread once the file is in place, before completion is reported.
    virtual void successDown() {}
    // Installs a finished ".zip" package (at targetPath) on a background thread; false
    // fails the download. By default every entry goes into the folder that holds it.
    [[nodiscard]] virtual bool unpack(const std::string& archivePath) const;
};
