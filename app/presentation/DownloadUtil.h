#pragma once
// Fetches the resources a toast needs before it may show: a picture, or a zip package
// unpacked into the folder named by the toast id. One download at a time, process-wide;
// a request while one runs is dropped (the next lookup of the toast asks again).
//
// Names come from the rule file, so they are checked: a toast id of letters, digits,
// "_" and "-" only, and an ending from a short list of picture and archive endings.
// Everything written or deleted stays inside the storage folder.
#include <functional>
#include <memory>
#include <optional>
#include <string>

class PresentToast;

class DownloadUtil {
public:
    using Block = std::function<void(bool success, const std::string& path, const std::string& name)>;

    // The picture downloads on Wi-Fi or a mobile network, the package on Wi-Fi only.
    static void prepareMessageContentForImage(const std::shared_ptr<PresentToast>& toast);
    static void prepareMessageContentForFile(const std::shared_ptr<PresentToast>& toast);
    static void prepareMessageContentUrlAndIsImageWithBlock(const std::shared_ptr<PresentToast>& toast,
                                                            const std::string& url, bool isImage, Block block);
    // Toast id followed by the URL's text from its last "."; nothing when the id or the
    // ending is not acceptable.
    static std::optional<std::string> generateFileNameAnd(const std::string& toastId, const std::string& url);
    // A GET of the URL streamed into the file; the outcome arrives on the main queue.
    static void getFileFromNetworkAndWithBlockWithSuccessFailure(const std::string& url, const std::string& filePath,
                                                                 std::function<void()> success,
                                                                 std::function<void()> failure);
    // Removes the file or folder; errors are ignored.
    static void clearResource(const std::string& path);

    static bool isValidToastId(const std::string& toastId);
    // Whether a resource download is running.
    static bool isDownloading();
    // Tests: forget a running download.
    static void resetForTesting();

    // Largest resource accepted.
    static constexpr std::size_t kMaxResourceBytes = 64u * 1024 * 1024;
};
