/*
 * Draws a plain coloured square, and lays an image over a fill colour through the brightness of a
 * mask. Both functions paint into an ImageContext they open themselves, and must take the result
 * before end closes it. Masking has two stages: the mask becomes an alpha-only surface of the
 * image's pixel size, then that surface decides how much of the image covers the fill.
 */
#include "app/foundation/ui/ImageMask.h"

#include <cairo.h>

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
    cairo_surface_t* coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    {
        cairo_surface_t* stretched = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(stretched);
        // Without this check an empty mask would divide by zero. Skipping the paint leaves the
        // surface all zero, which reads as black below, so the whole image shows.
        if (mask->pixelWidth() > 0 && mask->pixelHeight() > 0) {
            cairo_scale(cr, double(w) / mask->pixelWidth(), double(h) / mask->pixelHeight());
            cairo_set_source_surface(cr, mask->surface(), 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(stretched);
        const unsigned char* src = cairo_image_surface_get_data(stretched);
        unsigned char* dst = cairo_image_surface_get_data(coverage);
        int ss = cairo_image_surface_get_stride(stretched), ds = cairo_image_surface_get_stride(coverage);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = reinterpret_cast<const uint32_t*>(src + y * ss)[x];
                // The weights add up to 1000, so lum stays within 0 to 255. Pure red gives 255 *
                // 299 / 1000 = 76 and a coverage of 179. Colours are premultiplied, so a fully
                // transparent mask pixel counts as black and shows the image.
                unsigned lum = (((p >> 16) & 0xff) * 299 + ((p >> 8) & 0xff) * 587 + (p & 0xff) * 114) / 1000;
                dst[y * ds + x] = static_cast<unsigned char>(255 - lum);
            }
        cairo_surface_mark_dirty(coverage);
        cairo_surface_destroy(stretched);
    }
    ImageContext::begin(image->size(), false, image->scale());
    GraphicsContext* ctx = GraphicsContext::current();
    ctx->setFillColor(fillColor);
    ctx->fillRect({{0, 0}, image->size()});
    cairo_t* cr = ctx->cairo();
    cairo_save(cr);
    // The surfaces are measured in pixels, the context in size() units: at scale 2 a surface 200
    // pixels wide must cover 100 units.
    cairo_scale(cr, 1 / image->scale(), 1 / image->scale());
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_mask_surface(cr, coverage, 0, 0);
    cairo_restore(cr);
    auto result = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    cairo_surface_destroy(coverage);
    return result;
}

}  // namespace ImageMask
