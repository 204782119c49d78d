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
        const std::vector<uint8_t> png = phonesim::framePng(*image);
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
    EXPECT_TRUE(phonesim::framePng(*empty).empty());
}

}  // namespace
