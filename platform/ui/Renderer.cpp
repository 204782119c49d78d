/*
 * Draws a tree of views into a cairo context and turns the result into images. For each view,
 * present works out the values to show at this moment, drawPlaced moves the context to the view's
 * place, and drawContents paints it and calls drawPlaced for its subviews. The render methods lay
 * out first, since drawing reads the geometry as it stands, then draw on a Canvas whose finish
 * yields the image. Alpha, shadows and fades are composed in cairo groups, and each push needs its
 * matching pop.
 */
#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CairoAccess.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Layer values with keyed animations applied.
struct Presented {
    Point center;
    Rect bounds;
    AffineTransform transform;
    double alpha;
    // A "contents" animation in effect: the images it fades between and how far it is.
    const LayerAnimation* contents = nullptr;
    double contentsProgress = 0;
};

// Starts from the view's presentation values and applies the keyed animations in key order. For
// opacity, position and contents the last effect wins, while rotation and scale are combined with
// the transform so far, so two of them add up.
Presented present(const View& v) {
    Presented p{v.presentationCenter(), v.presentationBounds(), v.presentationTransform(), v.presentationAlpha()};
    double now = Clock::monotonic();
    for (const auto& key : v.animationKeys()) {
        const LayerAnimation* a = v.animationForKey(key);
        if (!a) continue;
        for (const auto& e : a->effectsAt(now)) {
            const std::string& path = e.animation->keyPath;
            if (path == "opacity")
                p.alpha = e.value;
            else if (path == "transform.rotation.z" || path == "transform.rotation")
                p.transform = AffineTransform::rotation(e.value).concat(p.transform);
            else if (path == "position" && e.animation->path && !e.animation->path->isEmpty())
                p.center = e.animation->path->pointAtFraction(e.progress);
            else if (path == "transform.scale")
                p.transform = AffineTransform::scale(e.value, e.value).concat(p.transform);
            else if (path == "contents") {
                // A plain pointer that owns nothing: use the result while the animation still
                // exists.
                p.contents = e.animation;
                p.contentsProgress = e.progress;
            }
        }
    }
    return p;
}

// A "contents" animation drawn in place of the view's own drawing: the two images cross-faded.
void drawAnimatedContents(GraphicsContext& ctx, View& v, const Presented& p) {
    cairo_t* cr = CairoAccess::cairo(ctx);
    auto drawOne = [&](const std::shared_ptr<Image>& img, double alpha) {
        if (!img || alpha <= 0) return;
        // Grouped so that alpha applies to the finished image as a whole.
        cairo_push_group(cr);
        ctx.drawImage(*img, contentRectForMode(v.contentMode(), img->size(), p.bounds));
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    };
    // Added, so that two opaque images at any progress stay opaque.
    cairo_push_group(cr);
    drawOne(p.contents->fromContents, 1 - p.contentsProgress);
    // At progress 0.25 the weights 0.75 and 0.25 add up to 1; painting the second over the first
    // would give only 0.81. The operator ends with the group, as popping restores the saved state.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    drawOne(p.contents->toContents, p.contentsProgress);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void drawContents(GraphicsContext& ctx, View& v, const Presented& p);

void drawPlaced(GraphicsContext& ctx, View& v) {
    if (v.isHidden()) return;
    Presented p = present(v);
    if (p.alpha <= 0) return;
    cairo_t* cr = CairoAccess::cairo(ctx);
    cairo_save(cr);
    // Moves the middle of the view to the origin, so that the transform turns and scales about it,
    // and then to its center. With bounds of 100 by 40, center (200, 50) and no transform, the top
    // left corner lands at (150, 30).
    AffineTransform m = AffineTransform::translation(-p.bounds.size.width / 2, -p.bounds.size.height / 2)
                            .concat(p.transform)
                            .concat(AffineTransform::translation(p.center.x, p.center.y));
    ctx.concat(m);
    // Contents are drawn in bounds coordinates.
    cairo_translate(cr, -p.bounds.origin.x, -p.bounds.origin.y);
    drawContents(ctx, v, p);
    cairo_restore(cr);
}

void roundedPath(GraphicsContext& ctx, const Rect& r, double radius) {
    ctx.beginPath();
    ctx.addRoundedRect(r, radius);
}

// Expects the context to be in the view's bounds coordinates already. Paints from back to front:
// shadow, background, own drawing, subviews, border.
void drawContents(GraphicsContext& ctx, View& v, const Presented& p) {
    cairo_t* cr = CairoAccess::cairo(ctx);
    // The view and its subviews are painted at full strength and faded together; fading each by
    // itself would let overlapped parts show through.
    bool group = p.alpha < 1;
    if (group) cairo_push_group(cr);
    const Rect& b = p.bounds;
    double radius = v.cornerRadius();

    if (v.shadowOpacity() > 0) {
        // A soft edge: layers from radius outside the shape to radius inside it, so that the
        // shape's own edge gets about half the opacity, as a blur would give it.
        Rect shape = b.offsetBy(v.shadowOffset().width, v.shadowOffset().height);
        double blur = std::max(v.shadowRadius(), 0.0);
        // A blur of 4 gives 8 layers growing from 4 down to -4. Four of them reach past the
        // shape's own edge, so it gets half the opacity. The minimum of 2 keeps steps - 1 above
        // zero for a blurred shadow; the single layer takes no growth at all.
        int steps = blur > 0 ? std::clamp(int(std::ceil(blur * 2)), 2, 24) : 1;
        double opacity = std::clamp(v.shadowColor().alpha * v.shadowOpacity(), 0.0, 1.0);
        // Layers added up: a point inside k of them gets k / steps of the opacity.
        cairo_push_group(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        ctx.saveGState();
        ctx.setFillColor(v.shadowColor().withAlpha(opacity / steps));
        for (int i = 0; i < steps; ++i) {
            double grow = steps == 1 ? 0 : blur * (1 - 2.0 * i / (steps - 1));
            Rect r = shape.insetBy(-grow, -grow);
            if (r.isNull()) continue;
            // The corner radius follows the growth, so the layers' edges stay evenly apart round
            // the corners.
            roundedPath(ctx, r, std::max(radius + grow, 0.0));
            ctx.drawPath(PathDrawingMode::Fill);
        }
        ctx.restoreGState();
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    if (auto bg = v.presentationBackgroundColor(); bg && !bg->isClear()) {
        ctx.saveGState();
        ctx.setFillColor(*bg);
        roundedPath(ctx, b, radius);
        ctx.drawPath(PathDrawingMode::Fill);
        ctx.restoreGState();
    }
    // Confines the clip to the view's own drawing and its subviews; it is lifted again before the
    // border is stroked.
    cairo_save(cr);
    if (v.clipsToBounds()) {
        roundedPath(ctx, b, radius);
        ctx.clip();
    }
    ctx.saveGState();
    // Makes this context the current one, which drawRect looks up for itself, as ProgressView
    // does.
    GraphicsContext::push(&ctx);
    if (p.contents)
        drawAnimatedContents(ctx, v, p);
    else
        v.drawRect(b);
    GraphicsContext::pop();
    ctx.restoreGState();
    v.clearNeedsDisplay();
    // A copy of the list, so the loop does not walk the view's own list while subviews run their
    // drawing code.
    auto subs = v.subviews();
    for (auto& s : subs) drawPlaced(ctx, *s);
    cairo_restore(cr);
    if (v.borderWidth() > 0) {
        ctx.saveGState();
        ctx.setStrokeColor(v.borderColor());
        ctx.setLineWidth(v.borderWidth());
        // A stroke lies half on each side of its path. With a width of 2 the path moves in by 1,
        // and the radius shrinks by as much, so the border stays inside the bounds.
        double inset = v.borderWidth() / 2;
        roundedPath(ctx, b.insetBy(inset, inset), std::max(radius - inset, 0.0));
        ctx.drawPath(PathDrawingMode::Stroke);
        ctx.restoreGState();
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, p.alpha);
    }
}

struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    double scale;
    Canvas(Size size, double s) : scale(s > 0 ? s : Screen::mainScreen().scale()) {
        // Rounded up so that a partly covered last pixel is kept: 10.5 points at scale 1 take 11
        // pixels.
        int w = std::max(0, int(std::ceil(size.width * scale))), h = std::max(0, int(std::ceil(size.height * scale)));
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
    }
    // Call once, as the last step: it destroys the cairo context and passes the surface on to the
    // image.
    std::shared_ptr<Image> finish() {
        cairo_destroy(cr);
        return CairoAccess::imageFromSurface(surface, scale);
    }
};

}  // namespace

void Renderer::drawView(GraphicsContext& ctx, View& view) { drawPlaced(ctx, view); }

std::shared_ptr<Image> Renderer::renderScreen(double scale) {
    Canvas c(Screen::mainScreen().bounds().size, scale);
    cairo_set_source_rgb(c.cr, 0, 0, 0);  // the glass behind every window
    cairo_paint(c.cr);
    {
        // The block ends this context before finish destroys the cairo_t under it.
        auto context = CairoAccess::makeContext(c.cr);
        GraphicsContext& ctx = *context;
        for (auto& w : Window::visibleWindows()) {
            w->layoutIfNeeded();
            // Windows are painted in list order, so a later one covers an earlier one.
            drawPlaced(ctx, *w);
        }
    }
    return c.finish();
}

// The image has the size of the screen with the window at its own place; what it leaves unpainted
// stays transparent, as no black is laid down first.
std::shared_ptr<Image> Renderer::renderWindow(Window& window, double scale) {
    Canvas c(Screen::mainScreen().bounds().size, scale);
    {
        auto context = CairoAccess::makeContext(c.cr);
        GraphicsContext& ctx = *context;
        window.layoutIfNeeded();
        drawPlaced(ctx, window);
    }
    return c.finish();
}

std::shared_ptr<Image> Renderer::renderView(View& view, double scale) {
    view.layoutIfNeeded();
    // Read after the layout, and used for the image size as well. Center and transform are left
    // out, so a rotated view comes out upright and fills the image; a hidden or fully transparent
    // one gives a blank image of the same size.
    Presented p = present(view);
    Canvas c(p.bounds.size, scale);
    {
        auto context = CairoAccess::makeContext(c.cr);
        GraphicsContext& ctx = *context;
        if (!view.isHidden() && p.alpha > 0) {
            cairo_translate(c.cr, -p.bounds.origin.x, -p.bounds.origin.y);
            drawContents(ctx, view, p);
        }
    }
    return c.finish();
}

bool Renderer::writePNG(const Image& image, const std::string& path) { return image.writePNG(path); }

}  // namespace platform
