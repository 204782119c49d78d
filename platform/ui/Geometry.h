#pragma once
// Points, sizes, rectangles, edge insets and affine transforms in points (doubles).
#include <ostream>
#include <string>

namespace platform {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}
    bool operator==(const Rect&) const = default;

    // A rectangle with negative width or height is read as its standardised form.
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return size.width < 0 ? -size.width : size.width; }
    double height() const { return size.height < 0 ? -size.height : size.height; }
    Point center() const { return {midX(), midY()}; }
    Rect standardized() const { return {minX(), minY(), width(), height()}; }

    bool isEmpty() const { return size.width == 0 || size.height == 0 || isNull(); }
    bool isNull() const { return nullFlag_; }
    bool contains(Point p) const;
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const;
    Rect intersection(const Rect& r) const;  // the null rectangle when they do not meet
    Rect unionWith(const Rect& r) const;
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& e) const;
    Rect integral() const;

    static Rect null();
    static Rect zero() { return {}; }

private:
    bool nullFlag_ = false;
};

// [ a  b  0 ]
// [ c  d  0 ]   points are row vectors: x' = a x + c y + tx, y' = b x + d y + ty
// [ tx ty 1 ]
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // this transform followed by t.
    AffineTransform concat(const AffineTransform& t) const;
    AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
    AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotated(double r) const { return rotation(r).concat(*this); }
    AffineTransform inverted() const;  // itself when not invertible

    Point apply(Point p) const;
    Size apply(Size s) const;         // linear part only
    Rect apply(const Rect& r) const;  // bounding box of the transformed corners
};

std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);
inline std::ostream& operator<<(std::ostream& o, Point p) { return o << toString(p); }
inline std::ostream& operator<<(std::ostream& o, Size s) { return o << toString(s); }
inline std::ostream& operator<<(std::ostream& o, const Rect& r) { return o << toString(r); }

}  // namespace platform
