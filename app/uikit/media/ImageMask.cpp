/*
 * Builds small bitmaps in an off-screen image context: a one-colour square, and an image drawn
 * through a greyscale mask over a fill. For masking, the mask is stretched to the image's pixel
 * size, turned into per-pixel alpha, and then used to draw the image on the fill. Both functions
 * pair ImageContext::begin with end.
 */
#include "app/uikit/media/ImageMask.h"

#include <cstdint>
#include <vector>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

using platform::GraphicsContext;
using platform::Image;
using platform::ImageContext;

namespace ImageMask {

std::shared_ptr<Image> squareImageWithColorLength(const platform::Color& color, float length) {
    ImageContext::begin({length, length}, false, 0);
    GraphicsContext::current()->setFillColor(color);
    GraphicsContext::current()->fillRect({0, 0, length, length});
    auto image = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return image;
}

std::shared_ptr<Image> maskedImageWithMaskFillColor(const std::shared_ptr<Image>& image,
                                                    const std::shared_ptr<Image>& mask,
                                                    const platform::Color& fillColor) {
    if (!image || !mask) return nullptr;
    // An image mask reads its samples as inverse coverage: black shows, white hides. The
    // mask's pixels are read as stored, stretched over the image.
    int w = image->pixelWidth(), h = image->pixelHeight();
    auto stretched = mask->scaledToPixels(w, h);
    if (!stretched) return nullptr;
    std::vector<uint32_t> coverage(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The weights add up to 1000, so white gives 255 and alpha 0, black gives 0 and alpha
            // 255. The mask's own alpha is not read: a pixel stored as 0 counts as black and lets
            // the image through.
            uint32_t p = stretched->pixelAt(x, y);
            unsigned lum = (((p >> 16) & 0xff) * 299 + ((p >> 8) & 0xff) * 587 + (p & 0xff) * 114) / 1000;
            coverage[size_t(y) * w + x] = uint32_t(255 - lum) << 24;  // only the alpha counts
        }
    auto maskImage = Image::fromPixels(coverage, w, h, 1);
    if (!maskImage) return nullptr;
    // The null checks all come before this begin, so no early return leaves the context open.
    ImageContext::begin(image->size(), false, image->scale());
    GraphicsContext* ctx = GraphicsContext::current();
    ctx->setFillColor(fillColor);
    ctx->fillRect({{0, 0}, image->size()});
    ctx->drawImageThroughMask(*image, *maskImage);
    auto result = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return result;
}

}  // namespace ImageMask
