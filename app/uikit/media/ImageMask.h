#pragma once
// Image making helpers added to images: one-colour squares and painting through a mask.
#include <memory>

#include "platform/ui/Color.h"

namespace platform {
class Image;
}

namespace ImageMask {

// A length × length image at the screen's scale, not opaque, filled with the colour.
std::shared_ptr<platform::Image> squareImageWithColorLength(const platform::Color& color, float length);
// The image painted through the mask (dark parts of the mask let the image through, light
// parts hide it) over a fill of the colour, at the image's size and scale.
std::shared_ptr<platform::Image> maskedImageWithMaskFillColor(const std::shared_ptr<platform::Image>& image,
                                                              const std::shared_ptr<platform::Image>& mask,
                                                              const platform::Color& fillColor);

}  // namespace ImageMask
