// The image helpers of FunctionUtility.

#include <algorithm>
#include <cmath>

#include "app/uikit/FunctionUtility.h"
#include "platform/foundation/Files.h"
#include "platform/kits/PhotoAlbum.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

using platform::Color;
using platform::GraphicsContext;
using platform::ImageContext;
using platform::Rect;
using platform::Size;

namespace {

// Opens a bitmap context, lets `draw` paint into it and returns the image.
template <class Draw>
FunctionUtility::ImagePtr drawImage(Size size, bool opaque, double scale, Draw draw) {
    // The image has to be taken before end(), which closes the context it is read from. All
    // callers pass false for opaque, so whatever they leave unpainted stays transparent.
    ImageContext::begin(size, opaque, scale);
    if (auto* ctx = GraphicsContext::current()) draw(*ctx);
    auto out = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return out;
}

}  // namespace

// One pixel is enough for a plain colour, since it looks the same at whatever size it is stretched
// to.
FunctionUtility::ImagePtr FunctionUtility::imageWithColor(const Color& color) {
    return drawImage({1, 1}, false, 1, [&](GraphicsContext& ctx) {
        ctx.setFillColor(color);
        ctx.fillRect({0, 0, 1, 1});
    });
}

// The bitmap takes only the frame's size, while the fill keeps the frame's origin. Pass an origin
// of zero to have the whole bitmap painted.
FunctionUtility::ImagePtr FunctionUtility::imageWithColorWithFrame(const Color& color, const Rect& frame) {
    return drawImage(frame.size, false, 1, [&](GraphicsContext& ctx) {
        ctx.setFillColor(color);
        ctx.fillRect(frame);
    });
}

// With the frame's origin at zero the ellipse touches all four edges, and the corners outside it
// stay transparent.
FunctionUtility::ImagePtr FunctionUtility::imageWithColorWithOval(const Color& color, const Rect& frame) {
    return drawImage(frame.size, false, 1, [&](GraphicsContext& ctx) {
        ctx.setFillColor(color);
        ctx.beginPath();
        ctx.addEllipse(frame);
        ctx.drawPath(platform::PathDrawingMode::Fill);
    });
}

FunctionUtility::ImagePtr FunctionUtility::imageWithColorWithFrameWithBoardColorAndBoardWidth(const Color& color,
                                                                                              const Rect& frame,
                                                                                              const Color& boardColor,
                                                                                              int boardWidth) {
    return drawImage(frame.size, false, 1, [&](GraphicsContext& ctx) {
        const double w = boardWidth;
        ctx.setLineWidth(w);
        ctx.setFillColor(color);
        ctx.setStrokeColor(boardColor);
        ctx.beginPath();
        // The path runs one border width inside the frame because a stroke is centred on its path
        // and would otherwise be cut off at the edge. For a 100 by 40 frame at zero and a width of
        // 2, the left side lies at x 2 and its stroke covers 1 to 3, leaving a clear margin of 1.
        ctx.moveTo(frame.minX() + w, frame.minY() + w);
        ctx.lineTo(frame.maxX() - w, frame.minY() + w);
        ctx.lineTo(frame.maxX() - w, frame.maxY() - w);
        ctx.lineTo(frame.minX() + w, frame.maxY() - w);
        ctx.closePath();
        // Fill and stroke go out in one call because drawing uses up the current path.
        ctx.drawPath(platform::PathDrawingMode::FillStroke);
    });
}

// The components are passed on unscaled, so they must be in the range Color::rgba takes. Alpha is
// fixed at 1.
FunctionUtility::ImagePtr FunctionUtility::getImageFromColorRedGreenBlueSize(double red, double green, double blue,
                                                                             const Size& size) {
    return drawImage(size, false, 1, [&](GraphicsContext& ctx) {
        ctx.setFillColor(Color::rgba(red, green, blue, 1));
        ctx.fillRect({0, 0, size.width, size.height});
    });
}

FunctionUtility::ImagePtr FunctionUtility::getImageFromUIColorAndFrame(const Color& color, const Size& size) {
    // Scale 0 stands for the screen's scale, so the size counts points here, where the helpers
    // with scale 1 get one pixel per unit.
    return drawImage(size, false, 0, [&](GraphicsContext& ctx) {
        ctx.setFillColor(color);
        ctx.fillRect({0, 0, size.width, size.height});
    });
}

FunctionUtility::ImagePtr FunctionUtility::getGradientImageFromStartColorEndColorForSize(const Color& start,
                                                                                         const Color& end,
                                                                                         const Size& size) {
    return drawImage(size, false, 1, [&](GraphicsContext& ctx) {
        // Both end points have x 0, so the colour changes along the height only: start at y 0, end
        // at the full height.
        ctx.fillLinearGradient({0, 0, size.width, size.height}, {0, 0}, {0, size.height}, start, end);
    });
}

// Width and height are scaled independently, so the proportions change unless the caller keeps
// them. At an image scale of 2, a size of 30 by 10 gives 60 by 20 pixels.
FunctionUtility::ImagePtr FunctionUtility::imageWithResize(const ImagePtr& image, Size size) {
    if (!image || size.width <= 0 || size.height <= 0) return nullptr;
    return drawImage(size, false, image->scale(), [&](GraphicsContext& ctx) {
        ctx.drawImage(*image, {0, 0, size.width, size.height});
    });
}

FunctionUtility::ImagePtr FunctionUtility::captureImage(const ImagePtr& image) {
    if (!image) return nullptr;
    // The skin engine keeps the image's own scale, so that point sizes do not change.
    Size size = image->size();
    auto out = drawImage(size, false, image->scale(), [&](GraphicsContext& ctx) {
        ctx.drawImage(*image, {0, 0, size.width, size.height});
    });
    // Redrawing yields a plain bitmap, so the stretch borders have to be put back or the copy
    // would stretch as a whole. Images without such borders skip the step.
    if (out && image->capInsets() != platform::EdgeInsets{}) out = out->resizableImageWithCapInsets(image->capInsets());
    return out;
}

FunctionUtility::ImagePtr FunctionUtility::createRoundedRectImageWithSize(const ImagePtr& image, const Size& size) {
    if (!image) return nullptr;
    // The bitmap has twice the requested size at scale 1, so the result reports the doubled size
    // as its own. Fractions are cut to whole pixels: a width of 25.3 gives 50.
    const double w = std::trunc(size.width * 2), h = std::trunc(size.height * 2);
    return drawImage({w, h}, false, 1, [&](GraphicsContext& ctx) {
        ctx.saveGState();
        ctx.beginPath();
        // The corner radius is 4 pixels of the doubled bitmap, held to half the shorter side so
        // that tiny images still get a valid shape: 6 by 20 pixels gives 3.
        ctx.addRoundedRect({0, 0, w, h}, std::min({4.0, w / 2, h / 2}));
        // Clipping must come before the drawing, as it only affects what is painted afterwards.
        ctx.clip();
        ctx.drawImage(*image, {0, 0, w, h});
        ctx.restoreGState();
    });
}

FunctionUtility::ImagePtr FunctionUtility::addTwoImageToOneTwoImageXpositionYposition(const ImagePtr& base,
                                                                                      const ImagePtr& overlay, int x,
                                                                                      int y) {
    // The base is required and sets the result's size; without an overlay the result is just the
    // base redrawn at scale 1.
    if (!base) return nullptr;
    const Size size = base->size();
    return drawImage(size, false, 1, [&](GraphicsContext& ctx) {
        ctx.drawImage(*base, {0, 0, size.width, size.height});
        // The overlay is stretched from (x, y) to the far corner of the base, whatever its own
        // size. On a 100 by 80 base, x 60 and y 50 leave it 40 by 30, so the offsets should stay
        // below the base's size.
        if (overlay) ctx.drawImage(*overlay, {double(x), double(y), size.width - x, size.height - y});
    });
}

FunctionUtility::ImagePtr FunctionUtility::addLabelToImageAndTitleAndRectAndFontAndColor(
    const ImagePtr& image, const std::string& title, const Rect& rect, const platform::Font& font, const Color& color) {
    if (!image) return nullptr;
    const Size size = image->size();
    // The image is drawn first so that the title lies on top of it. The rectangle is in the
    // image's points; the title is centred in it and shortened at its end if too long.
    return drawImage(size, false, 0, [&](GraphicsContext& ctx) {
        ctx.drawImage(*image, {0, 0, size.width, size.height});
        platform::TextStyle style;
        style.font = font;
        style.color = color;
        style.alignment = platform::TextAlignment::Center;
        style.lineBreakMode = platform::LineBreakMode::TruncatingTail;
        platform::TextMeasurer::shared().drawText(ctx, title, style, rect);
    });
}

void FunctionUtility::screenShotName(platform::View& view, const std::string& name) {
    auto image = platform::Renderer::renderView(view, 4);
    if (!image) return;
    auto png = image->pngData();
    // The album copy is saved before the name is looked at, so a refused name still leaves the
    // picture there.
    platform::PhotoAlbum::saveImage(png);
    const std::string path = documentFile(name);
    if (!path.empty()) (void)platform::Files::writeFileAtomically(path, png);  // best effort: the album has it
}

double FunctionUtility::imageScale() { return platform::Screen::mainScreen().scale(); }

// True for a scale of exactly 3; a larger one does not count.
bool FunctionUtility::is3x() { return imageScale() == 3; }

void FunctionUtility::imageDrawInRect(const ImagePtr& image, const Rect& rect) {
    auto* ctx = GraphicsContext::current();
    if (!image || !ctx) return;
    const double scale = imageScale();
    // The image's own scale plays no part. On a screen of scale 3, 60 by 30 pixels become 20 by 10
    // points, placed at (15, 20) in a 50 by 50 box. An image larger than the box gets negative
    // offsets and sticks out equally on both sides.
    const double w = image->pixelWidth() / scale, h = image->pixelHeight() / scale;
    ctx->drawImage(*image, {(rect.size.width - w) / 2, (rect.size.height - h) / 2, w, h});
}
