/*
 * Does the arithmetic of rectangles and affine transforms and writes geometry values as text. A
 * rectangle may have a negative size; minX to maxY read it as the area it covers, and the
 * comparisons and combinations build on them. The null rectangle, marked by a flag, means no area
 * at all: an intersection without common points gives it, and a union passes over it.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

// With origin 10 and width -4, minX is 6 and maxX is 10.
double Rect::minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
double Rect::minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
double Rect::maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
double Rect::maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }

bool Rect::contains(Point p) const {
    if (isNull()) return false;
    // The far edges are left out, so a point on the border of two adjoining rectangles belongs to
    // only one of them.
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& r) const {
    if (isNull() || r.isNull()) return false;
    // Shared edges are allowed here, so a rectangle contains itself.
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const {
    Rect i = intersection(r);
    // Rectangles that merely touch have an empty intersection and do not count.
    return !i.isNull() && !i.isEmpty();
}

Rect Rect::intersection(const Rect& r) const {
    if (isNull() || r.isNull()) return null();
    double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
    double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
    // Strictly less, so the spans 0 to 10 and 10 to 20 give an empty rectangle at 10 and not null.
    if (x1 < x0 || y1 < y0) return null();
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
    // Only null is skipped; an empty rectangle still stretches the union to its origin.
    if (isNull()) return r;
    if (r.isNull()) return *this;
    double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
    double x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull()) return *this;
    Rect s = standardized();
    Rect out{s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
    // Width 10 with dx 5 leaves an empty rectangle, with dx 6 it would be -2 and gives null.
    // Negative insets enlarge.
    if (out.size.width < 0 || out.size.height < 0) return null();
    return out;
}

Rect Rect::offsetBy(double dx, double dy) const {
    if (isNull()) return *this;
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::inset(const EdgeInsets& e) const {
    // Unlike insetBy, insets larger than the rectangle give a negative size.
    return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
}

// Grows outward to whole numbers: x 1.2 with width 2.5 ends at 3.7 and becomes 1 to 4.
Rect Rect::integral() const {
    if (isNull()) return *this;
    double x0 = std::floor(minX()), y0 = std::floor(minY());
    double x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::null() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Rect r{inf, inf, 0, 0};
    r.nullFlag_ = true;
    return r;
}

AffineTransform AffineTransform::rotation(double r) {
    // A quarter turn takes (1, 0) to (0, 1), which looks clockwise where y grows downward.
    double c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// Applies this transform first and t second: doubling and then moving by 10 gives tx = 10, the
// other order gives 20.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const {
    double det = a * d - b * c;
    // A transform that flattens the plane has no inverse and comes back unchanged, so the caller
    // has to check for that case itself.
    if (det == 0) return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Point AffineTransform::apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

// The translation is left out, since a size has no position; a rotation can make the result
// negative.
Size AffineTransform::apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }

// Gives the upright box around the four moved corners, so a unit square turned by 45 degrees
// becomes about 1.41 wide.
Rect AffineTransform::apply(const Rect& r) const {
    if (r.isNull()) return r;
    Point pts[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                    apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
std::string num(double v) {
    char buf[32];
    // The test turns negative zero into plain 0. %g keeps six significant digits, so 1234567
    // prints as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0 : v);
    return buf;
}
}  // namespace

std::string toString(Point p) { return "{" + num(p.x) + ", " + num(p.y) + "}"; }
std::string toString(Size s) { return "{" + num(s.width) + ", " + num(s.height) + "}"; }
// Prints the origin and size as stored, so a negative width stays visible.
std::string toString(const Rect& r) {
    return "{{" + num(r.origin.x) + ", " + num(r.origin.y) + "}, {" + num(r.size.width) + ", " + num(r.size.height) +
           "}}";
}

}  // namespace platform
