#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/foundation/Device.h"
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
    EXPECT_EQ(20, img->pixelWidth());
    EXPECT_EQ((Size{10, 10}), img->size());
    EXPECT_EQ(0xffff0000u, img->pixelAt(5, 5));
    EXPECT_EQ(nullptr, GraphicsContext::current());
}

TEST(Image, PngAndJpegRoundTrip) {
    auto img = redSquare(8, 1);
    auto png = Image::imageWithData(img->pngData());
    ASSERT_TRUE(png);
    EXPECT_EQ(0xffff0000u, png->pixelAt(3, 3));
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
    EXPECT_EQ(2, loaded->scale());
    EXPECT_EQ((Size{4, 4}), loaded->size());
    auto plain = Image::imageWithContentsOfFile((dir / "icon.png").string());  // finds the 2x variant
    ASSERT_TRUE(plain);
    EXPECT_EQ(2, plain->scale());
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
    EXPECT_EQ(0xff0000ffu, out->pixelAt(0, 5));
    EXPECT_EQ(0xff0000ffu, out->pixelAt(39, 5));
    EXPECT_EQ(0xffff0000u, out->pixelAt(20, 5));
}

TEST(Image, NamedImagesComeFromThePackage) {
    auto root = std::filesystem::temp_directory_path() / ("ui_package_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "images");
    ASSERT_TRUE(redSquare(8, 1)->writePNG((root / "images" / "dot@2x.png").string()));
    Device::setResourcesDirectory(root.string());
    auto dot = Image::imageNamed("dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ((Size{4, 4}), dot->size());
    EXPECT_TRUE(Image::imageNamed("dot.png"));
    EXPECT_FALSE(Image::imageNamed("../images/dot"));
    EXPECT_FALSE(Image::imageNamed("none"));
    Device::resetToDefaults();
    std::filesystem::remove_all(root);
}

namespace {
// A small real image's bytes with the size in its header changed: the decoder meets a
// header that promises far more than the data holds, as in a hostile download.
std::vector<uint8_t> jpegClaiming(uint16_t w, uint16_t h) {
    auto bytes = redSquare(8, 1)->jpegData(0.9);
    for (size_t i = 2; i + 9 < bytes.size() && bytes[i] == 0xff;) {
        uint8_t marker = bytes[i + 1];
        if (marker >= 0xc0 && marker <= 0xc2) {  // frame header: precision, height, width
            bytes[i + 5] = h >> 8, bytes[i + 6] = h & 0xff;
            bytes[i + 7] = w >> 8, bytes[i + 8] = w & 0xff;
            return bytes;
        }
        i += 2 + ((bytes[i + 2] << 8) | bytes[i + 3]);
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

uint32_t crc32Of(const uint8_t* p, size_t n) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::vector<uint8_t> pngClaiming(uint32_t w, uint32_t h) {
    auto bytes = redSquare(1, 1)->pngData();
    auto put = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
    };
    put(16, w);
    put(20, h);
    put(29, crc32Of(bytes.data() + 12, 17));  // the chunk's CRC, so that only the size is odd
    return bytes;
}
}  // namespace

// cairo makes no surface wider or taller than 32767 pixels, and a huge header must not
// make the decoder allocate before it finds the data missing.
TEST(Image, OversizedImagesAreRefused) {
    const std::pair<uint32_t, uint32_t> sizes[] = {{32768, 1}, {1, 40000}, {65000, 65000}, {20000, 20000}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_FALSE(Image::imageWithData(jpegClaiming(static_cast<uint16_t>(w), static_cast<uint16_t>(h))));
        EXPECT_FALSE(Image::imageWithData(pngClaiming(w, h)));
    }
    EXPECT_FALSE(Image::blank(40000, 1));
    // The largest side cairo takes still decodes (the missing rows come out grey).
    auto wide = Image::imageWithData(jpegClaiming(32767, 8));
    ASSERT_TRUE(wide);
    EXPECT_EQ(32767, wide->pixelWidth());
    EXPECT_EQ(8, wide->pixelHeight());
}

// A JPEG whose decoding fails after rows were decoded (a broken table after the image
// data) is refused, and nothing the decoder held is leaked.
TEST(Image, JpegFailingAfterItsRowsIsRefusedWithoutLeaks) {
    auto bytes = redSquare(8, 1)->jpegData(0.9);
    ASSERT_GE(bytes.size(), 2u);
    bytes.resize(bytes.size() - 2);  // the end marker, replaced by a table with a bad index
    for (uint8_t b : {0xff, 0xc4, 0x00, 0x03, 0xff, 0xff, 0xd9}) bytes.push_back(b);
    EXPECT_FALSE(Image::imageWithData(bytes));
}
