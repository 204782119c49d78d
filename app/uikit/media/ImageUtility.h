#pragma once
// Blurs.
#include <memory>

namespace platform {
class Image;
}

class ImageUtility {
public:
    // A Gaussian blur with that radius (standard deviation, in pixels). The result is the
    // blurred extent: the image grown by three radii on each side, at scale 1.
    static std::shared_ptr<platform::Image> gaussianWithImageBlur(const std::shared_ptr<platform::Image>& image,
                                                                  float radius);
    // A box blur: levels outside 0..1 read as 0.5; the kernel is boxBlurKernelSize(level).
    // Levels too small for a kernel give the image unblurred. Same size, at scale 1.
    static std::shared_ptr<platform::Image> blurryImageWithBlurLevel(const std::shared_ptr<platform::Image>& image,
                                                                     float level);
    // b = level × 40 truncated; kernel = b − (b mod 2) − 1 (19 for 0.5, 27 for 0.7).
    static int boxBlurKernelSize(float level);
};
