#pragma once
// The drawing library's handles behind images and contexts. Only platform/ui's own sources
// include this; everything above draws through GraphicsContext and Image.
#include <cairo.h>

#include <memory>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace platform {

class CairoAccess {
public:
    static cairo_surface_t* surface(const Image& image) { return image.surface_; }
    // Takes over one reference of the surface.
    static std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale = 1) {
        return Image::fromSurface(surface, scale);
    }
    static cairo_t* cairo(const GraphicsContext& ctx) { return ctx.cr_; }
    // A context drawing through cr (it takes its own reference).
    static std::unique_ptr<GraphicsContext> makeContext(cairo_t* cr) {
        return std::unique_ptr<GraphicsContext>(new GraphicsContext(cr));
    }
};

}  // namespace platform
