#pragma once
// Loads the rule file at start-up and fetches newer ones from the configuration service,
// at most once per check interval and only on the connection the rules allow.
//
// A download lands in "presentation_ios.tmp" and replaces the stored file only when it
// reads as a rule file with a strategy; otherwise the stored file and the loaded set
// stay. One download at a time: a check or download while one runs is dropped.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GlobalStrategy;
class PresentToast;

class PresentConfigUpdater : public std::enable_shared_from_this<PresentConfigUpdater> {
public:
    using Loaded =
        std::function<void(bool replaced, std::shared_ptr<GlobalStrategy>, std::vector<std::shared_ptr<PresentToast>>)>;

    // Local load, then an update check.
    void loadLocalConfigAndUpdate();
    // Gated update check.
    void checkRemoteConfig();
    // The gates: connection, initial quiet days, check interval.
    bool canUpdate();
    // Unconditional download and load.
    void fetchRemoteConfig();
    void loadNewConfig();
    // Download only; the block is told whether the stored file was replaced.
    void onlyDownloadConfigFileWithBlock(std::function<void(bool)> block);
    // The download with the token; `loaded` gets the read rules when the file was replaced.
    void downloadConfigFileWithTokenWithBlock(const std::optional<std::string>& token, Loaded loaded);
    // Storage folder + "/presentation_ios.tmp".
    std::string filePath() const;
    static uint64_t fileSizeForPath(const std::string& path);

    bool isDownloading() const { return downloading_; }
    // Largest rule file accepted.
    static constexpr std::size_t kMaxConfigBytes = 8u * 1024 * 1024;

private:
    bool downloading_ = false;
};
