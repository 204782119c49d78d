// The browser page's frames: decoded, they give back the pixels drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/ui/Image.h"
#include "tools/phonesim/FramePng.h"

namespace {

TEST(FramePng, DecodesToThePixelsDrawn) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint32_t> argb;  // premultiplied
    };
    const std::vector<Case> cases = {
        {"opaque", 3, 2, {0xff000000, 0xffffffff, 0xff123456, 0xff00ff00, 0xff808080, 0xffabcdef}},
        // Translucent pixels make a picture with its alpha; their colours are premultiplied.
        {"translucent", 2, 2, {0x80402010, 0x00000000, 0xff102030, 0x40101010}},
        {"one pixel", 1, 1, {0xff0a0b0c}},
    };
    for (const auto& c : cases) {
        auto image = platform::Image::fromPixels(c.argb, c.width, c.height);
        ASSERT_TRUE(image) << c.what;
        const std::vector<uint8_t> png = phonesim::FramePngEncoder().encode(image);
        auto decoded = platform::Image::imageWithData(png);
        ASSERT_TRUE(decoded) << c.what;
        ASSERT_EQ(c.width, decoded->pixelWidth()) << c.what;
        ASSERT_EQ(c.height, decoded->pixelHeight()) << c.what;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t want = c.argb[static_cast<size_t>(y * c.width + x)], got = decoded->pixelAt(x, y);
                // Taken out of premultiplied form and back: within one step a channel.
                for (int shift = 0; shift < 32; shift += 8)
                    EXPECT_LE(
                        std::abs(static_cast<int>((want >> shift) & 0xff) - static_cast<int>((got >> shift) & 0xff)), 1)
                        << c.what << " at " << x << "," << y << std::hex << ": " << want << " became " << got;
            }
    }
    auto empty = platform::Image::blank(0, 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(phonesim::FramePngEncoder().encode(empty).empty());
}

// Frames one after another: each decodes to its own pixels, whichever rows it shares with
// the one before, and an abandoned one leaves the next whole.
TEST(FramePng, FramesOneAfterAnother) {
    const int width = 5;
    auto frame = [](int height, std::vector<std::pair<int, uint32_t>> changed) {
        std::vector<uint32_t> argb;
        for (int i = 0; i < width * height; ++i)
            argb.push_back(0xff000000u | (static_cast<uint32_t>(i) * 2654435761u >> 8));
        for (auto [at, v] : changed) argb[static_cast<size_t>(at)] = v;
        return argb;
    };
    struct Case {
        const char* what;
        int height;
        std::vector<std::pair<int, uint32_t>> changed;
    };
    const std::vector<Case> cases = {
        {"first", 200, {}},
        {"one row changed, far down", 200, {{5 * 150 + 2, 0xff123456}}},
        {"the same again", 200, {{5 * 150 + 2, 0xff123456}}},
        {"rows in the first and last band", 200, {{0, 0xffffffff}, {5 * 199 + 4, 0xff000000}}},
        {"translucent", 200, {{0, 0x80402010}}},
        {"opaque again", 200, {}},
        {"another size", 70, {}},
    };
    phonesim::FramePngEncoder encoder;
    for (const auto& c : cases) {
        const auto argb = frame(c.height, c.changed);
        auto image = platform::Image::fromPixels(argb, width, c.height);
        ASSERT_TRUE(image) << c.what;
        auto decoded = platform::Image::imageWithData(encoder.encode(image));
        ASSERT_TRUE(decoded) << c.what;
        ASSERT_EQ(c.height, decoded->pixelHeight()) << c.what;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t want = argb[static_cast<size_t>(y * width + x)], got = decoded->pixelAt(x, y);
                if ((want >> 24) == 0xff)
                    ASSERT_EQ(want, got) << c.what << " at " << x << "," << y;
                else
                    ASSERT_EQ(want >> 24, got >> 24) << c.what << " at " << x << "," << y;
            }
    }
    // Abandoned once its first changed band is asked about: nothing, and the frame after it
    // is still whole.
    auto changed = platform::Image::fromPixels(frame(70, {{0, 0xff0000ff}}), width, 70);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(encoder.encode(changed, [] { return true; }).empty());
    auto decoded = platform::Image::imageWithData(encoder.encode(changed));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(0xff0000ffu, decoded->pixelAt(0, 0));
    EXPECT_EQ(changed->pixelAt(4, 69), decoded->pixelAt(4, 69));
}

}  // namespace
