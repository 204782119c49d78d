/*
 * Loads images from the caches, documents and resources folders, from plain paths and from URLs,
 * and adds colour parsing and drawing helpers. Each download passes through fetch, which picks the
 * replaceable fetcher or the application's client and enforces the size cap. Names relative to a
 * folder are resolved with Files::pathInside before any file is touched. The cache works in two
 * steps: saveImageToFileWithUrl stores the bytes under a name the caller gives, and the getters
 * decode them later. Failures come back as nullptr, false or the default colour.
 */
#include "app/uikit/media/ImageUtils.h"
#include "app/uikit/media/testing/ScopedImageFetcher.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "app/net/NetworkUtility.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/base/Mutex.h"

using platform::Color;
using platform::Files;
using platform::Image;

namespace {
platform::Mutex g_fetcherMutex;
// Empty means networkFetch is used.
ImageFetcher g_fetcher GUARDED_BY(g_fetcherMutex);

// The application's own client: a GET that ignores local caches, capped in size.
ImageFetchResult networkFetch(const std::string& url, platform::Duration timeout) {
    platform::HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    request.headers.set("Cache-Control", "no-cache");
    request.maxBodyBytes = ImageUtils::kMaxDownloadBytes;
    platform::HttpResponse response;
    auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);
    // No body becomes the default result, whose status 0 callers read as no response.
    if (!body) return {};
    return {response.status, std::vector<uint8_t>(body->begin(), body->end())};
}

ImageFetchResult fetch(const std::string& url, platform::Duration timeout) {
    // The fetcher is copied under the lock and called outside it, so a slow download holds up
    // neither other downloads nor an exchange of the fetcher.
    ImageFetcher f;
    {
        platform::MutexLock lock(g_fetcherMutex);
        f = g_fetcher ? g_fetcher : networkFetch;
    }
    ImageFetchResult r = f(url, timeout);
    // This check also covers a replaced fetcher, which need not know the cap. A body of exactly
    // kMaxDownloadBytes still passes.
    if (r.body.size() > ImageUtils::kMaxDownloadBytes) return {};  // refused, as no answer
    return r;
}

std::shared_ptr<Image> imageInFolder(const std::string& folder, const std::string& name) {
    // A name from outside never leaves its folder.
    auto path = Files::pathInside(folder, name);
    if (!path) return nullptr;
    return Image::imageWithContentsOfFile(*path);
}
}  // namespace

// Declared for tests in testing/ScopedImageFetcher.h.
ImageFetcher image_utils::exchangeFetcherForTesting(ImageFetcher fetcher) {
    platform::MutexLock lock(g_fetcherMutex);
    // After the swap the parameter holds the previous fetcher, which is what the caller needs to
    // restore it.
    std::swap(g_fetcher, fetcher);
    return fetcher;
}

// The same URL gives the same name each time, which is what lets getImageFromLocalWithUrl find a
// file saved earlier. That works only if the saver passed this name as fileName. The hashed form
// is 64 hex characters, well below the 255 limit.
std::string ImageUtils::cacheFileNameForUrl(const std::string& url) {
    std::string encoded = platform::text::percentEncode(url);
    if (encoded.size() <= 255) return encoded;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(url.data()), url.size(), digest);
    return platform::text::hexLower(digest, sizeof digest);
}

bool ImageUtils::saveImageToFileWithUrl(const std::string& fileName, const std::string& url) {
    auto path = Files::pathInside(Files::cachesDirectory(), fileName);
    if (!path) return false;
    // An existing file is never refreshed, even if the URL now serves something else. The name is
    // checked before this, so a refused name costs no download.
    if (Files::exists(*path)) return true;
    ImageFetchResult r = fetch(url, kDownloadTimeout);
    if (r.status != 200) return false;
    return Files::writeFileAtomically(*path, r.body.data(), r.body.size());
}

std::shared_ptr<Image> ImageUtils::getImageFromLocalWithUrl(const std::string& url) {
    return getImageFromCacheFile(cacheFileNameForUrl(url));
}

std::shared_ptr<Image> ImageUtils::getImageFromCacheFile(const std::string& fileName) {
    return imageInFolder(Files::cachesDirectory(), fileName);
}

std::shared_ptr<Image> ImageUtils::getImageFromFileName(const std::string& fileName) {
    return imageInFolder(Files::documentsDirectory(), fileName);
}

// The path is used as given, without the folder check of the other loaders.
std::shared_ptr<Image> ImageUtils::getImageFromFilePath(const std::string& path) {
    return Image::imageWithContentsOfFile(path);
}

std::shared_ptr<Image> ImageUtils::getImageFromResource(const std::string& relativePath) {
    auto path = Files::pathInside(Files::resourcesDirectory(), relativePath);
    if (!path) return nullptr;
    return Image::imageWithContentsOfFile(*path);
}

std::shared_ptr<Image> ImageUtils::getImageFromURL(const std::string& url) {
    ImageFetchResult r = fetch(url, kDownloadTimeout);
    // Unlike saveImageToFileWithUrl, this does not ask for status 200: an answer with a non-empty
    // body goes to the decoder, whatever its status.
    if (r.status == 0 || r.body.empty()) return nullptr;
    return Image::imageWithData(r.body);
}

Color ImageUtils::colorFromHexStringAndDefaultColor(const std::optional<std::string>& hex, const Color& defaultColor) {
    if (!hex) return defaultColor;
    // The length is counted in UTF-16 units and includes the leading character, so 7 means six
    // digits and 9 means eight.
    size_t length = platform::text::utf16Length(*hex);
    if (length != 7 && length != 9) return defaultColor;
    // Skip the first character, whatever it is, then scan hexadecimal digits as a scanner
    // does: leading blanks and an optional 0x are passed over, the scan stops at the first
    // other character, and an overflow reads as the largest value.
    std::string rest = platform::text::substringFrom(*hex, 1);
    size_t i = 0;
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    // The prefix is skipped only if a hex digit follows; otherwise the scan reads the 0 and stops
    // at the x. "#0x12FF" has length 7 and reads as 0x12FF, an opaque colour with green 0x12 and
    // blue 0xFF.
    if (rest.size() >= i + 3 && rest[i] == '0' && (rest[i + 1] == 'x' || rest[i + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 2])))
        i += 2;
    uint64_t value = 0;
    for (; i < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i])); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[i])));
        value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10), UINT32_MAX);
    }
    uint32_t v = static_cast<uint32_t>(value);
    // For "#FF8000", 0x00FF8000 - 0x01000000 wraps to 0xFFFF8000: alpha 0xFF, red 0xFF, green
    // 0x80, blue 0. Six characters without a leading hex digit scan as 0 and so give opaque black,
    // not the default colour.
    if (length == 7) v -= 16777216u;  // modulo 2^32: a six-digit value becomes opaque
    return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
            static_cast<float>(v & 0xff) / 255.0f, static_cast<float>((v >> 24) & 0xff) / 255.0f};
}

Color ImageUtils::highlightColor(const Color& c) {
    return {static_cast<float>(c.red) - 0.2f, static_cast<float>(c.green) - 0.2f, static_cast<float>(c.blue) - 0.2f,
            c.alpha};
}

void ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(const Color& color, float fromX, float fromY,
                                                                       float toX, float toY, float width) {
    platform::GraphicsContext* ctx = platform::GraphicsContext::current();
    // Outside a drawing pass there may be no current context, and then nothing is drawn. Otherwise
    // the stroke colour and line width stay set on the context afterwards.
    if (!ctx) return;
    ctx->setStrokeColor(color);
    ctx->setLineWidth(width);
    ctx->beginPath();
    ctx->moveTo(fromX, fromY);
    ctx->lineTo(toX, toY);
    ctx->drawPath(platform::PathDrawingMode::Stroke);
}

void ImageUtils::drawArcRectangleWithContextAndPointTopLeftAndPointBottomRightAndRadius(platform::GraphicsContext& ctx,
                                                                                        platform::Point topLeft,
                                                                                        platform::Point bottomRight,
                                                                                        int radius) {
    float x1 = static_cast<float>(topLeft.x), y1 = static_cast<float>(topLeft.y);
    float x2 = static_cast<float>(bottomRight.x), y2 = static_cast<float>(bottomRight.y);
    float r = static_cast<float>(radius);
    // The path starts on the top edge, just right of the top-left corner, and runs down the left
    // side, along the bottom and up the right side. Each arc call also adds the straight edge
    // leading to it, and closePath draws the top edge. For (0,0) to (100,40) with radius 10 it
    // starts at (10,0) and the first arc ends at (0,10). The radius should not exceed half the
    // shorter side, or the arcs overlap. Fill and stroke use the colours already set on the
    // context.
    ctx.beginPath();
    ctx.moveTo(x1 + r, y1);
    ctx.addArcToPoint(x1, y1, x1, y1 + r, r);
    ctx.addArcToPoint(x1, y2, x1 + r, y2, r);
    ctx.addArcToPoint(x2, y2, x2, y2 - r, r);
    ctx.addArcToPoint(x2, y1, x2 - r, y1, r);
    ctx.closePath();
    ctx.drawPath(platform::PathDrawingMode::FillStroke);
}

std::shared_ptr<Image> ImageUtils::createImageWithColor(const Color& color) {
    // Scale 1 makes this exactly one pixel whatever the screen, and the non-opaque context keeps
    // the colour's alpha.
    platform::ImageContext::begin({1, 1}, false, 1);
    platform::GraphicsContext::current()->setFillColor(color);
    platform::GraphicsContext::current()->fillRect({0, 0, 1, 1});
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return image;
}
