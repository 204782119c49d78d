/*
 * Fetches the picture or archive that belongs to a toast into the storage folder and records it on
 * the toast once it is complete. Both kinds go through one shared step that checks the network,
 * builds the file name from the toast's id and lets a single download run at a time. The result
 * comes back through a block: a picture is recorded as it is, while an archive is first unpacked
 * into a staging folder and then renamed. A failed attempt removes its leftovers and records
 * nothing.
 */
#include "app/presentation/DownloadUtil.h"

#include <array>

#include "app/foundation/FileUtils.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/PelhamText.h"
#include "app/presentation/PresentToast.h"
#include "app/presentation/PresentTransfer.h"
#include "app/presentation/PresentationSystem.h"
#include "platform/foundation/Files.h"

namespace {

// Shared by pictures and archives, so either kind holds up the other.
bool g_downloading = false;  // main thread only

constexpr std::array<const char*, 8> kEndings = {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp", ".zip", ".apng"};

}  // namespace

// The id becomes a file name and a folder name, so dots and path separators are refused along with
// everything else outside this set. An id of 128 characters passes, one of 129 does not.
bool DownloadUtil::isValidToastId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (char c : id) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool DownloadUtil::isDownloading() { return g_downloading; }
void DownloadUtil::resetForTesting() { g_downloading = false; }

// The ending runs from the last dot to the end of the URL and is compared in lower case but kept
// as written: id "t1" with "a.PNG" gives "t1.PNG". With "a.png?v=2" the ending is ".png?v=2",
// which is not on the list, so there is no name.
std::optional<std::string> DownloadUtil::generateFileNameAnd(const std::string& toastId, const std::string& url) {
    if (!isValidToastId(toastId)) return std::nullopt;
    const auto dot = url.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string ending = url.substr(dot);
    const std::string lower = pelham_text::lowercase(ending);
    for (const char* allowed : kEndings)
        if (lower == allowed) return toastId + ending;
    return std::nullopt;
}

void DownloadUtil::clearResource(const std::string& path) {
    if (!path.empty()) platform::Files::remove(path);
}

void DownloadUtil::getFileFromNetworkAndWithBlockWithSuccessFailure(const std::string& url, const std::string& filePath,
                                                                    std::function<void()> success,
                                                                    std::function<void()> failure) {
    platform::HttpRequest request;
    request.url = url;
    // The size limit goes along with the request. Exactly one of the two callbacks is chosen per
    // response, and an error text is logged if there is one.
    present_transfer::getToFile(
        std::move(request), filePath, kMaxResourceBytes,
        [success = std::move(success), failure = std::move(failure)](const platform::HttpResponse& response) {
            if (response.succeeded()) {
                if (success) success();
            } else {
                if (!response.error.empty()) pelham_log::write(response.error);
                if (failure) failure();
            }
        });
}

// The block runs only for a download that was started. With no toast, no suitable network, another
// download running or a refused name, the method returns without calling it, so callers must not
// wait for an answer.
void DownloadUtil::prepareMessageContentUrlAndIsImageWithBlock(const std::shared_ptr<PresentToast>& toast,
                                                               const std::string& url, bool isImage, Block block) {
    if (!toast) return;
    auto system = PresentationSystem::sharedInstance();
    const NetworkState state = system->getNetworkState();
    // Pictures may use either connection; archives wait for Wi-Fi.
    const bool allowed = isImage ? (state.wifiConnected || state.mobileConnected) : state.wifiConnected;
    // A request made during another download is dropped, not queued; the caller has to ask again
    // later.
    if (!allowed || g_downloading) return;
    const std::string folder = system->storagePath();
    auto name = generateFileNameAnd(toast->toastId, url);
    if (folder.empty() || !name) {
        pelham_log::write("resource of toast refused: unacceptable id or file ending");
        return;
    }
    const std::string path = platform::Files::join(folder, *name);
    // A file left from an earlier run has the same name, so it is removed before the new one is
    // written.
    if (platform::Files::exists(path)) clearResource(path);
    g_downloading = true;
    auto finish = [block, path, name = *name](bool ok) {
        // The flag is cleared before the block is called, so the block itself can start the next
        // download. Success and failure both pass through here, which keeps a failed transfer from
        // blocking later ones.
        g_downloading = false;
        if (block) block(ok, path, name);
    };
    getFileFromNetworkAndWithBlockWithSuccessFailure(
        url, path, [finish] { finish(true); }, [finish] { finish(false); });
}

void DownloadUtil::prepareMessageContentForImage(const std::shared_ptr<PresentToast>& toast) {
    if (!toast || !toast->imageUrl) return;
    prepareMessageContentUrlAndIsImageWithBlock(toast, *toast->imageUrl, true,
                                                [toast](bool ok, const std::string& path, const std::string& name) {
                                                    if (ok) {
                                                        pelham_log::write("图片下载成功");
                                                        // Records the bare file name, not the full path, so
                                                        // the record stays relative to the storage folder.
                                                        toast->setImagePath(name);
                                                    } else {
                                                        pelham_log::write("图片下载失败");
                                                        clearResource(path);
                                                    }
                                                });
}

// The callback holds the toast, which therefore lives until the archive has been unpacked and
// recorded.
void DownloadUtil::prepareMessageContentForFile(const std::shared_ptr<PresentToast>& toast) {
    if (!toast || !toast->autoDownloadUrl) return;
    prepareMessageContentUrlAndIsImageWithBlock(
        toast, *toast->autoDownloadUrl, false, [toast](bool ok, const std::string& path, const std::string&) {
            if (!ok) {
                pelham_log::write("文件下载失败");
                clearResource(path);
                return;
            }
            pelham_log::write("文件下载成功");
            const std::string folder = PresentationSystem::sharedInstance()->storagePath();
            if (folder.empty()) return;
            // Unpack beside the destination and rename on success, so that a refused or
            // broken archive leaves neither a partial folder nor a record.
            const std::string destination = platform::Files::join(folder, toast->toastId);
            // A valid id contains no dot, so this name cannot match the folder of another toast.
            const std::string staging = platform::Files::join(folder, "." + toast->toastId + ".unpacking");
            // Clears what an interrupted unpacking may have left, so old files do not mix with the
            // new ones.
            clearResource(staging);
            const bool unpacked = FileUtils::unzipFileToFile(path, staging);
            // The archive is no longer needed after this attempt, whether or not it could be
            // unpacked.
            clearResource(path);
            if (!unpacked) {
                pelham_log::write("解压失败");
                clearResource(staging);
                return;
            }
            // Archives made on macOS can carry this extra metadata folder; it is removed before
            // the rename so that it never reaches the destination.
            clearResource(platform::Files::join(staging, "__MACOSX"));
            // The previous folder is given up only now, after the new one is fully unpacked, so a
            // broken archive leaves the old content in place.
            clearResource(destination);
            if (!platform::Files::moveItem(staging, destination)) {
                pelham_log::write("解压失败");
                clearResource(staging);
                return;
            }
            // Comes last, so the toast names a folder only when the rename has succeeded. The id
            // is also the folder's name inside the storage folder.
            toast->setDownloadFilePath(toast->toastId);
        });
}
