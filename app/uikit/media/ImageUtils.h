#pragma once
// Image and colour helpers of the list cells and pages: a file cache of downloaded images
// named after their URLs, image loading from files, the package and URLs, colours from hex
// strings, and small drawing helpers for the current graphics context.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Duration.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class GraphicsContext;
class Image;
}  // namespace platform

// One synchronous GET as the image helpers need it: status 0 means no response arrived.
struct ImageFetchResult {
    int status = 0;
    std::vector<uint8_t> body;
};
using ImageFetcher = std::function<ImageFetchResult(const std::string& url, platform::Duration timeout)>;

class ImageUtils {
public:
    // Downloads the URL into the caches file of that name unless the file exists already;
    // true when the file is there afterwards. Only a 200 answer is written (atomically).
    [[nodiscard]] static bool saveImageToFileWithUrl(const std::string& fileName, const std::string& url);
    static std::shared_ptr<platform::Image> getImageFromLocalWithUrl(const std::string& url);
    static std::shared_ptr<platform::Image> getImageFromCacheFile(const std::string& fileName);
    static std::shared_ptr<platform::Image> getImageFromFileName(const std::string& fileName);  // in Documents
    static std::shared_ptr<platform::Image> getImageFromFilePath(const std::string& path);
    static std::shared_ptr<platform::Image> getImageFromResource(const std::string& relativePath);
    // Downloads and decodes without caching.
    static std::shared_ptr<platform::Image> getImageFromURL(const std::string& url);

    // The cache file name of a URL: the URL percent-encoded, so that it is one flat name;
    // a URL whose encoded form is longer than a file name may be is named by its SHA-256.
    static std::string cacheFileNameForUrl(const std::string& url);

    // "#RRGGBB" (opaque) or "#AARRGGBB"; other lengths give the default colour.
    static platform::Color colorFromHexStringAndDefaultColor(const std::optional<std::string>& hex,
                                                             const platform::Color& defaultColor);
    // 0.2 darker in red, green and blue, not clamped.
    static platform::Color highlightColor(const platform::Color& color);

    // Drawing into the current graphics context.
    static void drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(const platform::Color& color, float fromX,
                                                                      float fromY, float toX, float toY, float width);
    static void drawArcRectangleWithContextAndPointTopLeftAndPointBottomRightAndRadius(
        platform::GraphicsContext& context, platform::Point topLeft, platform::Point bottomRight, int radius);
    static std::shared_ptr<platform::Image> createImageWithColor(const platform::Color& color);

    // Downloads go through the application's HTTP client (tests: testing/ScopedImageFetcher.h).
    static constexpr platform::Duration kDownloadTimeout{10};
    static constexpr size_t kMaxDownloadBytes = 16u * 1024 * 1024;
};
