#pragma once
// An image with cropping and scaling operations.
#include <memory>

#include "platform/ui/Image.h"

class UIImageCutUtils : public platform::Image {
public:
    // The same bitmap, with the operations below.
    static std::shared_ptr<UIImageCutUtils> withImage(const std::shared_ptr<const platform::Image>& image);

    // The pixels of the rectangle (bitmap coordinates, made integral, kept inside the
    // bitmap), at scale 1; nullptr when nothing of the bitmap is inside.
    std::shared_ptr<platform::Image> croppedImageWithRect(const platform::Rect& rect) const;
    // This image when its width or height is 0 or it has that size already; otherwise the
    // image drawn into a new bitmap of that size at scale 1.
    std::shared_ptr<platform::Image> scaleToSize(platform::Size size);
    // Scaled to cover the box and cropped to it, centred.
    std::shared_ptr<platform::Image> croppedToMaxImageSize(platform::Size size);

private:
    explicit UIImageCutUtils(const std::shared_ptr<const platform::Image>& image) : platform::Image(image) {}
};
