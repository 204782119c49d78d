/*
 * Draws with cairo while keeping fill colour, stroke colour and alpha in a separate stack, since a
 * cairo context has just one source. Matrix, clip, line width and path live in cairo; saveGState
 * and restoreGState move both stacks together. Colours reach cairo only when a path is drawn,
 * through setSource. Current contexts are held per thread as plain pointers, and an image context
 * pushes its own in begin and removes it in end, so the two calls must be paired on one thread.
 */
#include "platform/ui/GraphicsContext.h"

#include <cmath>

#include "platform/ui/CairoAccess.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {
thread_local std::vector<GraphicsContext*> t_stack;

// One entry per open begin, innermost last. The entry holds the surface reference that end
// releases, and owns the context that the current stack merely points to.
struct OpenImageContext {
    cairo_surface_t* surface;
    std::unique_ptr<GraphicsContext> ctx;
    double scale;
};
thread_local std::vector<OpenImageContext> t_images;
}  // namespace

// Takes a reference of its own, matched by the destructor, so the caller still has to release its
// own.
GraphicsContext::GraphicsContext(cairo_t* cr) : cr_(cairo_reference(cr)) {}
GraphicsContext::~GraphicsContext() { cairo_destroy(cr_); }

GraphicsContext* GraphicsContext::current() { return t_stack.empty() ? nullptr : t_stack.back(); }
void GraphicsContext::push(GraphicsContext* ctx) { t_stack.push_back(ctx); }
void GraphicsContext::pop() {
    if (!t_stack.empty()) t_stack.pop_back();
}

// The new entry starts as a copy, so colours and alpha carry on until changed.
void GraphicsContext::saveGState() {
    cairo_save(cr_);
    state_.push_back(state_.back());
}

void GraphicsContext::restoreGState() {
    // The bottom entry must stay, because every colour and alpha access reads state_.back().
    // Stopping here also keeps an unmatched cairo_restore from putting the cairo context into an
    // error state.
    if (state_.size() <= 1) return;
    cairo_restore(cr_);
    state_.pop_back();
}

void GraphicsContext::setLineWidth(double w) { cairo_set_line_width(cr_, w); }
void GraphicsContext::translate(double x, double y) { cairo_translate(cr_, x, y); }
void GraphicsContext::scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }
void GraphicsContext::rotate(double r) { cairo_rotate(cr_, r); }
// The fields line up with cairo's order xx, yx, xy, yy, x0, y0. New coordinates pass through t
// first and then through the matrix already set.
void GraphicsContext::concat(const AffineTransform& t) {
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cr_, &m);
}

void GraphicsContext::beginPath() { cairo_new_path(cr_); }
void GraphicsContext::moveTo(double x, double y) { cairo_move_to(cr_, x, y); }
void GraphicsContext::lineTo(double x, double y) { cairo_line_to(cr_, x, y); }
void GraphicsContext::closePath() { cairo_close_path(cr_); }
// Passes signed sizes on as they are, whereas addRoundedRect works from the standardised edges.
void GraphicsContext::addRect(const Rect& r) {
    cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void GraphicsContext::addArcToPoint(double x1, double y1, double x2, double y2, double radius) {
    double x0, y0;
    // With no current point there is no incoming line, so the path simply starts at the corner.
    if (!cairo_has_current_point(cr_)) {
        cairo_move_to(cr_, x1, y1);
        return;
    }
    cairo_get_current_point(cr_, &x0, &y0);
    // Unit vectors from the corner towards both neighbours.
    double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // A zero-length side has no direction to normalise, so the corner stays sharp.
    if (la == 0 || lb == 0 || radius <= 0) {
        cairo_line_to(cr_, x1, y1);
        return;
    }
    ax /= la, ay /= la, bx /= lb, by /= lb;
    double cosAngle = ax * bx + ay * by;
    // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
    double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, cosAngle)));
    if (angle < 1e-9 || std::fabs(angle - M_PI) < 1e-9) {  // straight line: no arc
        cairo_line_to(cr_, x1, y1);
        return;
    }
    // From (0,0) round corner (10,0) towards (10,10) with radius 2, the angle is 90 degrees and
    // dist is 2, so the tangent points are (8,0) and (10,2) and the centre is (8,2).
    double dist = radius / std::tan(angle / 2);  // corner to tangent points
    double t0x = x1 + ax * dist, t0y = y1 + ay * dist;
    double t1x = x1 + bx * dist, t1y = y1 + by * dist;
    // The centre lies on the bisector.
    double mx = ax + bx, my = ay + by, lm = std::hypot(mx, my);
    double cd = radius / std::sin(angle / 2);
    double cx = x1 + mx / lm * cd, cy = y1 + my / lm * cd;
    double a0 = std::atan2(t0y - cy, t0x - cx), a1 = std::atan2(t1y - cy, t1x - cx);
    cairo_line_to(cr_, t0x, t0y);
    // The sign picks the sweep that bulges towards the corner; the other would go the long way
    // round. In the example it is -1, so cairo_arc runs from -90 degrees to 0. The path ends at
    // the second tangent point, not at (x2, y2).
    double cross = ax * by - ay * bx;  // turning direction
    if (cross > 0)
        cairo_arc_negative(cr_, cx, cy, radius, a0, a1);
    else
        cairo_arc(cr_, cx, cy, radius, a0, a1);
}

void GraphicsContext::addRoundedRect(const Rect& r, double radius) {
    double x = r.minX(), y = r.minY(), w = r.width(), h = r.height();
    // At most half the shorter side, so opposite corners cannot overlap: a 10 by 4 rectangle with
    // radius 5 gets 2.
    radius = std::fmin(radius, std::fmin(w, h) / 2);
    if (radius <= 0) {
        addRect(r);
        return;
    }
    // Keeps cairo from joining an earlier current point to the first arc. The arcs run from the
    // top right corner round, and cairo adds the straight sides between them.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr_, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr_, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void GraphicsContext::addEllipse(const Rect& r) {
    if (r.width() <= 0 || r.height() <= 0) return;
    // A unit circle is stretched to the rectangle. The path survives cairo_restore while the
    // scaling does not, so a later stroke keeps an even line width.
    cairo_save(cr_);
    cairo_translate(cr_, r.midX(), r.midY());
    cairo_scale(cr_, r.width() / 2, r.height() / 2);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
}

void GraphicsContext::setSource(const Color& color) {
    if (color.patternImage) {
        // The image repeats in user space, one image point per point.
        cairo_pattern_t* p = cairo_pattern_create_for_surface(CairoAccess::surface(*color.patternImage));
        // A pattern matrix maps user space to the image, so the scale is not inverted: at scale 2,
        // user position 10 reads pixel 20.
        cairo_matrix_t m;
        double s = color.patternImage->scale() > 0 ? color.patternImage->scale() : 1;
        cairo_matrix_init_scale(&m, s, s);
        cairo_pattern_set_matrix(p, &m);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr_, p);
        // The context holds its own reference by now.
        cairo_pattern_destroy(p);
        return;
    }
    Color c = color.clamped();
    // Both alphas multiply: a colour at 0.5 under a state alpha of 0.5 paints at 0.25.
    cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha * state_.back().alpha);
}

void GraphicsContext::drawPath(PathDrawingMode mode) {
    bool fill = mode != PathDrawingMode::Stroke,
         stroke = mode == PathDrawingMode::Stroke || mode == PathDrawingMode::FillStroke;
    // Set on each call because cairo keeps the rule, and an earlier even-odd fill would otherwise
    // carry over.
    cairo_set_fill_rule(cr_, mode == PathDrawingMode::EvenOddFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (fill && fillColor().patternImage && state_.back().alpha < 1) {
        // A pattern carries no alpha of its own: paint it through the path instead.
        cairo_save(cr_);
        // Preserving the path leaves it for the stroke; the restore below lifts the clip again.
        cairo_clip_preserve(cr_);
        setSource(fillColor());
        cairo_paint_with_alpha(cr_, state_.back().alpha);
        cairo_restore(cr_);
        // Painting does not use up the path as cairo_fill does, so it is dropped here to keep
        // drawPath's promise to consume it.
        if (!stroke) cairo_new_path(cr_);
    } else if (fill) {
        setSource(fillColor());
        stroke ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    }
    if (stroke) {
        setSource(strokeColor());
        cairo_stroke(cr_);
    }
}

// Clips can only shrink; the way back is restoreGState to a state saved earlier.
void GraphicsContext::clip() { cairo_clip(cr_); }

// Starts a fresh path, so one under construction is lost; strokeRect, clearRect and clipToRect do
// the same.
void GraphicsContext::fillRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    drawPath(PathDrawingMode::Fill);
}

void GraphicsContext::strokeRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    drawPath(PathDrawingMode::Stroke);
}

// Makes the pixels transparent whatever the fill colour and alpha, within the current clip. The
// save keeps the operator change from leaking.
void GraphicsContext::clearRect(const Rect& r) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr_);
    addRect(r);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::clipToRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    cairo_clip(cr_);
}

namespace {
// One piece of an image (source rectangle in pixels) into a destination rectangle.
void drawPiece(cairo_t* cr, cairo_surface_t* s, double sx, double sy, double sw, double sh, const Rect& d,
               double alpha) {
    // Avoids dividing by zero and drops pieces turned inside out, as happens when the cap insets
    // exceed the target size.
    if (sw <= 0 || sh <= 0 || d.size.width <= 0 || d.size.height <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, d.origin.x, d.origin.y, d.size.width, d.size.height);
    cairo_clip(cr);
    cairo_translate(cr, d.origin.x, d.origin.y);
    cairo_scale(cr, d.size.width / sw, d.size.height / sh);
    // The offset puts source pixel (sx, sy) at the destination's origin. With sx 20, sw 10 and a
    // target 30 wide at x 5, the factor is 3: pixel 20 lands at 5 and pixel 30 at 35.
    cairo_set_source_surface(cr, s, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Filtering at the image's border repeats edge pixels instead of blending in transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}
}  // namespace

void GraphicsContext::drawImageThroughMask(const Image& image, const Image& mask) {
    cairo_save(cr_);
    // From here one unit is one image pixel, so image and mask line up pixel for pixel. The
    // image's scale must not be zero.
    cairo_scale(cr_, 1 / image.scale(), 1 / image.scale());
    cairo_set_source_surface(cr_, CairoAccess::surface(image), 0, 0);
    cairo_mask_surface(cr_, CairoAccess::surface(mask), 0, 0);
    cairo_restore(cr_);
}

void GraphicsContext::fillLinearGradient(const Rect& rect, Point from, Point to, const Color& a, const Color& b) {
    // The end points are in user space, not relative to rect. Beyond them cairo continues the end
    // colours, so rect may be larger than the gradient's span.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    cairo_pattern_add_color_stop_rgba(gradient, 0, a.red, a.green, a.blue, a.alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1, b.red, b.green, b.blue, b.alpha);
    cairo_save(cr_);
    cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_source(cr_, gradient);
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(gradient);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
    double a = state_.back().alpha;
    const EdgeInsets& caps = image.capInsets();
    double s = image.scale();
    double pw = image.pixelWidth(), ph = image.pixelHeight();
    // Without caps the whole image is one stretched piece.
    if (caps == EdgeInsets{}) {
        drawPiece(cr_, CairoAccess::surface(image), 0, 0, pw, ph, rect, a);
        return;
    }
    // Nine pieces: corners as they are, edges and middle stretched.
    double xs[4] = {0, caps.left * s, pw - caps.right * s, pw};
    double ys[4] = {0, caps.top * s, ph - caps.bottom * s, ph};
    // Source cuts are in pixels, destination cuts in points. A 40 pixel wide image at scale 2 with
    // side caps of 5, drawn 100 wide at x 0, is cut at 0, 10, 30, 40 and placed at 0, 5, 95, 100;
    // the middle 20 pixels cover 90 points.
    double xd[4] = {rect.minX(), rect.minX() + caps.left, rect.maxX() - caps.right, rect.maxX()};
    double yd[4] = {rect.minY(), rect.minY() + caps.top, rect.maxY() - caps.bottom, rect.maxY()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            drawPiece(cr_, CairoAccess::surface(image), xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j],
                      Rect{xd[i], yd[j], xd[i + 1] - xd[i], yd[j + 1] - yd[j]}, a);
}

void ImageContext::begin(Size size, bool opaque, double scale) {
    if (scale <= 0) scale = Screen::mainScreen().scale();
    // Rounds up so that a part pixel still gets room: 10.2 points at scale 2 make 21 pixels.
    int w = static_cast<int>(std::ceil(size.width * scale)), h = static_cast<int>(std::ceil(size.height * scale));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 0), std::max(h, 0));
    cairo_t* cr = cairo_create(s);
    // Lets callers draw in points whatever the pixel density.
    cairo_scale(cr, scale, scale);
    // A new surface is fully transparent, so opaque means starting from black.
    if (opaque) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    auto ctx = CairoAccess::makeContext(cr);
    cairo_destroy(cr);
    // Moving the unique_ptr below does not move the context itself, so the pushed pointer stays
    // valid.
    GraphicsContext::push(ctx.get());
    t_images.push_back({s, std::move(ctx), scale});
}

std::shared_ptr<Image> ImageContext::imageFromCurrentContext() {
    // Gives nullptr when no image context is open or when another context has been pushed over it.
    if (t_images.empty() || GraphicsContext::current() != t_images.back().ctx.get()) return nullptr;
    auto& top = t_images.back();
    cairo_surface_flush(top.surface);
    // A copy, so that drawing on afterwards leaves the image as it was.
    int w = cairo_image_surface_get_width(top.surface), h = cairo_image_surface_get_height(top.surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, top.surface, 0, 0);
    // Replaces pixels, alpha included, rather than blending them. The fresh cairo context has no
    // scaling, so the copy is exact.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return CairoAccess::imageFromSurface(copy, top.scale);
}

void ImageContext::end() {
    if (t_images.empty()) return;
    auto& top = t_images.back();
    if (GraphicsContext::current() == top.ctx.get()) GraphicsContext::pop();
    // Destroys the context object, so a pointer obtained from current() while it was open must not
    // be used after end. Images already taken are copies and remain.
    top.ctx.reset();
    cairo_surface_destroy(top.surface);
    t_images.pop_back();
}

}  // namespace platform
