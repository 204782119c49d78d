/*
 * Describes the download of one skin package and manages package folders on disk. The constructor
 * fills the job's fields from the skin, with the target file in the download folder. unpack()
 * turns an archive into a skin folder beside it, going through a staging folder so that an
 * existing skin is replaced only after the new one has passed the checks. removeSkinFolder()
 * deletes such a folder again.
 */
#include "app/uikit/skinpage/SkinDataDownloadJob.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/skin/ZVSkinInfo.h"
#include "platform/base/Log.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ZipReader.h"

namespace fs = std::filesystem;

namespace {

// "a/b/red.zip" gives "red.zip", a string without a slash comes back whole, and one ending in a
// slash gives an empty name.
std::string lastPathComponent(const std::string& url) {
    const auto slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// The folder resolved through links and "..", as far as it exists.
fs::path resolvedSkinPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    // An empty path stands for failure, which removeSkinFolder() takes as a reason to refuse.
    return ec ? fs::path() : p;
}

}  // namespace

SkinDataDownloadJob::SkinDataDownloadJob(std::shared_ptr<ZVSkinInfo> skin) : skin_(std::move(skin)) {
    // The skin must not be null, as it is dereferenced here at once.
    identity = identityForSkin(*skin_);
    downloadType = 1;
    size = 0;
    url = skin_->resourceURL;
    targetPath = ZVDialerResourceManager::downloadSkinPath() + "/" + lastPathComponent(skin_->resourceURL);
    errorMessage = platform::L("Network connection failed for downloading package") + ": " + skin_->name;
}

std::shared_ptr<SkinDataDownloadJob> SkinDataDownloadJob::initWithSkin(std::shared_ptr<ZVSkinInfo> skin) {
    return std::make_shared<SkinDataDownloadJob>(std::move(skin));
}

std::string SkinDataDownloadJob::identityForSkin(const ZVSkinInfo& skin) { return kIdentityPrefix + skin.skinID; }

bool SkinDataDownloadJob::removeSkinFolder(const std::string& skinDir) {
    if (skinDir.empty()) return false;
    const fs::path root = resolvedSkinPath(ZVDialerResourceManager::downloadSkinPath());
    const fs::path dir = resolvedSkinPath(skinDir);
    // Only a direct child of the download folder may go: root/red passes, while root itself and
    // root/red/x have another parent and are refused. Both sides are resolved first so that they
    // compare in the same form.
    if (root.empty() || dir.empty() || dir.parent_path() != root) return false;
    std::error_code ec;
    fs::remove_all(dir, ec);
    // A folder that does not exist counts as removed, since remove_all reports no error for it.
    return !ec;
}

bool SkinDataDownloadJob::unpack(const std::string& archivePath) const {
    const fs::path archive(archivePath);
    const std::string folderName = archive.stem().string();
    const fs::path skinRoot = archive.parent_path();
    // Placed beside the target so that the later rename stays within one parent folder. mkdtemp
    // overwrites the X characters in this string with the name it made.
    std::string stagingTemplate = (skinRoot / ".staging-XXXXXX").string();
    if (folderName.empty() || !::mkdtemp(stagingTemplate.data())) return false;
    const fs::path staging(stagingTemplate);
    std::error_code ec;
    // Every failure once the staging folder exists goes through here, so it is logged and the
    // folder is cleared away.
    auto refuse = [&](const char* why) {
        platform::logf(platform::LogLevel::Warning, "skin package %s refused: %s\n", folderName.c_str(), why);
        fs::remove_all(staging, ec);
        return false;
    };
    std::string error;
    if (!platform::ZipReader::extract(archivePath, staging.string(), &error)) return refuse(error.c_str());
    // Exactly the package's own folder, holding its description.
    const fs::path unpacked = staging / folderName;
    size_t topLevel = 0;
    for (const auto& entry : fs::directory_iterator(staging, ec)) {
        (void)entry;
        ++topLevel;
    }
    // For red.zip the only entry must be a real folder named "red". symlink_status does not follow
    // links, so a link of that name fails, and an error while listing is caught here too.
    if (ec || topLevel != 1 || !fs::is_directory(fs::symlink_status(unpacked)))
        return refuse("it must hold its own folder and nothing else");
    if (!fs::is_regular_file(fs::symlink_status(unpacked / "info.plist"))) return refuse("it has no info.plist");
    const fs::path target = skinRoot / folderName;
    // The old folder goes first because rename cannot replace a directory that has content.
    fs::remove_all(target, ec);
    fs::rename(unpacked, target, ec);
    if (ec) return refuse("it cannot be moved into place");
    // The skin is in place by now, so the result is true whether or not this clean-up succeeds.
    fs::remove_all(staging, ec);
    return true;
}
