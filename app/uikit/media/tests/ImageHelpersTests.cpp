/*
 * Exercises the image helpers end to end: colour parsing, cache file names, download and caching,
 * cropping, blurring, masking and drawing. Inputs are drawn in memory as coloured stripes, so
 * expected pixels can be worked out by hand. The cache tests share a fixture that points the
 * device's home directory at a temporary folder and answers downloads from a lambda which records
 * each URL. The last test swaps that lambda for the default client and talks to a local HTTP
 * server instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

#include "app/uikit/media/ImageMask.h"
#include "app/uikit/media/ImageUtility.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/uikit/media/UIImageCutUtils.h"
#include "app/uikit/media/testing/ScopedImageFetcher.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/net/testserver/HttpTestServer.h"

using namespace platform;

namespace {
// An image of vertical stripes: each (width, colour) in turn, 1 point = 1 pixel.
std::shared_ptr<Image> stripes(double height, std::vector<std::pair<double, Color>> parts) {
    // The context needs its full size before any drawing, so the widths are summed first. For 50,
    // 100 and 50 the image is 200 wide and the stripes start at x = 0, 50 and 150.
    double width = 0;
    for (auto& p : parts) width += p.first;
    // Scale 1 makes one point one pixel, so the coordinates given to pixelAt below are the same as
    // the drawing coordinates.
    ImageContext::begin({width, height}, false, 1);
    double x = 0;
    for (auto& [w, c] : parts) {
        GraphicsContext::current()->setFillColor(c);
        GraphicsContext::current()->fillRect({x, 0, w, height});
        x += w;
    }
    // The image has to be taken while the context is still current, that is before end().
    auto img = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return img;
}

// Channels are compared with a small tolerance because values such as 128 / 255 have no exact
// binary form.
void expectColor(const Color& c, double r, double g, double b, double a) {
    EXPECT_NEAR(c.red, r, 1e-6);
    EXPECT_NEAR(c.green, g, 1e-6);
    EXPECT_NEAR(c.blue, b, 1e-6);
    EXPECT_NEAR(c.alpha, a, 1e-6);
}

// Gives each test an empty home directory and a scripted network. The URL chooses the answer:
// "missing" gives a 404, "offline" an empty result, and others the PNG.
class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folders.
        home = std::filesystem::temp_directory_path() / ("image_cache_test_" + std::to_string(::getpid()));
        // A file left from an earlier run with the same id would count as cached and upset the
        // request counts.
        std::filesystem::remove_all(home);
        Device::setHomeDirectory(home.string());
        png = stripes(4, {{4, Color::redColor()}})->pngData();
        // The lambda works on the fixture's own members through this, so it must not be called
        // once the fixture is gone; TearDown removes it first.
        fetcher.emplace([this](const std::string& url, platform::Duration timeout) {
            requests.push_back(url);
            EXPECT_EQ(platform::Duration(10), timeout);
            // The 404 carries a non-empty body on purpose: a check for an empty body alone would
            // let it into the cache.
            if (url.find("missing") != std::string::npos) return ImageFetchResult{404, {'n', 'o'}};
            if (url.find("offline") != std::string::npos) return ImageFetchResult{};
            return ImageFetchResult{200, png};
        });
    }
    void TearDown() override {
        fetcher.reset();
        Device::resetToDefaults();
        std::filesystem::remove_all(home);
    }
    std::filesystem::path home;
    std::vector<uint8_t> png;
    std::vector<std::string> requests;
    std::optional<ScopedImageFetcher> fetcher;
};
}  // namespace

TEST(ImageUtils, ColourFromHexString) {
    Color def{0.1, 0.2, 0.3, 0.4};
    expectColor(ImageUtils::colorFromHexStringAndDefaultColor("#FF0000", def), 1, 0, 0, 1);
    // Eight digits put alpha first: 80 is alpha 128 / 255, then FF, 00, 00 are red, green and
    // blue.
    expectColor(ImageUtils::colorFromHexStringAndDefaultColor("#80FF0000", def), 1, 0, 0, 128 / 255.0);
    expectColor(ImageUtils::colorFromHexStringAndDefaultColor("#00ff00", def), 0, 1, 0, 1);
    expectColor(ImageUtils::colorFromHexStringAndDefaultColor("xFF0000", def), 1, 0, 0, 1);  // any first character
    // A colour needs one leading character plus six or eight digits. This has six characters in
    // all and the next one four, so the default comes back unchanged.
    EXPECT_EQ(ImageUtils::colorFromHexStringAndDefaultColor("FF0000", def), def);
    EXPECT_EQ(ImageUtils::colorFromHexStringAndDefaultColor("#F00", def), def);
    EXPECT_EQ(ImageUtils::colorFromHexStringAndDefaultColor(std::nullopt, def), def);
    expectColor(ImageUtils::colorFromHexStringAndDefaultColor("#GGGGGG", def), 0, 0, 0, 1);    // opaque black
    expectColor(ImageUtils::colorFromHexStringAndDefaultColor("#GGGGGGGG", def), 0, 0, 0, 0);  // transparent
    // The digits are read as one number that stops at the first bad character, not pair by pair:
    // "12ZZZZ" gives 0x12, which lands in the lowest byte, blue.
    expectColor(ImageUtils::colorFromHexStringAndDefaultColor("#12ZZZZ", def), 0, 0, 0x12 / 255.0, 1);
    // Length counts characters, not bytes.
    expectColor(ImageUtils::colorFromHexStringAndDefaultColor("色FF0000", def), 1, 0, 0, 1);
    // Each colour channel drops by 0.2 and alpha stays. The result is not clamped: red goes from
    // 0.1 to -0.1.
    Color h = ImageUtils::highlightColor({0.1, 0.5, 1, 0.8});
    EXPECT_NEAR(h.red, -0.1, 1e-6);
    EXPECT_NEAR(h.green, 0.3, 1e-6);
    EXPECT_NEAR(h.blue, 0.8, 1e-6);
    EXPECT_NEAR(h.alpha, 0.8, 1e-6);
}

TEST(ImageUtils, CacheNamesFitTheFileNameLimit) {
    EXPECT_EQ(ImageUtils::cacheFileNameForUrl("http://a.example/i.png?x=1&y=2"),
              "http%3A%2F%2Fa.example%2Fi.png%3Fx%3D1%26y%3D2");
    // 17 + 300 + 4 = 321 characters, and escaping would make it longer still, beyond the 255 bytes
    // that common file systems allow for a name.
    std::string longUrl = "http://a.example/" + std::string(300, 'p') + ".png";
    std::string name = ImageUtils::cacheFileNameForUrl(longUrl);
    EXPECT_EQ(name.size(), 64u);
    // The two URLs differ only in their last character, so a name made by cutting off the end
    // would collide here.
    EXPECT_NE(name, ImageUtils::cacheFileNameForUrl(longUrl + "2"));
    EXPECT_EQ(name.find('/'), std::string::npos);
}

TEST_F(ImageCacheTest, DownloadsOnceAndOnlyGoodAnswers) {
    std::string url = "http://img.example/a.png";
    std::string name = ImageUtils::cacheFileNameForUrl(url);
    EXPECT_FALSE(ImageUtils::getImageFromLocalWithUrl(url));
    // The file must be stored under cacheFileNameForUrl(url), since the lookup below is given only
    // the URL.
    EXPECT_TRUE(ImageUtils::saveImageToFileWithUrl(name, url));
    EXPECT_TRUE(ImageUtils::saveImageToFileWithUrl(name, url));  // cached: no second request
    EXPECT_EQ(requests.size(), 1u);
    auto img = ImageUtils::getImageFromLocalWithUrl(url);
    ASSERT_TRUE(img);
    // Pixels read as 0xAARRGGBB, so this is opaque red.
    EXPECT_EQ(img->pixelAt(1, 1), 0xffff0000u);

    EXPECT_FALSE(ImageUtils::saveImageToFileWithUrl("missing", "http://img.example/missing.png"));
    EXPECT_FALSE(Files::exists(Files::cachesDirectory() + "/missing"));
    EXPECT_FALSE(ImageUtils::saveImageToFileWithUrl("offline", "http://img.example/offline.png"));
    // Names that would leave the caches folder are refused before any request.
    size_t before = requests.size();
    EXPECT_FALSE(ImageUtils::saveImageToFileWithUrl("../escape.png", url));
    EXPECT_FALSE(ImageUtils::saveImageToFileWithUrl("/tmp/escape.png", url));
    EXPECT_EQ(requests.size(), before);
    EXPECT_FALSE(ImageUtils::getImageFromCacheFile("../Documents/x.png"));

    EXPECT_TRUE(ImageUtils::getImageFromURL("http://img.example/b.png"));
    EXPECT_FALSE(ImageUtils::getImageFromURL("http://img.example/missing.png"));  // not an image
    EXPECT_FALSE(ImageUtils::getImageFromResource("../../etc/passwd"));
    EXPECT_FALSE(ImageUtils::getImageFromFileName("nothing.png"));
}

TEST(UIImageCutUtils, CoverAndCentreCrop) {
    // 200 × 100: red 50, blue 100, green 50. Into 100 × 100: factor 1, crop x = 50.
    auto wide = UIImageCutUtils::withImage(
        stripes(100, {{50, Color::redColor()}, {100, Color::blueColor()}, {50, Color::greenColor()}}));
    auto out = wide->croppedToMaxImageSize({100, 100});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), (Size{100, 100}));
    // Columns 0 and 99 are the outermost of the crop. A crop one pixel too far left would show red
    // here, one too far right green at the other end.
    EXPECT_EQ(out->pixelAt(0, 50), 0xff0000ffu);
    EXPECT_EQ(out->pixelAt(99, 50), 0xff0000ffu);
    // A square image into the same square is the image itself.
    auto square = UIImageCutUtils::withImage(stripes(100, {{100, Color::redColor()}}));
    // These compare pointers: with nothing to change, or a target with a zero side, the same
    // object is returned.
    EXPECT_EQ(square->croppedToMaxImageSize({100, 100}), square);
    EXPECT_EQ(square->croppedToMaxImageSize({0, 100}), square);
    EXPECT_EQ(square->scaleToSize({100, 100}), square);
    // Scaled up to cover a wider box, then cropped to it.
    auto cover = square->croppedToMaxImageSize({200, 50});
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->size(), (Size{200, 50}));
    auto scaled = square->scaleToSize({20, 10});
    EXPECT_EQ(scaled->pixelWidth(), 20);
    EXPECT_EQ(scaled->scale(), 1);
    // The rectangle starts beyond the 100 × 100 image, so there is nothing to cut and the result
    // is null.
    EXPECT_FALSE(square->croppedImageWithRect({200, 200, 10, 10}));
}

TEST(ImageUtility, BoxBlurKernelAndBlur) {
    struct Row {
        float level;
        int kernel;
    };
    // The rows fit 40 × level cut to an integer, less 1 if even and 2 if odd: 0.7 gives 28, then
    // 27; 0.025 gives 1, then -1. Levels outside 0 to 1 are treated as 0.5.
    for (Row r :
         {Row{0.5f, 19}, Row{0.7f, 27}, Row{2.0f, 19}, Row{-1.0f, 19}, Row{1.0f, 39}, Row{0.05f, 1}, Row{0.025f, -1}})
        EXPECT_EQ(ImageUtility::boxBlurKernelSize(r.level), r.kernel) << r.level;

    auto img = stripes(20, {{20, Color::blackColor()}, {20, Color::whiteColor()}});
    auto blurred = ImageUtility::blurryImageWithBlurLevel(img, 0.1f);  // kernel 3
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->pixelWidth(), 40);
    EXPECT_EQ(blurred->pixelAt(5, 5), 0xff000000u);
    EXPECT_EQ(blurred->pixelAt(19, 5), 0xff555555u);  // one white column of three
    // Columns 19, 20 and 21 are black, white, white: 2 × 255 / 3 = 170 = 0xaa.
    EXPECT_EQ(blurred->pixelAt(20, 5), 0xffaaaaaau);
    EXPECT_EQ(ImageUtility::blurryImageWithBlurLevel(img, 0.02f), img);  // too small a kernel

    auto g = ImageUtility::gaussianWithImageBlur(img, 2);
    ASSERT_TRUE(g);
    // A radius of 2 adds three radii, 6 pixels, on each side: 40 + 12 = 52.
    EXPECT_EQ(g->pixelWidth(), 40 + 2 * 6);
    EXPECT_EQ(g->pixelAt(0, 0) >> 24, 0u);  // the grown edge fades out
}

TEST(ImageMask, SquareAndMaskedImages) {
    auto sq = ImageMask::squareImageWithColorLength(Color::redColor(), 10);
    EXPECT_EQ(sq->scale(), 2);  // the screen's
    EXPECT_EQ(sq->pixelWidth(), 20);
    auto image = stripes(10, {{20, Color::blueColor()}});
    auto mask = stripes(10, {{10, Color::blackColor()}, {10, Color::whiteColor()}});
    auto masked = ImageMask::maskedImageWithMaskFillColor(image, mask, Color::redColor());
    ASSERT_TRUE(masked);
    // The mask changes colour at x = 10, so samples at 2 and 17 stay well clear of the edge.
    EXPECT_EQ(masked->pixelAt(2, 5), 0xff0000ffu);   // black lets the image through
    EXPECT_EQ(masked->pixelAt(17, 5), 0xffff0000u);  // white shows the fill
    auto one = ImageUtils::createImageWithColor(Color::greenColor());
    EXPECT_EQ(one->pixelWidth(), 1);
    EXPECT_EQ(one->pixelAt(0, 0), 0xff00ff00u);
}

TEST(ImageUtils, DrawingHelpers) {
    ImageContext::begin({40, 40}, false, 1);
    GraphicsContext* ctx = GraphicsContext::current();
    ctx->setFillColor(Color::redColor());
    ctx->setStrokeColor(Color::blueColor());
    ImageUtils::drawArcRectangleWithContextAndPointTopLeftAndPointBottomRightAndRadius(*ctx, {0, 0}, {40, 40}, 10);
    // The line helper takes no context and draws into the current one. Width 2 around y = 20
    // covers 19 to 21, so pixel row 20 is fully green and row 10 stays red.
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(Color::greenColor(), 0, 20, 40, 20, 2);
    auto img = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    EXPECT_EQ(img->pixelAt(20, 10), 0xffff0000u);  // filled inside
    EXPECT_EQ(img->pixelAt(0, 0), 0u);             // the corner is rounded off
    EXPECT_EQ(img->pixelAt(20, 20), 0xff00ff00u);  // the line
}

// The default client goes through the application's HTTP client.
TEST_F(ImageCacheTest, DownloadsThroughTheHttpClient) {
    // Passing nullptr puts the default client in place of the fixture's lambda until the end of
    // this test.
    ScopedImageFetcher httpClient(nullptr);
    testserver::HttpTestServer server;
    testserver::Reply image(200, std::string(png.begin(), png.end()));
    image.contentType = "image/png";
    server.on("GET", "/a.png", image);
    server.on("GET", "/gone.png", testserver::Reply(404, "gone"));
    ASSERT_TRUE(server.start());
    std::string url = server.url("/a.png");
    EXPECT_TRUE(ImageUtils::saveImageToFileWithUrl(ImageUtils::cacheFileNameForUrl(url), url));
    EXPECT_TRUE(ImageUtils::getImageFromLocalWithUrl(url));
    EXPECT_FALSE(ImageUtils::saveImageToFileWithUrl("gone", server.url("/gone.png")));
    EXPECT_FALSE(Files::exists(Files::cachesDirectory() + "/gone"));
    EXPECT_TRUE(ImageUtils::getImageFromURL(url));
    // One request each for the save, the 404 and getImageFromURL, which downloads again although
    // the file is cached. The local lookup adds none.
    EXPECT_EQ(server.requestCount(), 3u);
}
