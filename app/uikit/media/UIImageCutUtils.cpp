/*
 * Crops and scales a bitmap, handing back either a new image or the same object when nothing needs
 * to change. Covering a box combines both: pick a factor, scale, then cut the overhang equally
 * from both sides. Callers enter through withImage, which wraps an existing image.
 */
#include "app/uikit/media/UIImageCutUtils.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GraphicsContext.h"

using platform::Rect;
using platform::Size;

std::shared_ptr<UIImageCutUtils> UIImageCutUtils::withImage(const std::shared_ptr<const platform::Image>& image) {
    if (!image) return nullptr;
    // The constructor is private, so std::make_shared cannot be used here.
    return std::shared_ptr<UIImageCutUtils>(new UIImageCutUtils(image));
}

std::shared_ptr<platform::Image> UIImageCutUtils::croppedImageWithRect(const Rect& rect) const {
    Rect r = rect.integral().intersection(Rect{0, 0, double(pixelWidth()), double(pixelHeight())});
    if (r.isNull() || r.isEmpty()) return nullptr;
    int x = int(r.origin.x), y = int(r.origin.y), w = int(r.size.width), h = int(r.size.height);
    return croppedToPixels(x, y, w, h);
}

std::shared_ptr<platform::Image> UIImageCutUtils::scaleToSize(Size size) {
    Size own = this->size();
    if (own.width == 0 || own.height == 0 || own == size) return shared_from_this();
    platform::ImageContext::begin(size, false, 1);
    platform::GraphicsContext::current()->drawImage(*this, {{0, 0}, size});
    auto out = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return out;
}

std::shared_ptr<platform::Image> UIImageCutUtils::croppedToMaxImageSize(Size box) {
    const double W = box.width, H = box.height;
    if (W == 0 || H == 0) return shared_from_this();
    const double w = size().width, h = size().height;
    if (w == 0 || h == 0) return shared_from_this();
    // The scale that covers the box, chosen as the comparisons below do.
    double factor;
    // The factor makes one side match the box and the other reach or pass it. A 200 × 200 image in
    // a 100 × 50 box gets 0.5, becomes 100 × 100 and loses 25 rows at the top and bottom.
    if (H <= W) {
        if (w <= h)
            factor = W / w;
        else
            factor = (h / w < H / W) ? H / h : W / w;
    } else {
        if (h <= w)
            factor = H / h;
        else
            factor = (w / h < W / H) ? W / w : H / h;
    }
    Size scaledSize{w * factor, h * factor};
    std::shared_ptr<platform::Image> scaled = scaledSize == size() ? shared_from_this() : scaleToSize(scaledSize);
    double x = scaledSize.width / 2 - W / 2, y = scaledSize.height / 2 - H / 2;
    if (x == 0 && y == 0) return scaled;
    // The scaled image is a plain Image, so it is wrapped again to gain the cropping method.
    return withImage(scaled)->croppedImageWithRect({x, y, W, H});
}
