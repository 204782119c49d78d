/*
 * Builds colours from packed integers or images, and brings components into 0..1 while keeping the
 * pattern image.
 */
#include "platform/ui/Color.h"

#include <algorithm>

namespace platform {

Color Color::fromRGB(unsigned rgb, double a) {
    // 0x804020 gives red 128 / 255, about 0.5, green 64 / 255 and blue 32 / 255.
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

Color Color::colorWithPatternImage(std::shared_ptr<const Image> image) {
    if (!image) return clearColor();
    Color c{1, 1, 1, 1};
    c.patternImage = std::move(image);
    return c;
}

Color Color::clamped() const {
    auto c = [](double v) { return std::clamp(v, 0.0, 1.0); };
    Color out{c(red), c(green), c(blue), c(alpha)};
    out.patternImage = patternImage;
    return out;
}

}  // namespace platform
