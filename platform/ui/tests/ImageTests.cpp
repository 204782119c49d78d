#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {
std::shared_ptr<Image> redSquare(double points, double scale) {
    ImageContext::begin({points, points}, false, scale);
    GraphicsContext::current()->setFillColor(Color::redColor());
    GraphicsContext::current()->fillRect({0, 0, points, points});
    auto img = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return img;
}
}  // namespace

TEST(Image, ImageContextGivesScaledBitmap) {
    auto img = redSquare(10, 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixelWidth(), 20);
    EXPECT_EQ(img->size(), (Size{10, 10}));
    EXPECT_EQ(img->pixelAt(5, 5), 0xffff0000u);
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}

TEST(Image, PngAndJpegRoundTrip) {
    auto img = redSquare(8, 1);
    auto png = Image::imageWithData(img->pngData());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixelAt(3, 3), 0xffff0000u);
    auto jpeg = Image::imageWithData(img->jpegData(0.9));
    ASSERT_TRUE(jpeg);
    uint32_t p = jpeg->pixelAt(3, 3);
    EXPECT_GT((p >> 16) & 0xff, 240u);
    EXPECT_LT(p & 0xff, 20u);
}

TEST(Image, ScaleFromFileNameAndBadData) {
    auto dir = std::filesystem::temp_directory_path() / ("ui_image_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto img = redSquare(8, 1);
    std::string path = (dir / "icon@2x.png").string();
    ASSERT_TRUE(img->writePNG(path));
    auto loaded = Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->scale(), 2);
    EXPECT_EQ(loaded->size(), (Size{4, 4}));
    EXPECT_FALSE(Image::imageWithContentsOfFile((dir / "missing.png").string()));
    std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};
    EXPECT_FALSE(Image::imageWithData(junk));
    std::vector<uint8_t> badJpeg = {0xff, 0xd8, 0xff, 0xe0, 0, 0};
    EXPECT_FALSE(Image::imageWithData(badJpeg));
    std::filesystem::remove_all(dir);
}

TEST(Image, StretchableImageKeepsItsCaps) {
    // A 10 × 10 image, red with a one-point blue frame, stretched to 40 × 10.
    ImageContext::begin({10, 10}, false, 1);
    auto* ctx = GraphicsContext::current();
    ctx->setFillColor(Color::blueColor());
    ctx->fillRect({0, 0, 10, 10});
    ctx->setFillColor(Color::redColor());
    ctx->fillRect({1, 1, 8, 8});
    auto img = ImageContext::imageFromCurrentContext()->resizableImageWithCapInsets({1, 1, 1, 1});
    ImageContext::end();
    ImageContext::begin({40, 10}, false, 1);
    GraphicsContext::current()->drawImage(*img, {0, 0, 40, 10});
    auto out = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    EXPECT_EQ(out->pixelAt(0, 5), 0xff0000ffu);
    EXPECT_EQ(out->pixelAt(39, 5), 0xff0000ffu);
    EXPECT_EQ(out->pixelAt(20, 5), 0xffff0000u);
}
