/*
 * Draws one of two images where the view's content mode puts it in the bounds. Drawing, measuring
 * and describing all go through shown, so they agree on the image.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/GraphicsContext.h"

namespace platform {

ImageView::ImageView() {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

// The base is built before image_, so the size is read before the pointer is moved out.
ImageView::ImageView(std::shared_ptr<Image> image)
    : View(Rect{{0, 0}, image ? image->size() : Size{}}), image_(std::move(image)) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

std::string ImageView::describeContent() const {
    auto img = shown();
    if (!img) return "image=none";
    Size s = img->size();
    return "image=" + toString(s);
}

// A highlighted view without a highlighted image falls back to the normal one.
std::shared_ptr<Image> ImageView::shown() const {
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

void ImageView::drawRect(const Rect&) {
    auto img = shown();
    GraphicsContext* ctx = GraphicsContext::current();
    if (!img || !ctx) return;
    ctx->drawImage(*img, contentRectForMode(contentMode(), img->size(), bounds()));
}

Size ImageView::sizeThatFits(Size) const {
    auto img = shown();
    return img ? img->size() : Size{};
}

}  // namespace platform
