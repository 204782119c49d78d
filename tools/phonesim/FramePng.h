#pragma once
// The live screen's frames as PNG, made for speed rather than size: the browser page asks
// for one every 100 ms and right after each input, so the fastest deflate without row
// filters (a few milliseconds for a whole screen) beats a smaller file that takes tens.
#include <cstdint>
#include <vector>

namespace platform {
class Image;
}

namespace phonesim {

// PNG bytes of the image's pixels: RGB where every pixel is opaque, RGBA otherwise (the
// colours taken out of their premultiplied form). Empty when the image has no pixels.
std::vector<uint8_t> framePng(const platform::Image& image);

}  // namespace phonesim
