/*
 * Turns a left and a top cap into the four cap insets of a resizable image, clamped to the
 * picture's size.
 */
#include "app/uikit/skin/StretchableImage.h"

#include <algorithm>

#include "platform/ui/Image.h"

std::shared_ptr<platform::Image> stretchableImage(const std::shared_ptr<platform::Image>& image, double leftCap,
                                                  double topCap) {
    if (!image) return nullptr;
    platform::Size s = image->size();
    double left = std::clamp(leftCap, 0.0, s.width);
    double top = std::clamp(topCap, 0.0, s.height);
    // Width 20 with a left cap of 9 gives a right inset of 10, leaving one column; a cap of 20
    // gives 0, not -1.
    platform::EdgeInsets caps{top, left, std::max(0.0, s.height - top - 1), std::max(0.0, s.width - left - 1)};
    return image->resizableImageWithCapInsets(caps);
}
