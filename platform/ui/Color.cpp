#include "platform/ui/Color.h"

#include <algorithm>

namespace platform {

Color Color::fromRGB(unsigned rgb, double a) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

Color Color::clamped() const {
    auto c = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return {c(red), c(green), c(blue), c(alpha)};
}

}  // namespace platform
