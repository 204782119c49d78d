#pragma once
// A picture made stretchable from a left and a top cap: the column after the left cap and
// the row after the top cap are stretched, the rest is drawn as it is.
#include <memory>

namespace platform {
class Image;
}

std::shared_ptr<platform::Image> stretchableImage(const std::shared_ptr<platform::Image>& image, double leftCap,
                                                  double topCap);
