/*
 * Draws a picture at its natural size, whatever the rectangle's width and height, and reports that
 * size even without a graphics context.
 */
#include "app/uikit/controls/ZVDrawRichImage.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

platform::Size ZVDrawRichImage::drawElementRect(const platform::Rect& rect) {
    if (!image_) return {0, 0};
    platform::Size size = image_->size();
    if (auto* ctx = platform::GraphicsContext::current()) ctx->drawImage(*image_, {rect.origin, size});
    return size;
}

double ZVDrawRichImage::minWidthOfContent() const { return image_ ? image_->size().width : 0; }
