#pragma once
// The download of one skin package for the shared downloader: the archive goes to
// "Skin/<name>.zip" and is installed as the folder "Skin/<name>". It unpacks into a
// staging folder inside "Skin" first and moves into place only when the archive holds
// exactly that one folder with an "info.plist" in it, so a package never writes outside
// its own folder or over another skin.
#include <memory>
#include <string>

#include "app/net/download/NetworkDownloaderJob.h"

class ZVSkinInfo;

class SkinDataDownloadJob : public NetworkDownloaderJob {
public:
    static constexpr const char* kIdentityPrefix = "SKIN_";

    explicit SkinDataDownloadJob(std::shared_ptr<ZVSkinInfo> skin);
    static std::shared_ptr<SkinDataDownloadJob> initWithSkin(std::shared_ptr<ZVSkinInfo> skin);
    // "SKIN_" followed by the skin id.
    static std::string identityForSkin(const ZVSkinInfo& skin);

    const std::shared_ptr<ZVSkinInfo>& skin() const { return skin_; }

    [[nodiscard]] bool unpack(const std::string& archivePath) const override;

    // Removes a skin's folder, but only a folder directly inside "Skin" (after resolving
    // links and ".."); false when it is elsewhere or cannot be removed.
    [[nodiscard]] static bool removeSkinFolder(const std::string& skinDir);

private:
    const std::shared_ptr<ZVSkinInfo> skin_;
};
